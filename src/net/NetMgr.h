// NetMgr: every TCP connection of the game, and the name resolver.
//
// Connections are numbered 1, 2, 3 … (never reused). Connect, send, receive and disconnect run
// asynchronously on the one I/O thread (NetIo): its completions update the connection under the
// re-entrant socket lock, cut frames from the byte stream and record events under the event
// lock. DoUpdate (main thread, first thing each frame, unscaled seconds) checks every 0.03 s:
// while the network is reachable it lets the resolver deliver and times out at most one
// connect older than 30 s; then it hands the recorded events to the listeners in order. Events
// are double-buffered, so one recorded now arrives one or two checks later, on the main thread.
//
// Locks: the socket lock guards the dictionary and everything inside each Conn; the event lock
// guards the two event lists; the socket lock may be held while taking the event lock, never
// the other way; listeners run with neither held. The main thread never touches a connection's
// buffers. Received messages wait in the event lists until dispatched; each connection may have
// at most kMaxQueuedMessages of them (or kMaxQueuedBytes) waiting: then the connection stops
// reading (TCP pushes back on the peer) until the game has taken half of them, so a peer that
// sends as fast as it can costs bounded memory. A connection may have a read time-out
// (SetReadTimeout, off by default): when nothing arrived for that long while reading, it closes
// with OnDiscon(id, "ReadTimeout"). A stream that can no longer be framed — a length field of 0 or less, a frame larger
// than the assembly buffer, or bytes that do not fit it — closes the connection with
// OnDiscon(id, "OnRecv") and one error line.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/params/PDTable.h"
#include "engine/core/Event.h"
#include "net/DNSResolver.h"
#include "net/INotifyNetEvent.h"
#include "net/NetMessage.h"
#include "net/PacketHead.h"

class NetIo;

enum class ConnState { NONE = 0, CONNNECTING = 1, CONNECTED = 2, DISCONNECTING = 3, DISCONNECTED = 4 };

/// Socket families for connects by host name.
enum class AddressFamily { Unspecified = 0, InterNetwork = 2, InterNetworkV6 = 23 };

class NetMgr : public INotifyNetEvent {
 public:
  enum class EEventType { OnSend = 0, OnRecv = 1, OnDiscon = 2, OnConnect = 3 };

  struct SendBlock {
    uint32_t m_ID = 0;
    uint32_t m_ConnId = 0;
    std::vector<uint8_t> m_Data;  // frame bytes still to send
  };

  struct EventInfo {
    EEventType mType = EEventType::OnSend;
    PDTablePtr mParam;
  };

  struct SocketIo;  // the Asio socket (and resolver) of a connection; defined in NetMgr.cpp

  /// One connection. Everything in it is guarded by the socket lock.
  struct Conn {
    uint32_t m_Id = 0;
    ConnState m_State = ConnState::NONE;
    std::shared_ptr<SocketIo> m_Socket;
    double m_BeginConnectingTime = 0;
    std::list<SendBlock> m_SendBufferList;  // the first block is in flight
    int32_t m_ReceiveBuffSize = 65536;
    std::vector<uint8_t> m_ReceiveBuff;
    int32_t m_PacketBuffSize = 131072;
    int32_t m_PacketBuffOffset = 0;
    std::vector<uint8_t> m_PacketBuff;
    int m_QueuedMessages = 0;      // received messages not yet dispatched
    size_t m_QueuedBytes = 0;      // their frame bytes
    bool m_ReadPaused = false;     // reading stopped until the queue drains
    float m_ReadTimeout = 0;       // seconds without received bytes before closing; 0 = never
    double m_LastReadTime = 0;     // when bytes last arrived (or the connect completed)
    bool m_ReadSinceCheck = false;  // bytes arrived on the I/O thread since the last time-out check
  };
  using ConnPtr = std::shared_ptr<Conn>;

  static constexpr float DEFAULT_CONNECTING_TIMEOUT = 30.f;
  static constexpr float kCheckInterval = 0.03f;
  /// Received messages (and their bytes) one connection may have waiting for dispatch.
  static constexpr int kMaxQueuedMessages = 1024;
  static constexpr size_t kMaxQueuedBytes = size_t{4} << 20;
  /// The read time-out the game's service connections use (seconds).
  static constexpr float kServiceReadTimeout = 20.f;

  /// The game's manager (created on first access under a lock). Tests may also make their own.
  static NetMgr& instance();
  static bool isInstanceExist();
  /// The game's manager when it exists, else null (never creates it).
  static NetMgr* existingInstance();

  NetMgr();
  /// Closes everything without events and stops the I/O thread.
  ~NetMgr() override;
  NetMgr(const NetMgr&) = delete;
  NetMgr& operator=(const NetMgr&) = delete;

  /// Starts the I/O thread and the resolver, registers the manager as the first listener.
  /// Main thread; a second call does nothing.
  void DoInit();
  /// The periodic check and the event dispatch (main thread, unscaled seconds).
  void DoUpdate(float deltaTime);
  /// Closes every socket and forgets all connections, without events.
  void DoDestroy();

  /// Appends a listener unless registered already. The listener must stay alive until removed.
  void RegINotifyNetEvent(INotifyNetEvent* listener);
  void UnregINotifyEvent(INotifyNetEvent* listener);

