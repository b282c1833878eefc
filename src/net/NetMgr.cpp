#include "net/NetMgr.h"

#include <asio/connect.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Reachability.h"
#include "net/NetClock.h"
#include "net/NetIo.h"
#include "net/NetMessageBuilder.h"

using engine::Debug;
using asio::ip::tcp;

namespace {
constexpr const char* kTag = "NetMgr";

std::mutex s_mSyncRoot;
// Set when the slot below is destroyed at exit. Singletons of other files that were made earlier
// die after it and ask for the manager in their destructors; they must get none, not the freed
// one. A plain bool: constant-initialised and never destroyed, so it can be read to the end.
bool s_SlotGone = false;
struct SlotHolder {
  std::unique_ptr<NetMgr> mgr;
  ~SlotHolder() {
    mgr.reset();
    s_SlotGone = true;
  }
};
std::unique_ptr<NetMgr>& Slot() {
  static SlotHolder s_Holder;
  return s_Holder.mgr;
}
[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("NetMgr", [] {
    std::unique_ptr<NetMgr> old;
    {
      std::lock_guard<std::mutex> lock(s_mSyncRoot);
      old = std::move(Slot());
    }
  });
  return true;
}();

PDTablePtr Params(uint32_t connId) {
  auto t = std::make_shared<PDTable>();
  t->SetUInt("id", connId);
  return t;
}
}  // namespace

// [SECTION] Per-operation state

struct NetMgr::SocketIo {
  explicit SocketIo(asio::io_context& io) : socket(io), resolver(io) {}
  tcp::socket socket;
  tcp::resolver resolver;
  bool connected = false;  // set by a successful connect, cleared by shutdown or close
};

struct NetMgr::ConnectParam {
  uint32_t m_ConnId;
  ConnPtr m_Conn;  // keeps the socket alive until the completion ran
};
struct NetMgr::SendParam {
  size_t m_SendSize;
  uint32_t m_ConnId;
  ConnPtr m_Conn;
};
struct NetMgr::ReceiveParam {
  size_t m_ReceiveSize;
  uint32_t m_ConnId;
  ConnPtr m_Conn;  // keeps the receive buffer alive while the receive runs
};
struct NetMgr::DisconnectParam {
  uint32_t m_ConnId;
};

// [SECTION] Life cycle

NetMgr& NetMgr::instance() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  if (!Slot()) Slot() = std::make_unique<NetMgr>();
  return *Slot();
}

bool NetMgr::isInstanceExist() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  return !s_SlotGone && Slot() != nullptr;
}

NetMgr* NetMgr::existingInstance() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  return s_SlotGone ? nullptr : Slot().get();
}

NetMgr::NetMgr() = default;

NetMgr::~NetMgr() {
  DoDestroy();
  // The I/O thread goes first: no completion may run once the resolver or the manager is gone.
  m_Io.reset();
  m_DNSResolver.reset();
}

void NetMgr::DoInit() {
  if (m_Inited) return;
  m_Inited = true;
  NetMessage::ScrambleByte();  // read the setting here, on the main thread
  m_Io = std::make_unique<NetIo>();
  m_DNSResolver = std::make_unique<DNSResolver>(*m_Io);
  m_ConnIdSeed = 0;
  m_SendIdSeed = 0;
  m_NormalCheckTi = 0;
  RegINotifyNetEvent(this);
}

void NetMgr::DoDestroy() {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  for (auto& [id, conn] : m_ConnDic) {
    asio::error_code ec;
    conn->m_Socket->resolver.cancel();
    conn->m_Socket->socket.close(ec);
    conn->m_Socket->connected = false;
  }
  m_ConnDic.clear();
  m_ConnectingCount.store(0, std::memory_order_relaxed);
  m_TimedCount.store(0, std::memory_order_relaxed);
}

double NetMgr::Now() const {
  return m_Clock ? m_Clock() : netclock::Now();
}

bool NetMgr::pIsNetworkReachable() const {
  if (auto* app = engine::Application::Current()) {
    return app->internetReachability() == engine::InternetReachability::Reachable;
  }
  return engine::ProbeNetworkReachable();
}

