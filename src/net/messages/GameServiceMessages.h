// The game service's messages (directory 5001, gate 5002 and 5003).
//
// Requests are NetData records (fields written in the order listed); replies are RawNetData
// records read in order with bounds checks. Replies can also be written (GetSize/GetBytes): the
// client never sends them, the development game service and the tests do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/NetData.h"
#include "net/RawNetData.h"
#include "net/messages/ServerAddrReply.h"

enum class MSG_ID : uint32_t {
  BEGIN = 5000,
  GET_GAME_SERVER_ADDR = 5001,
  GET_SWITCH_VALUE = 5002,
  UPLOAD_PLAYER_STATUS = 5003,
  END = 5004,
};

/// Result codes of the directory reply's header.
enum class MSG_CODE : int32_t { SUCCESS = 0, NEED_UPGRADE = 1, SUGGEST_UPGRADE = 2 };
enum class NetResultCode : int32_t { RC_SUCCESS = 0 };

/// Store / channel ids.
enum class ESPID : int32_t { GOOGLE_PLAY = 20010001, IOS = 20010002, TAPTAP = 20010003, KUAIBAO = 20010004 };

/// Request 5001 to the directory (9 bytes).
class C2Dir_GetServerAddr : public NetData {
 public:
  int32_t m_SpId = 0;
  uint8_t m_Lang = 0;
  int32_t m_VersionCode = 0;
  void Fields(NetFieldWalk& w) override {
    w.Field("m_SpId", m_SpId);
    w.Field("m_Lang", m_Lang);
    w.Field("m_VersionCode", m_VersionCode);
  }
};

/// Request 5002 to the gate (the same 9 bytes).
class C2G_GetSwitchValue : public NetData {
 public:
  int32_t m_SpId = 0;
  uint8_t m_Lang = 0;
  int32_t m_VersionCode = 0;
  void Fields(NetFieldWalk& w) override {
    w.Field("m_SpId", m_SpId);
    w.Field("m_Lang", m_Lang);
    w.Field("m_VersionCode", m_VersionCode);
  }
};

/// Request 5003 to the gate: a snapshot of the player's status. Texts travel as a length field
/// and bytes (SetText fills both); the owned character ids follow their count.
class C2G_UploadPlayerStatus : public NetData {
 public:
  int32_t m_SpId = 0;
  uint8_t m_Lang = 0;
  int32_t m_VersionCode = 0;
  int16_t m_PlayerNameLen = 1;
  std::vector<uint8_t> m_PlayerName{0};
  int16_t m_DeviceLen = 1;
  std::vector<uint8_t> m_Device{0};
  int16_t m_PkgSignLen = 1;
  std::vector<uint8_t> m_PkgSign{0};
  int16_t m_Rate = 0;
  int32_t m_Coin = 0;
  uint32_t m_CoinAcc = 0;
  int32_t m_RoleAdCnt = 0;
  int32_t m_StartBiggerCnt = 0;
  int32_t m_OpenChestCnt = 0;
  int32_t m_DoubleCoinCnt = 0;
  int32_t m_GameOverAdShowCnt = 0;
  int32_t m_AdmobShowCnt = 0;
  int32_t m_UnityAdsShowCnt = 0;
  int32_t m_AudienceNetworkShowCnt = 0;
  int32_t m_PlayCnt = 0;
  int32_t m_WinCnt = 0;
  int32_t m_EnterGameCnt = 0;
  int16_t m_RoleCnt = 0;
  std::vector<int16_t> m_RoleIdList;

  void SetPlayerName(const std::string& name);
  void SetDevice(const std::string& device);
  void SetPkgSign(const std::string& sign);
  /// Sets the owned character ids and their count.
  void SetRoleIds(const std::vector<int16_t>& ids);

  void Fields(NetFieldWalk& w) override;

 private:
  /// While reading, sizes `bytes` from the count field just read (bounded by what is left).
  static void SizeForRead(NetFieldWalk& w, int16_t count, size_t width, size_t& outCount);
  /// A count field, then that many elements (sized from the count while reading).
  template <class T>
  static void CountedArray(NetFieldWalk& w, const char* countName, int16_t& count, const char* name,
                           std::vector<T>& items);
};

/// Request for the ad ids (defined by the service; never sent).
class C2Dir_GetAdsId : public NetData {
 public:
  int32_t mGetType = 0;
  void Fields(NetFieldWalk& w) override { w.Field("mGetType", mGetType); }
};

/// Reply 5001: the gate server's address (the header's result code is a MSG_CODE).
class Dir2C_GetServerAddr : public ServerAddrReply {
 public:
  std::string m_UpgradeUrl;  // after the address fields

  int GetSize() const override;
  using RawNetData::GetBytes;
  int GetBytes(OutBytes data, int start) const override;
  int SetBytes(Bytes data, int start) override;
};

/// Reply 5002: the switch values and ad unit ids (the header's player id is the player's id).
class G2C_GetSwitchValue : public RawNetData {
 public:
  uint64_t m_SwitchValueBools = 0;
  std::vector<int32_t> m_SwitchValueNumbers;
  std::string m_AdmobBanner;
  std::string m_AdmobInterstitial;
  std::string m_AdmobRewarded;
  std::string m_AdmobNative;
  std::string m_UnityAds;
  std::string m_AudienceNetworkInterstitial;

  int GetSize() const override;
  using RawNetData::GetBytes;
  int GetBytes(OutBytes data, int start) const override;
  int SetBytes(Bytes data, int start) override;
};

/// Reply with three fixed 80-byte, zero-padded UTF-8 ids (defined by the service; never sent).
class Dir2C_GetAdsId : public RawNetData {
 public:
  static constexpr int kIdBytes = 80;
  std::string mGoogleAdmobUnitId;
  std::string mVungleAdsId;
  std::string mUnityAdsId;

  int GetSize() const override { return 3 * kIdBytes; }
  using RawNetData::GetBytes;
  int GetBytes(OutBytes data, int start) const override;
  int SetBytes(Bytes data, int start) override;
};