  /// Starts a connect to a numeric IPv4/IPv6 address. The new id, or 0 (bad address, port ≤ 0
  /// or > 65535, id space used up, not initialised, or the connect could not start).
  uint32_t CreateTcpConnect(const std::string& ipaddr, int port);
  /// Starts a connect to a host name over the given family (IPv4 or IPv6 only); the I/O
  /// thread resolves the name. The new id, or 0.
  uint32_t CreateTcpConnect(const std::string& host, int port, AddressFamily addressFamily);
  /// The connection's state; NONE for 0 or an unknown id.
  ConnState GetConnState(uint32_t connId);
  /// Frames and queues a message. False for id 0, no message, an unknown id, or a connection
  /// that is not connected (that one is closed with OnDiscon "SendTcp").
  bool SendTcp(uint32_t connId, const std::shared_ptr<NetMessage>& message);
  /// Starts an orderly disconnect of a connected connection (OnDiscon "DisConn" follows).
  void DisConn(uint32_t connId);
  /// Closes the connection with OnDiscon(id, "ReadTimeout") once `seconds` pass without any
  /// received bytes while it reads (a paused, full connection does not time out). 0 turns it
  /// off. Counts from now. Ignored for unknown ids.
  void SetReadTimeout(uint32_t connId, float seconds);
  /// Whether the connection stopped reading because its received messages wait undispatched.
  bool IsReadPaused(uint32_t connId);

  /// Whether the platform reports internet reachability.
  bool pIsNetworkReachable() const;
  DNSResolver* pDNSResolver() { return m_DNSResolver.get(); }

  bool m_IsIpv6 = false;    // IPv4 addresses are reached through a synthesized IPv6 address
  std::string m_Ipv6Pre;    // that address's prefix
  engine::Event<bool> m_NotifynetworkReachableEvent;  // nothing raises it

  /// The synthesized IPv6 text for an IPv4 address: m_Ipv6Pre + "c0a8:0001" for 192.168.0.1.
  std::string SynthesizeIpv6(const std::string& ipv4) const;

  /// Result of feeding received bytes to an assembly buffer.
  enum class AssembleResult { Ok, Overflow, BadLength };
  /// The receive loop's framing step: appends `n` bytes to `buff` (its size is the assembly
  /// buffer's; `offset` counts its valid bytes) and cuts every complete frame from the front,
  /// in order, into `out`. Overflow: the bytes do not fit the free part (nothing appended).
  /// BadLength: a length field of 0 or less, or larger than the buffer, blocks the stream.
  /// Any thread; touches only its arguments.
  static AssembleResult AssembleFrames(std::vector<uint8_t>& buff, int32_t& offset, const uint8_t* data,
                                       size_t n, std::vector<std::shared_ptr<NetMessage>>& out);

  /// Replaces the clock of the connect time-out (seconds); null restores netclock::Now.
  void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }

  // Own listener operations: nothing.
  void OnConnect(uint32_t, bool) override {}
  void OnSend(uint32_t, uint32_t, int) override {}
  void OnRecv(uint32_t, std::shared_ptr<NetMessage>, std::shared_ptr<PacketHead>) override {}
  void OnDiscon(uint32_t, const std::string&) override {}

 private:
  struct ConnectParam;
  struct SendParam;
  struct ReceiveParam;
  struct DisconnectParam;

  double Now() const;
  uint32_t NewConn(AddressFamily family, ConnPtr& out);
  void StartReceive(const ConnPtr& conn);
  bool StartSend(const ConnPtr& conn);
  void OnConnectCallback(const ConnectParam& p, int errorCode, const std::string& errorText);
  void OnSendCallback(const SendParam& p, int errorCode, const std::string& errorText, size_t sent);
  void OnRecvCallback(const ReceiveParam& p, int errorCode, const std::string& errorText, size_t received);
  void OnDisconCallback(const DisconnectParam& p);
  /// Closes the socket and forgets the connection (socket lock held).
  void CloseConn(uint32_t connId);
  void AddEvent(EEventType type, PDTablePtr param);
  void NotifyEvent();
  /// Takes dispatched messages off their connections' counts and resumes paused reads.
  void ReleaseDelivered(const std::map<uint32_t, std::pair<int, size_t>>& delivered);
  /// Closes (with OnDiscon "ReadTimeout") at most one connection silent past its time-out.
  void CheckReadTimeouts();

  std::unique_ptr<NetIo> m_Io;
  std::unique_ptr<DNSResolver> m_DNSResolver;
  float m_NormalCheckTi = 0;
  uint32_t m_ConnIdSeed = 0;
  std::map<uint32_t, ConnPtr> m_ConnDic;
  uint32_t m_SendIdSeed = 0;
  std::recursive_mutex m_MutexObjectSocket;
  std::mutex m_MutexObjectEvent;
  std::deque<EventInfo> m_EventList;        // being dispatched
  std::deque<EventInfo> m_EventListSwitch;  // being collected
  std::vector<INotifyNetEvent*> m_INotifyList;
  std::function<double()> m_Clock;
  bool m_Inited = false;
  std::atomic<int> m_ConnectingCount{0};  // connections in CONNNECTING (changed under the socket lock)
  std::atomic<bool> m_Collected{false};   // m_EventListSwitch holds events (changed under the event lock)
  std::atomic<int> m_TimedCount{0};       // connections with a read time-out set
};