void NetMgr::RegINotifyNetEvent(INotifyNetEvent* listener) {
  if (!listener) return;
  for (auto* l : m_INotifyList) {
    if (l == listener) return;
  }
  m_INotifyList.push_back(listener);
}

void NetMgr::UnregINotifyEvent(INotifyNetEvent* listener) {
  for (auto it = m_INotifyList.begin(); it != m_INotifyList.end(); ++it) {
    if (*it == listener) {
      m_INotifyList.erase(it);
      return;
    }
  }
}

// [SECTION] Connecting

std::string NetMgr::SynthesizeIpv6(const std::string& ipv4) const {
  asio::error_code ec;
  auto v4 = asio::ip::make_address_v4(ipv4, ec);
  if (ec) return {};
  const auto b = v4.to_bytes();
  char hex[16];
  std::snprintf(hex, sizeof hex, "%02x%02x:%02x%02x", b[0], b[1], b[2], b[3]);
  return m_Ipv6Pre + hex;
}

uint32_t NetMgr::NewConn(AddressFamily family, ConnPtr& out) {
  // Socket lock held by the caller.
  const uint32_t id = m_ConnIdSeed + 1;
  m_ConnIdSeed = id;
  if (id == 0 || m_ConnDic.count(id) != 0) return 0;
  auto conn = std::make_shared<Conn>();
  conn->m_Id = id;
  conn->m_Socket = std::make_shared<SocketIo>(m_Io->context());
  asio::error_code ec;
  conn->m_Socket->socket.open(family == AddressFamily::InterNetworkV6 ? tcp::v6() : tcp::v4(), ec);
  if (ec) {
    Debug::LogWarning(kTag, "CreateTcpConnect socket " + ec.message());
    return 0;
  }
  conn->m_State = ConnState::CONNNECTING;
  m_ConnectingCount.fetch_add(1, std::memory_order_relaxed);
  conn->m_BeginConnectingTime = Now();
  conn->m_ReceiveBuff.assign(static_cast<size_t>(conn->m_ReceiveBuffSize), 0);
  conn->m_PacketBuff.assign(static_cast<size_t>(conn->m_PacketBuffSize), 0);
  m_ConnDic[id] = conn;
  out = conn;
  return id;
}

