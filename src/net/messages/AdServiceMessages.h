// The self-promotion ad service's messages (ad directory 6503, ad server 6501 and 6502).
//
// Requests are NetData records; replies are RawNetData records read with bounds checks (and
// writable, for the development game service and the tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetData.h"
#include "net/RawNetData.h"
#include "net/messages/ServerAddrReply.h"

enum class KX_ADS_MSG_ID : uint32_t {
  AS_BEGIN = 6500,
  GET_ADS = 6501,
  UPLOAD_ADS_STATUS = 6502,
  GET_SERVER_ADDR = 6503,
  AS_END = 6504,
};

/// Request 6503 to the ad directory (13 bytes).
class C2A_GetServerAddr : public NetData {
 public:
  int32_t m_SpId = 0;
  uint8_t m_Lang = 0;
  int32_t m_GameId = 0;
  int32_t m_VersionCode = 0;
  void Fields(NetFieldWalk& w) override {
    w.Field("m_SpId", m_SpId);
    w.Field("m_Lang", m_Lang);
    w.Field("m_GameId", m_GameId);
    w.Field("m_VersionCode", m_VersionCode);
  }
};

/// Request 6501 to the ad server (16 bytes).
class C2A_GetAds : public NetData {
 public:
  int32_t m_SpId = 0;
  int32_t m_GameId = 0;
  uint64_t m_InstanceId = 0;
  void Fields(NetFieldWalk& w) override {
    w.Field("m_SpId", m_SpId);
    w.Field("m_GameId", m_GameId);
    w.Field("m_InstanceId", m_InstanceId);
  }
};

/// Request 6502 to the ad server: one ad's counts since the last report (28 bytes).
class C2A_UploadAdsStatus : public NetData {
 public:
  int32_t m_SpId = 0;
  int32_t m_GameId = 0;
  uint64_t m_InstanceId = 0;
  int32_t m_AdId = 0;
  int32_t m_ShowCnt = 0;
  int32_t m_ClickCnt = 0;
  void Fields(NetFieldWalk& w) override {
    w.Field("m_SpId", m_SpId);
    w.Field("m_GameId", m_GameId);
    w.Field("m_InstanceId", m_InstanceId);
    w.Field("m_AdId", m_AdId);
    w.Field("m_ShowCnt", m_ShowCnt);
    w.Field("m_ClickCnt", m_ClickCnt);
  }
};

/// Reply 6503: the ad server's address.
class A2C_GetServerAddr : public ServerAddrReply {};

/// One ad of the ad-list reply, as it travels.
struct A2C_AdInfo {
  int32_t m_Id = 0;
  int32_t m_Version = 0;
  uint8_t m_Type = 0;  // 0 video, 1 image
  std::string m_Name;
  std::string m_PackageName;
  std::string m_Addr;  // install address
  std::string m_Url;   // download address
};

/// Reply 6501: the instance id and the list of ads (at most 255: the count is one byte).
class A2C_GetAds : public RawNetData {
 public:
  uint64_t m_InstanceId = 0;
  std::vector<A2C_AdInfo> m_Ads;

  int GetSize() const override;
  using RawNetData::GetBytes;
  int GetBytes(OutBytes data, int start) const override;
  int SetBytes(Bytes data, int start) override;
};
