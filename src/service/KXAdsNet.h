// KXAdsNet: the connections of the self-promotion ads to the ad service — the ad directory
// (6503) and the ad server (6501 ad list, 6502 ad status).
//
// Created on first access (KXAds touches it every frame, so it exists from the first frame) and
// registered with the connection manager then. Requests go out as the game service client's do:
// at once on a connected connection with an empty queue, otherwise queued (and a connection
// opened unless one is connecting or connected); queues are flushed in order on a successful
// connect; a disconnect only forgets the connection id. Replies go to KXAds. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/INotifyNetEvent.h"
#include "net/NetMessage.h"

class NetData;
struct AdStatusUnit;

class KXAdsNet : public INotifyNetEvent {
 public:
  static constexpr int kDefaultDirPort = 13801;

  static KXAdsNet& instance();
  static bool isInstanceExist();
  static void Reset();

  /// The request by host name, and the same by the directory's address.
  void BeginGetServerAddrWithHostName();
  void BeginGetServerAddr();
  void BeginGetAds();
  void BeginUploadAdsStatus(const AdStatusUnit& status);

  void OnConnect(uint32_t connId, bool sucess) override;
  void OnSend(uint32_t, uint32_t, int) override {}
  void OnRecv(uint32_t connId, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) override;
  void OnDiscon(uint32_t connId, const std::string& reason) override;

  std::string DIR_HOST_NAME;
  int DIR_PORT = kDefaultDirPort;
  uint32_t m_DirConn = 0;
  std::string m_DirAddr;
  std::string m_DirIpv6Addr;
  std::vector<std::shared_ptr<NetMessage>> m_MsgToSendDir, m_MsgToSendAS;
  uint32_t m_ASConn = 0;
  std::string m_ASAddr, m_ASIpv6Addr, m_ASHost;
  int m_ASPort = 0;

  KXAdsNet();
  ~KXAdsNet() override;

 private:
  enum class Target { DirByName, DirByAddr, AdServer };
  void Send(Target target, uint32_t msgId, const NetData& record);
  uint32_t Open(Target target);
};