uint32_t NetMgr::CreateTcpConnect(const std::string& ipaddr, int port) {
  if (ipaddr.empty() || port <= 0 || port > 65535 || !m_Inited) return 0;
  asio::error_code ec;
  asio::ip::address address = asio::ip::make_address(ipaddr, ec);
  if (ec) {
    Debug::LogWarning(kTag, "CreateTcpConnect bad address " + ipaddr);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  const bool v6 = address.is_v6() || m_IsIpv6;
  if (address.is_v4() && m_IsIpv6) {
    address = asio::ip::make_address(SynthesizeIpv6(ipaddr), ec);
    if (ec) {
      Debug::LogWarning(kTag, "CreateTcpConnect bad IPv6 prefix " + m_Ipv6Pre);
      return 0;
    }
  }
  ConnPtr conn;
  const uint32_t id = NewConn(v6 ? AddressFamily::InterNetworkV6 : AddressFamily::InterNetwork, conn);
  if (id == 0) return 0;
  try {
    ConnectParam param{id, conn};
    conn->m_Socket->socket.async_connect(tcp::endpoint(address, static_cast<uint16_t>(port)),
                                         [this, param](const asio::error_code& e) {
                                           OnConnectCallback(param, e.value(), e.message());
                                         });
  } catch (const std::exception& e) {
    Debug::LogWarning(kTag, std::string("CreateTcpConnect BeginConnect ") + e.what());
    CloseConn(id);
    return 0;
  }
  return id;
}

uint32_t NetMgr::CreateTcpConnect(const std::string& host, int port, AddressFamily addressFamily) {
  if (host.empty() || port <= 0 || port > 65535 || !m_Inited) return 0;
  if (addressFamily != AddressFamily::InterNetwork && addressFamily != AddressFamily::InterNetworkV6) return 0;
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  ConnPtr conn;
  const uint32_t id = NewConn(addressFamily, conn);
  if (id == 0) return 0;
  try {
    ConnectParam param{id, conn};
    const tcp protocol = addressFamily == AddressFamily::InterNetworkV6 ? tcp::v6() : tcp::v4();
    conn->m_Socket->resolver.async_resolve(
        protocol, host, std::to_string(port),
        [this, param](const asio::error_code& e, tcp::resolver::results_type results) {
          if (e) {
            OnConnectCallback(param, e.value(), e.message());
            return;
          }
          std::lock_guard<std::recursive_mutex> relock(m_MutexObjectSocket);
          auto it = m_ConnDic.find(param.m_ConnId);
          if (it == m_ConnDic.end() || it->second->m_State != ConnState::CONNNECTING) {
            OnConnectCallback(param, asio::error::operation_aborted, "connection gone while resolving");
            return;
          }
          asio::async_connect(param.m_Conn->m_Socket->socket, results,
                              [this, param](const asio::error_code& ce, const tcp::endpoint&) {
                                OnConnectCallback(param, ce.value(), ce.message());
                              });
        });
  } catch (const std::exception& e) {
    Debug::LogWarning(kTag, std::string("CreateTcpConnect BeginConnect ") + e.what());
    CloseConn(id);
    return 0;
  }
  return id;
}

void NetMgr::OnConnectCallback(const ConnectParam& p, int errorCode, const std::string& errorText) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(p.m_ConnId);
  if (it == m_ConnDic.end() || it->second != p.m_Conn) {
    if (errorCode != 0) Debug::LogWarning(kTag, "OnConnectCallback connIns gone" + errorText);
    asio::error_code ec;
    p.m_Conn->m_Socket->socket.close(ec);
    return;
  }
  Conn& conn = *it->second;
  if (conn.m_State != ConnState::CONNNECTING) return;
  if (errorCode != 0) Debug::LogWarning(kTag, "OnConnectCallback EndConnect " + errorText);
  bool success = false;
  if (errorCode == 0 && conn.m_Socket->socket.is_open()) {
    conn.m_Socket->connected = true;
    conn.m_State = ConnState::CONNECTED;
    conn.m_ReadSinceCheck = true;  // timed on the main thread (the clock is the engine's)
    m_ConnectingCount.fetch_sub(1, std::memory_order_relaxed);
    try {
      StartReceive(it->second);
      success = true;
    } catch (const std::exception& e) {
      Debug::LogWarning(kTag, std::string("OnConnectCallback BeginReceive ") + e.what());
      CloseConn(p.m_ConnId);
    }
  } else {
    CloseConn(p.m_ConnId);
  }
  auto param = Params(p.m_ConnId);
  param->SetBool("value", success);
  AddEvent(EEventType::OnConnect, param);
}

ConnState NetMgr::GetConnState(uint32_t connId) {
  if (connId == 0) return ConnState::NONE;
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  return it == m_ConnDic.end() ? ConnState::NONE : it->second->m_State;
}

void NetMgr::CloseConn(uint32_t connId) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  if (it == m_ConnDic.end()) return;
  if (it->second->m_State == ConnState::CONNNECTING) m_ConnectingCount.fetch_sub(1, std::memory_order_relaxed);
  if (it->second->m_ReadTimeout > 0) m_TimedCount.fetch_sub(1, std::memory_order_relaxed);
  asio::error_code ec;
  it->second->m_Socket->resolver.cancel();
  it->second->m_Socket->socket.close(ec);
  it->second->m_Socket->connected = false;
  m_ConnDic.erase(it);
}

// [SECTION] Sending

bool NetMgr::SendTcp(uint32_t connId, const std::shared_ptr<NetMessage>& message) {
  if (connId == 0 || !message) return false;
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  if (it == m_ConnDic.end()) return false;
  ConnPtr conn = it->second;
  if (conn->m_State != ConnState::CONNECTED) {
    CloseConn(connId);
    auto param = Params(connId);
    param->SetString("reason", "SendTcp");
    AddEvent(EEventType::OnDiscon, param);
    return false;
  }
  SendBlock block;
  block.m_ID = ++m_SendIdSeed;
  block.m_ConnId = connId;
  block.m_Data = message->PackMessage();
  conn->m_SendBufferList.push_back(std::move(block));
  if (conn->m_SendBufferList.size() == 1 && !StartSend(conn)) {
    CloseConn(connId);
    auto param = Params(connId);
    param->SetString("reason", "SendTcp");
    AddEvent(EEventType::OnDiscon, param);
  }
  return true;
}

