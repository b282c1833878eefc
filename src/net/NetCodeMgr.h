// NetCodeMgr: a minimal listener for a game-server connection of its own. It queues messages
// for m_GSConn and sends them in order once that connection reports a successful connect, and
// forgets the connection when it reports a disconnect. The game assigns it no connection, so it
// stays idle; the application root touches it every frame. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "net/INotifyNetEvent.h"
#include "net/NetMessage.h"

class NetMgr;

class NetCodeMgr : public INotifyNetEvent {
 public:
  /// The single instance (created on first access under a lock); it registers itself with
  /// NetMgr::instance() when created.
  static NetCodeMgr& instance();
  static bool isInstanceExist();

  /// A manager listening to `mgr` (tests make their own); it must be destroyed before `mgr`.
  explicit NetCodeMgr(NetMgr& mgr);
  ~NetCodeMgr() override;
  NetCodeMgr(const NetCodeMgr&) = delete;
  NetCodeMgr& operator=(const NetCodeMgr&) = delete;

  /// The root's per-frame touch (its fifth step). There is nothing to do per frame: sending
  /// follows the connect report; the call keeps the listener alive and registered.
  void OnUpdate() {}

  /// Queues a message for the game-server connection (sent once it connects).
  void QueueToGS(std::shared_ptr<NetMessage> msg);

  uint32_t m_GSConn = 0;
  std::deque<std::shared_ptr<NetMessage>> m_MsgToSendGS;

  void OnConnect(uint32_t connId, bool sucess) override;
  void OnSend(uint32_t, uint32_t, int) override {}
  void OnRecv(uint32_t, std::shared_ptr<NetMessage>, std::shared_ptr<PacketHead>) override {}
  void OnDiscon(uint32_t connId, const std::string& reason) override;

 private:
  NetMgr& m_Mgr;
  bool m_Singleton = false;
};
