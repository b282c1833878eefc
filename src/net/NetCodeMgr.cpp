/*
 * Holds messages for one connection id and hands them to NetMgr in queue order when that id
 * reports a successful connect. The shared instance sits in a slot guarded by a mutex, is built on
 * first access and is dropped by a registered reset.
 */
#include "net/NetCodeMgr.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "net/NetMgr.h"

namespace {
std::mutex s_mSyncRoot;
std::unique_ptr<NetCodeMgr>& Slot() {
  static std::unique_ptr<NetCodeMgr> s_Instance;
  return s_Instance;
}
[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("NetCodeMgr", [] {
    std::lock_guard<std::mutex> lock(s_mSyncRoot);
    Slot().reset();
  });
  return true;
}();
}  // namespace

NetCodeMgr& NetCodeMgr::instance() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  if (!Slot()) {
    Slot() = std::make_unique<NetCodeMgr>(NetMgr::instance());
    Slot()->m_Singleton = true;
  }
  return *Slot();
}

bool NetCodeMgr::isInstanceExist() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  return Slot() != nullptr;
}

NetCodeMgr::NetCodeMgr(NetMgr& mgr) : m_Mgr(mgr) { m_Mgr.RegINotifyNetEvent(this); }

NetCodeMgr::~NetCodeMgr() {
  // The game's NetMgr may already be gone when the class-wide state is reset.
  if (m_Singleton && NetMgr::existingInstance() != &m_Mgr) return;
  m_Mgr.UnregINotifyEvent(this);
}

void NetCodeMgr::QueueToGS(std::shared_ptr<NetMessage> msg) {
  // Only OnConnect drains the queue, so a message added after the connect waits for the next
  // successful report. Null messages are dropped here.
  if (msg) m_MsgToSendGS.push_back(std::move(msg));
}

void NetCodeMgr::OnConnect(uint32_t connId, bool sucess) {
  // Id 0 stands for no connection, so it must not match the initial m_GSConn.
  if (!sucess || connId == 0 || connId != m_GSConn) return;
  // A game service that stops answering must not hold the connection open for good.
  m_Mgr.SetReadTimeout(m_GSConn, NetMgr::kServiceReadTimeout);
  while (!m_MsgToSendGS.empty()) {
    m_Mgr.SendTcp(m_GSConn, m_MsgToSendGS.front());
    m_MsgToSendGS.pop_front();
  }
}

void NetCodeMgr::OnDiscon(uint32_t connId, const std::string&) {
  if (connId != 0 && connId == m_GSConn) m_GSConn = 0;
}