bool NetMgr::StartSend(const ConnPtr& conn) {
  // Socket lock held. Sends the front block's remaining bytes.
  try {
    SendBlock& front = conn->m_SendBufferList.front();
    SendParam param{front.m_Data.size(), conn->m_Id, conn};
    conn->m_Socket->socket.async_write_some(
        asio::buffer(front.m_Data), [this, param](const asio::error_code& e, size_t sent) {
          OnSendCallback(param, e.value(), e.message(), sent);
        });
    return true;
  } catch (const std::exception& e) {
    Debug::LogWarning(kTag, std::string("SendTcp BeginSend ") + e.what());
    return false;
  }
}

void NetMgr::OnSendCallback(const SendParam& p, int errorCode, const std::string& errorText, size_t sent) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(p.m_ConnId);
  if (it == m_ConnDic.end() || it->second != p.m_Conn) {
    if (errorCode != 0) Debug::LogWarning(kTag, "OnSendCallback EndSend connIns already gone " + errorText);
    Debug::LogWarning(kTag, "OnSendCallback EndSend connIns already gone");
    return;
  }
  ConnPtr conn = it->second;
  if (!conn->m_Socket->connected) {
    if (errorCode != 0) Debug::LogWarning(kTag, "OnSendCallback EndSend not connected " + errorText);
    Debug::LogWarning(kTag, "OnSendCallback already disconnect");
    return;
  }
  if (errorCode != 0) {
    // The stream is broken; the receive side sees it too and closes the connection.
    Debug::LogWarning(kTag, "OnSendCallback EndSend " + errorText);
    return;
  }
  if (conn->m_SendBufferList.empty()) return;
  SendBlock block = std::move(conn->m_SendBufferList.front());
  conn->m_SendBufferList.pop_front();
  const uint32_t sendId = block.m_ID;
  if (sent >= block.m_Data.size()) {
    if (!conn->m_SendBufferList.empty() && !StartSend(conn)) {
      Debug::LogWarning(kTag, "OnSendCallback BeginSend 2 ");
    }
  } else {
    block.m_Data.erase(block.m_Data.begin(), block.m_Data.begin() + static_cast<std::ptrdiff_t>(sent));
    conn->m_SendBufferList.push_front(std::move(block));
    if (!StartSend(conn)) Debug::LogWarning(kTag, "OnSendCallback BeginSend 1 ");
  }
  auto param = Params(p.m_ConnId);
  param->SetUInt("sendid", sendId);
  param->SetInt("size", static_cast<int32_t>(sent));
  AddEvent(EEventType::OnSend, param);
}

// [SECTION] Receiving

void NetMgr::StartReceive(const ConnPtr& conn) {
  // Socket lock held.
  ReceiveParam param{conn->m_ReceiveBuff.size(), conn->m_Id, conn};
  conn->m_Socket->socket.async_read_some(
      asio::buffer(conn->m_ReceiveBuff), [this, param](const asio::error_code& e, size_t received) {
        OnRecvCallback(param, e.value(), e.message(), received);
      });
}

NetMgr::AssembleResult NetMgr::AssembleFrames(std::vector<uint8_t>& buff, int32_t& offset, const uint8_t* data,
                                              size_t n, std::vector<std::shared_ptr<NetMessage>>& out) {
  const int32_t size = static_cast<int32_t>(buff.size());
  if (offset < 0 || offset > size) offset = 0;
  if (n > static_cast<size_t>(size - offset)) {
    Debug::LogError(kTag, "OnRecv " + std::to_string(n) + " bytes do not fit the assembly buffer");
    return AssembleResult::Overflow;
  }
  if (n > 0) std::memcpy(buff.data() + offset, data, n);
  offset += static_cast<int32_t>(n);
  // Complete frames are cut from the front in order; what is left is shifted to the front once.
  int32_t begin = 0;
  AssembleResult result = AssembleResult::Ok;
  while (begin < offset) {
    const auto total = NetMessage::PeekTotalSize(buff.data(), begin, offset);
    if (!total) break;  // fewer than 4 bytes: wait for more
    if (*total <= 0) {
      NetMessage::UnPackMessage(buff.data(), buff.size(), begin, offset);  // logs the length error
      result = AssembleResult::BadLength;
      break;
    }
    if (*total > size) {
      Debug::LogError(kTag, "OnRecv frame of " + std::to_string(*total) + " bytes is larger than the " +
                                std::to_string(size) + "-byte assembly buffer");
      result = AssembleResult::BadLength;
      break;
    }
    auto msg = NetMessage::UnPackMessage(buff.data(), buff.size(), begin, offset);
    if (!msg) break;  // not complete yet
    begin += msg->pBackDataSize() + NetMessage::HEAD_SIZE;
    out.push_back(std::move(msg));
  }
  if (begin > offset) begin = offset;
  const int32_t rest = offset - begin;
  if (begin > 0 && rest > 0) std::memmove(buff.data(), buff.data() + begin, static_cast<size_t>(rest));
  offset = rest;
  return result;
}

void NetMgr::OnRecvCallback(const ReceiveParam& p, int errorCode, const std::string& errorText, size_t received) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(p.m_ConnId);
  if (it == m_ConnDic.end() || it->second != p.m_Conn) {
    if (errorCode != 0) Debug::LogWarning(kTag, "OnRecv connIns gone " + errorText);
    return;
  }
  ConnPtr conn = it->second;
  auto discon = [&] {
    CloseConn(p.m_ConnId);
    auto param = Params(p.m_ConnId);
    param->SetString("reason", "OnRecv");
    AddEvent(EEventType::OnDiscon, param);
  };
  if (errorCode != 0 || received == 0) {
    // An orderly disconnect in progress reports itself when it completes.
    if (conn->m_State == ConnState::DISCONNECTING) return;
    discon();
    return;
  }
  conn->m_ReadSinceCheck = true;  // the main thread stamps the time at its next check
  std::vector<std::shared_ptr<NetMessage>> messages;
  const AssembleResult result =
      AssembleFrames(conn->m_PacketBuff, conn->m_PacketBuffOffset, conn->m_ReceiveBuff.data(), received, messages);
  for (auto& msg : messages) {
    conn->m_QueuedMessages += 1;
    conn->m_QueuedBytes += static_cast<size_t>(msg->pBackDataSize()) + NetMessage::HEAD_SIZE;
    auto param = Params(p.m_ConnId);
    if (auto head = NetMessageBuilder::instance().GetPacketHead(msg.get())) param->SetObject("msg_head", head);
    param->SetObject("msg", std::move(msg));
    AddEvent(EEventType::OnRecv, param);
  }
  if (result != AssembleResult::Ok) {
    Debug::LogError(kTag, "OnRecv closing connection " + std::to_string(p.m_ConnId) + ": the stream can not be framed");
    discon();
    return;
  }
  if (conn->m_QueuedMessages >= kMaxQueuedMessages || conn->m_QueuedBytes >= kMaxQueuedBytes) {
    // The game is not keeping up: stop reading until it has taken half (ReleaseDelivered).
    if (!conn->m_ReadPaused) {
      Debug::LogWarning(kTag, "OnRecv connection " + std::to_string(p.m_ConnId) + " has " +
                                  std::to_string(conn->m_QueuedMessages) + " messages waiting; reading paused");
    }
    conn->m_ReadPaused = true;
    return;
  }
  try {
    StartReceive(conn);
  } catch (const std::exception& e) {
    Debug::LogWarning(kTag, std::string("OnRecv BeginReceive ") + e.what());
    discon();
  }
}

void NetMgr::ReleaseDelivered(const std::map<uint32_t, std::pair<int, size_t>>& delivered) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  for (const auto& [id, taken] : delivered) {
    auto it = m_ConnDic.find(id);
    if (it == m_ConnDic.end()) continue;
    ConnPtr conn = it->second;
    conn->m_QueuedMessages = std::max(0, conn->m_QueuedMessages - taken.first);
    conn->m_QueuedBytes = conn->m_QueuedBytes > taken.second ? conn->m_QueuedBytes - taken.second : 0;
    if (!conn->m_ReadPaused || conn->m_State != ConnState::CONNECTED) continue;
    if (conn->m_QueuedMessages > kMaxQueuedMessages / 2 || conn->m_QueuedBytes > kMaxQueuedBytes / 2) continue;
    conn->m_ReadPaused = false;
    conn->m_LastReadTime = Now();  // the pause was ours, not the peer's silence
    conn->m_ReadSinceCheck = false;
    // Reads start on the I/O thread, where every other completion of the socket runs.
    asio::post(m_Io->context(), [this, id = id, conn] {
      std::lock_guard<std::recursive_mutex> relock(m_MutexObjectSocket);
      auto again = m_ConnDic.find(id);
      if (again == m_ConnDic.end() || again->second != conn || conn->m_State != ConnState::CONNECTED) return;
      try {
        StartReceive(conn);
      } catch (const std::exception& e) {
        Debug::LogWarning(kTag, std::string("OnRecv BeginReceive ") + e.what());
      }
    });
  }
}

bool NetMgr::IsReadPaused(uint32_t connId) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  return it != m_ConnDic.end() && it->second->m_ReadPaused;
}

void NetMgr::SetReadTimeout(uint32_t connId, float seconds) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  if (it == m_ConnDic.end()) return;
  Conn& conn = *it->second;
  const float next = seconds > 0 ? seconds : 0.f;
  if ((conn.m_ReadTimeout > 0) != (next > 0)) m_TimedCount.fetch_add(next > 0 ? 1 : -1, std::memory_order_relaxed);
  conn.m_ReadTimeout = next;
  conn.m_LastReadTime = Now();
  conn.m_ReadSinceCheck = false;
}

void NetMgr::CheckReadTimeouts() {
  if (m_TimedCount.load(std::memory_order_relaxed) <= 0) return;
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  const double now = Now();
  for (auto& [id, conn] : m_ConnDic) {
    if (conn->m_ReadSinceCheck) {
      conn->m_ReadSinceCheck = false;
      conn->m_LastReadTime = now;
    }
    if (conn->m_ReadTimeout <= 0 || conn->m_State != ConnState::CONNECTED || conn->m_ReadPaused) continue;
    if (now - conn->m_LastReadTime < conn->m_ReadTimeout) continue;
    const uint32_t silent = id;
    Debug::LogWarning(kTag, "Connection " + std::to_string(silent) + " received nothing for " +
                                std::to_string(static_cast<int>(conn->m_ReadTimeout)) + " s; closing it");
    CloseConn(silent);
    auto param = Params(silent);
    param->SetString("reason", "ReadTimeout");
    AddEvent(EEventType::OnDiscon, param);
    break;  // at most one per check; CloseConn changed the map
  }
}

// [SECTION] Disconnecting

void NetMgr::DisConn(uint32_t connId) {
  if (connId == 0) return;
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(connId);
  if (it == m_ConnDic.end()) return;
  Conn& conn = *it->second;
  if (!conn.m_Socket->connected || conn.m_State != ConnState::CONNECTED) return;
  conn.m_State = ConnState::DISCONNECTING;
  asio::error_code ec;
  conn.m_Socket->socket.shutdown(tcp::socket::shutdown_both, ec);
  conn.m_Socket->connected = false;
  try {
    DisconnectParam param{connId};
    asio::post(m_Io->context(), [this, param] { OnDisconCallback(param); });
  } catch (const std::exception& e) {
    Debug::LogWarning(kTag, std::string("DisConn BeginDisconnect ") + e.what());
  }
}

void NetMgr::OnDisconCallback(const DisconnectParam& p) {
  std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
  auto it = m_ConnDic.find(p.m_ConnId);
  if (it == m_ConnDic.end()) return;
  asio::error_code ec;
  it->second->m_Socket->socket.close(ec);
  if (ec) Debug::LogWarning(kTag, "OnDisconCallback EndDisconnect " + ec.message());
  CloseConn(p.m_ConnId);
  auto param = Params(p.m_ConnId);
  param->SetString("reason", "DisConn");
  AddEvent(EEventType::OnDiscon, param);
}

// [SECTION] Events

void NetMgr::AddEvent(EEventType type, PDTablePtr param) {
  try {
    std::lock_guard<std::mutex> lock(m_MutexObjectEvent);
    m_EventListSwitch.push_back(EventInfo{type, std::move(param)});
    m_Collected.store(true, std::memory_order_release);
  } catch (const std::exception& e) {
    Debug::LogError(kTag, std::string("AddEvent ") + e.what());
  }
}

void NetMgr::DoUpdate(float deltaTime) {
  if (!m_Inited) return;
  m_NormalCheckTi -= deltaTime;
  if (m_NormalCheckTi >= 0) return;
  m_NormalCheckTi = kCheckInterval;
  if (pIsNetworkReachable()) {
    m_DNSResolver->TickNotify();
    // Only connections still connecting can time out; without any the socket lock is not taken.
    if (m_ConnectingCount.load(std::memory_order_relaxed) > 0) {
      std::lock_guard<std::recursive_mutex> lock(m_MutexObjectSocket);
      const double now = Now();
      for (auto& [id, conn] : m_ConnDic) {
        if (conn->m_State == ConnState::CONNNECTING && now - conn->m_BeginConnectingTime >= DEFAULT_CONNECTING_TIMEOUT) {
          const uint32_t timedOut = id;
          CloseConn(timedOut);
          auto param = Params(timedOut);
          param->SetBool("value", false);
          AddEvent(EEventType::OnConnect, param);
          break;  // at most one per check
        }
      }
    }
  }
  CheckReadTimeouts();
  NotifyEvent();
}

void NetMgr::NotifyEvent() {
  // Only the main thread touches m_EventList outside the swap, so draining it needs no lock;
  // the I/O thread only appends to m_EventListSwitch (under the event lock).
  std::map<uint32_t, std::pair<int, size_t>> delivered;  // per connection: messages, bytes
  for (;;) {
    if (m_EventList.empty()) break;
    EventInfo e = std::move(m_EventList.front());
    m_EventList.pop_front();
    if (!e.mParam) continue;
    const uint32_t id = e.mParam->GetUInt("id");
    if (e.mType == EEventType::OnRecv) {
      auto& d = delivered[id];
      d.first += 1;
      if (auto msg = e.mParam->GetObject<std::shared_ptr<NetMessage>>("msg")) {
        d.second += static_cast<size_t>(msg->pBackDataSize()) + NetMessage::HEAD_SIZE;
      }
    }
    const std::vector<INotifyNetEvent*> listeners = m_INotifyList;
    for (INotifyNetEvent* listener : listeners) {
      // A listener removed by an earlier one during this dispatch is not called.
      bool still = false;
      for (auto* l : m_INotifyList) still = still || l == listener;
      if (!still) continue;
      try {
        switch (e.mType) {
          case EEventType::OnSend:
            listener->OnSend(id, e.mParam->GetUInt("sendid"), e.mParam->GetInt("size"));
            break;
          case EEventType::OnRecv:
            listener->OnRecv(id, e.mParam->GetObject<std::shared_ptr<NetMessage>>("msg"),
                             e.mParam->GetObject<std::shared_ptr<PacketHead>>("msg_head"));
            break;
          case EEventType::OnDiscon:
            listener->OnDiscon(id, e.mParam->GetString("reason"));
            break;
          case EEventType::OnConnect:
            listener->OnConnect(id, e.mParam->GetBool("value"));
            break;
        }
      } catch (const std::exception& ex) {
        Debug::LogError(kTag, std::string("NotifyEvent listener failed: ") + ex.what());
        break;
      } catch (...) {
        Debug::LogError(kTag, "NotifyEvent listener failed");
        break;
      }
    }
  }
  if (!delivered.empty()) ReleaseDelivered(delivered);
  if (!m_Collected.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(m_MutexObjectEvent);
  std::swap(m_EventList, m_EventListSwitch);
  m_Collected.store(false, std::memory_order_relaxed);
}
