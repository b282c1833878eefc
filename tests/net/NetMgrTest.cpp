// The connection manager against real loopback peers: connects, sends, receives, disconnects,
// time-outs and every kind of bad stream.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <random>

#include "LoopbackPeer.h"
#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "net/NetCodeMgr.h"
#include "net/NetMessageBuilder.h"

using engine::LogCapture;
using engine::LogLevel;
using Bytes = std::vector<uint8_t>;

namespace {

// Runs NetMgr against scripted peers on loopback sockets and checks the events it hands to its
// listeners. A peer's lambda gets the accepted descriptor and plays the server side, while the
// test calls DoUpdate through Pump and the fixture's Recorder stores what arrives. Tests wait with
// Pump for a count or state first and then inspect rec.events, because the sockets make progress
// independently of the test. Ping is a body of one int, so its value can mark a frame and show
// whether frames arrive whole and in order.
struct Ping : NetData {
  int32_t value = 0;
  void Fields(NetFieldWalk& w) override { w.Field("value", value); }
};

// The body is packed from a local Ping, so the returned message must not depend on p after this
// call.
std::shared_ptr<NetMessage> PingMessage(uint32_t msgId, int32_t value) {
  Ping p;
  p.value = value;
  return NetMessageBuilder::instance().PackageC2GNetData(msgId, &p);
}

// The bytes as they go over the wire: 4 of length, 12 of PacketHead and 4 of value, 20 in total.
// The sizes 20 and 40 in the tests below rest on this.
Bytes PingFrame(uint32_t msgId, int32_t value) { return PingMessage(msgId, value)->PackMessage(); }

// Builds just the length prefix, high byte first. For example 131073 is 0x00020001 and gives 00 02
// 00 01, and -1 gives FF FF FF FF. The cast to unsigned comes first so that a negative total is
// split as a plain bit pattern.
Bytes LengthOnly(int32_t total) {
  const auto t = static_cast<uint32_t>(total);
  return {static_cast<uint8_t>(t >> 24), static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8),
          static_cast<uint8_t>(t)};
}

// Unpacking starts at PacketHead::GetSize() because the message data begins with the head and the
// Ping body follows it.
int32_t PingValue(const NetMessage& msg) {
  Ping p;
  NetMessageBuilder::instance().UnPackageToNetData(PacketHead::GetSize(), &msg, &p);
  return p.value;
}

/// A port where nothing listens.
/// The values of the ping frames in a received byte stream, in order.
std::vector<int32_t> PingValues(const Bytes& stream) {
  std::vector<NetMessagePtr> frames;
  // As large as the biggest frame the tests expect to get through, so the short ping streams fit
  // with room to spare.
  Bytes buff(131072);
  // Zero says that the buffer holds no leftover bytes from an earlier call.
  int32_t offset = 0;
  NetMgr::AssembleFrames(buff, offset, stream.data(), stream.size(), frames);
  std::vector<int32_t> values;
  for (const auto& f : frames) values.push_back(PingValue(*f));
  return values;
}

// The probe lives only until the return, so the number names a port it has given up. Callers rely
// on a connect to it being refused.
int ClosedPort() {
  LoopbackPeer probe(nullptr);
  return probe.port();
}

}  // namespace

TEST_F(NetFixture, IdsCountUpAndARefusedConnectReportsFailure) {
  const int port = ClosedPort();
  const uint32_t a = mgr->CreateTcpConnect("127.0.0.1", port);
  const uint32_t b = mgr->CreateTcpConnect("127.0.0.1", port);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  // A refused connect is reported as a Connect event with ok false, not as a Discon, so this
  // counts Connect.
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 2; }));
  for (const auto& e : rec.events) EXPECT_FALSE(e.ok);
  EXPECT_EQ(mgr->GetConnState(a), ConnState::NONE);
  EXPECT_EQ(mgr->CreateTcpConnect("127.0.0.1", port), 3u);  // closed ids are not reused
  // 0 is the failure value of CreateTcpConnect and 99 was not handed out; both read as NONE
  // instead of failing.
  EXPECT_EQ(mgr->GetConnState(0), ConnState::NONE);
  EXPECT_EQ(mgr->GetConnState(99), ConnState::NONE);
}

TEST_F(NetFixture, BadArgumentsGiveZeroOrFalse) {
  EXPECT_EQ(mgr->CreateTcpConnect("", 80), 0u);
  EXPECT_EQ(mgr->CreateTcpConnect("127.0.0.1", 0), 0u);
  // 70000 does not fit in the 16 bits of a TCP port, whose largest value is 65535.
  EXPECT_EQ(mgr->CreateTcpConnect("127.0.0.1", 70000), 0u);
  EXPECT_EQ(mgr->CreateTcpConnect("not an address", 80), 0u);
  EXPECT_EQ(mgr->CreateTcpConnect("localhost", 80, AddressFamily::Unspecified), 0u);
  EXPECT_EQ(mgr->CreateTcpConnect(std::string(), 80, AddressFamily::InterNetwork), 0u);
  EXPECT_FALSE(mgr->SendTcp(0, PingMessage(1, 1)));
  EXPECT_FALSE(mgr->SendTcp(5, nullptr));
  // The message is valid here, so the false comes from id 5, which no connect in this test has
  // returned.
  EXPECT_FALSE(mgr->SendTcp(5, PingMessage(1, 1)));
  // Disconnecting an id without a connection must be a silent no-op. The pump below gives a stray
  // Discon event time to show up before the recorder is checked.
  mgr->DisConn(0);
  mgr->DisConn(42);
  PumpFor(0.1);
  EXPECT_TRUE(rec.events.empty());
}

TEST_F(NetFixture, RoundTripWithThreeRepliesInOneWriteDeliveredInOneDispatch) {
  LoopbackPeer peer([](LoopbackPeer& p, int fd) {
    Bytes request;
    // One whole request: 12 bytes of head, 4 of length and 4 of value. Reading it fully first
    // means the replies cannot precede the send.
    if (!p.ReadExactly(fd, request, 12 + 4 + 4)) return;
    Bytes replies;
    for (int v : {10, 20, 30}) {
      const Bytes f = PingFrame(5002, v);
      replies.insert(replies.end(), f.begin(), f.end());
    }
    // The three frames are collected and written at once, so that the client can cut them out of
    // one receive and deliver them together, as the dispatch check below demands.
    LoopbackPeer::WriteAll(fd, replies);
    p.Idle();
  });
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_NE(id, 0u);
  const ConnState first = mgr->GetConnState(id);  // the I/O thread may have connected already
  EXPECT_TRUE(first == ConnState::CONNNECTING || first == ConnState::CONNECTED);
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; }));
  ASSERT_TRUE(rec.events[0].ok);
  EXPECT_EQ(mgr->GetConnState(id), ConnState::CONNECTED);
  ASSERT_TRUE(mgr->SendTcp(id, PingMessage(5002, 1)));
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Recv) == 3; }));
  // Points into rec.events. It stays valid only while nothing is pumped, since a new event may
  // make the vector move its elements.
  const NetEvent* sent = rec.First(NetEvent::Send);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->size, 20);
  // Send ids start at 1 for this first send.
  EXPECT_EQ(sent->sendId, 1u);
  std::vector<const NetEvent*> recvs;
  for (const auto& e : rec.events) {
    if (e.kind == NetEvent::Recv) recvs.push_back(&e);
  }
  // If the first and the last reply came from the same DoUpdate call, the middle one did too,
  // because events are recorded in order.
  EXPECT_EQ(recvs[0]->dispatch, recvs[2]->dispatch);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(recvs[i]->head);
    EXPECT_EQ(recvs[i]->head->mMsgId, 5002u);
    EXPECT_EQ(PingValue(*recvs[i]->msg), 10 * (i + 1));
  }
}

TEST_F(NetFixture, TwoSendsGoOutInOrderEachWithItsOwnSendId) {
  LoopbackPeer peer([](LoopbackPeer& p, int fd) {
    Bytes got;
    // Published only once both 20-byte frames are in, so the test sees either nothing or the full
    // 40 bytes.
    if (p.ReadExactly(fd, got, 40)) p.Publish(got);
    p.Idle();
  });
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_TRUE(Pump([&] { return mgr->GetConnState(id) == ConnState::CONNECTED; }));
  ASSERT_TRUE(mgr->SendTcp(id, PingMessage(5001, 111)));
  ASSERT_TRUE(mgr->SendTcp(id, PingMessage(5001, 222)));
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Send) == 2; }));
  const auto* first = rec.First(NetEvent::Send);
  // The peer sends no reply and stays connected, so the second Send is the last event recorded.
  // Both pointers are used before the next Pump, which may grow the vector.
  const auto* second = &rec.events.back();
  EXPECT_EQ(first->sendId + 1, second->sendId);
  ASSERT_TRUE(Pump([&] { return peer.Published().size() == 40u; }));
  EXPECT_EQ(PingValues(peer.Published()), (std::vector<int32_t>{111, 222}));
}

TEST_F(NetFixture, AcceptAndNeverAnswerThenAnOrderlyDisconnect) {
  LoopbackPeer peer([](LoopbackPeer& p, int fd) { p.WaitForClose(fd, 10); });
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; }));
  EXPECT_TRUE(rec.events[0].ok);
  // Silence alone must not produce an event: no read timeout has been set on this connection.
  PumpFor(0.2);
  EXPECT_EQ(rec.events.size(), 1u);
  mgr->DisConn(id);
  const ConnState during = mgr->GetConnState(id);  // the completion may already have run
  EXPECT_TRUE(during == ConnState::DISCONNECTING || during == ConnState::NONE);
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; }));
  EXPECT_EQ(rec.First(NetEvent::Discon)->reason, "DisConn");
  EXPECT_EQ(mgr->GetConnState(id), ConnState::NONE);
  // Keeps pumping after the disconnect to show that the closing socket does not report a second
  // Discon.
  PumpFor(0.1);
  EXPECT_EQ(rec.Count(NetEvent::Discon), 1);
}

// Three ways for the peer to end the connection must look the same to a listener: one Discon with
// reason "OnRecv" and no Recv.
TEST_F(NetFixture, PeerCloseResetAndCloseMidFrameReportOnRecv) {
  struct Case { const char* name; std::function<void(LoopbackPeer&, int)> script; };
  const Case cases[] = {
      {"orderly close", [](LoopbackPeer& p, int) { p.WaitGo(); }},
      {"reset",
       [](LoopbackPeer& p, int fd) {
         p.WaitGo();
         LoopbackPeer::Reset(fd);
       }},
      {"close in the middle of a frame",
       [](LoopbackPeer& p, int fd) {
         p.WaitGo();
         const Bytes f = PingFrame(5001, 5);
         // 10 of the 20 bytes: the length and 6 bytes of the head. The script then returns, which
         // ends the connection with the frame unfinished, and that half frame must not reach
         // OnRecv.
         LoopbackPeer::WriteAll(fd, Bytes(f.begin(), f.begin() + 10));
       }},
  };
  for (const auto& c : cases) {
    // The recorder and the manager are shared by the cases, so old events have to go before counts
    // start again at zero. Connection ids keep rising.
    rec.events.clear();
    LoopbackPeer peer(c.script);
    const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
    ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; })) << c.name;
    ASSERT_TRUE(rec.events[0].ok) << c.name;
    peer.Go();  // the peer acts only once the connect was seen
    ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; })) << c.name;
    EXPECT_EQ(rec.First(NetEvent::Discon)->reason, "OnRecv") << c.name;
    EXPECT_EQ(rec.Count(NetEvent::Recv), 0) << c.name;
    EXPECT_EQ(mgr->GetConnState(id), ConnState::NONE) << c.name;
  }
}

// Sends one frame for each cut from 1 to 19, in two writes. The frame's value is its cut, so a
// lost, doubled or swapped frame shows as a wrong number.
TEST_F(NetFixture, FramesSplitAtEveryBytePositionArriveWhole) {
  const size_t frameSize = PingFrame(5001, 0).size();
  LoopbackPeer peer([frameSize](LoopbackPeer& p, int fd) {
    for (size_t cut = 1; cut < frameSize; ++cut) {
      const Bytes f = PingFrame(5001, static_cast<int32_t>(cut));
      LoopbackPeer::WriteAll(fd, Bytes(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(cut)));
      // The pause makes it likely that the two parts are received separately. If they do get
      // merged the test still passes, but exercises less.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      LoopbackPeer::WriteAll(fd, Bytes(f.begin() + static_cast<std::ptrdiff_t>(cut), f.end()));
    }
    p.Idle();
  });
  mgr->CreateTcpConnect("127.0.0.1", peer.port());
  // A 20-byte frame has 19 inner cut positions, hence 19 receives.
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Recv) == static_cast<int>(frameSize) - 1; }));
  int expected = 1;
  for (const auto& e : rec.events) {
    if (e.kind == NetEvent::Recv) {
      EXPECT_EQ(PingValue(*e.msg), expected++);
    }
  }
  EXPECT_EQ(rec.Count(NetEvent::Discon), 0);
}

// The length counts its own 4 bytes, so 4 is the smallest valid value. Zero, negative lengths and
// lengths above the 131072-byte buffer must close the connection with an error log, because the
// start of the next frame can no longer be found.
TEST_F(NetFixture, LengthFieldsTheStreamCannotCarryCloseTheConnection) {
  struct Case { const char* name; Bytes bytes; bool closes; };
  // 131073 is one more than the assembly buffer holds.
  Bytes almost = LengthOnly(131073);
  almost.resize(4 + 70000, 0xAB);  // part of an oversized frame really arrives
  const Case cases[] = {
      {"length 0", LengthOnly(0), true},
      {"length -1", LengthOnly(-1), true},
      {"just above the assembly buffer", almost, true},
      {"2^31-1", LengthOnly(INT32_MAX), true},
      {"length 4: a message without a body", LengthOnly(4), false},
  };
  for (const auto& c : cases) {
    rec.events.clear();
    // A fresh capture per case, so that an error logged for an earlier case cannot satisfy this
    // one.
    LogCapture log;
    const Bytes bytes = c.bytes;
    LoopbackPeer peer([bytes](LoopbackPeer& p, int fd) {
      LoopbackPeer::WriteAll(fd, bytes);
      p.Idle();
    });
    const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
    if (c.closes) {
      ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; })) << c.name;
      EXPECT_EQ(rec.First(NetEvent::Discon)->reason, "OnRecv") << c.name;
      EXPECT_EQ(rec.Count(NetEvent::Recv), 0) << c.name;
      EXPECT_GE(log.Count(LogLevel::Error, "closing connection"), 1) << c.name;
    } else {
      ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Recv) == 1; })) << c.name;
      // With no bytes after the length there is nothing to read a head from, so the listener gets
      // a message with a null head and has to cope with it.
      EXPECT_EQ(rec.First(NetEvent::Recv)->head, nullptr);
      EXPECT_FALSE(rec.First(NetEvent::Recv)->msg->mBackData.has_value());
      EXPECT_EQ(mgr->GetConnState(id), ConnState::CONNECTED);
      // This connection is still open, so it is ended here and its Discon awaited; otherwise the
      // event could land in the recorder of a later case.
      mgr->DisConn(id);
      ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; }));
    }
  }
}

TEST_F(NetFixture, AFrameOfExactlyTheAssemblyBufferIsReceived) {
  // Sized so that the frame fills the buffer exactly: 4 of length, 12 of head and 131056 of data
  // make 131072.
  Bytes big(131072 - 4 - 12, 0x5A);
  PacketHead head;
  head.mMsgId = 6501;
  Bytes body = head.GetBytes();
  body.insert(body.end(), big.begin(), big.end());
  NetMessage whole(body);
  const Bytes frame = whole.PackMessage();
  ASSERT_EQ(frame.size(), 131072u);
  LoopbackPeer peer([frame](LoopbackPeer& p, int fd) {
    LoopbackPeer::WriteAll(fd, frame);
    p.Idle();
  });
  mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Recv) == 1; }));
  EXPECT_EQ(rec.First(NetEvent::Recv)->head->mMsgId, 6501u);
  // The back data is the frame without its length prefix: 131072 - 4 = 131068, head included.
  EXPECT_EQ(rec.First(NetEvent::Recv)->msg->pBackDataSize(), 131068);
}

TEST_F(NetFixture, RandomBytesNeverCrashAndTheConnectionEndsOnce) {
  // A fixed seed gives the same noise on every run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 8; ++round) {
    rec.events.clear();
    // Between 1 and 6000 bytes, so a round is not empty.
    Bytes noise(1 + rng() % 6000);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    LogCapture log;  // bad lengths are logged
    // The script returns right after the write and so closes the socket. That ends the connection
    // even when the noise happens to look like the beginning of a long, valid frame.
    LoopbackPeer peer([noise](LoopbackPeer&, int fd) { LoopbackPeer::WriteAll(fd, noise); });
    const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
    ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; })) << round;
    EXPECT_EQ(mgr->GetConnState(id), ConnState::NONE);
    // A bad length and the peer's close can both ask for the end of the same connection; the extra
    // pump shows that just one Discon comes out.
    PumpFor(0.05);
    EXPECT_EQ(rec.Count(NetEvent::Discon), 1);
  }
}

TEST_F(NetFixture, AListenerThatThrowsDoesNotStopLaterEvents) {
  struct Thrower : INotifyNetEvent {
    int calls = 0;
    void OnConnect(uint32_t, bool) override {
      // Counted before the throw, so that calls also covers the events whose handling fails.
      ++calls;
      throw std::runtime_error("listener broke");
    }
    void OnSend(uint32_t, uint32_t, int) override {}
    void OnRecv(uint32_t, std::shared_ptr<NetMessage>, std::shared_ptr<PacketHead>) override {}
    void OnDiscon(uint32_t, const std::string&) override {}
  } thrower;
  Recorder after;
  // With rec gone, the order of registration below decides the order of the calls: thrower comes
  // before after.
  mgr->UnregINotifyEvent(&rec);
  mgr->RegINotifyNetEvent(&thrower);
  mgr->RegINotifyNetEvent(&after);
  mgr->RegINotifyNetEvent(&thrower);  // ignored: already registered
  LogCapture log;
  const int port = ClosedPort();
  mgr->CreateTcpConnect("127.0.0.1", port);
  mgr->CreateTcpConnect("127.0.0.1", port);
  ASSERT_TRUE(Pump([&] { return thrower.calls == 2; }));
  EXPECT_TRUE(after.events.empty());  // skipped for the event whose earlier listener threw
  // One log line per failed Connect event: the exception is caught and reported, and the second
  // event is still delivered.
  EXPECT_EQ(log.Count(LogLevel::Error, "listener broke"), 2);
  // Both listeners are locals registered by address, while the manager lives until TearDown. They
  // must be removed before they go out of scope.
  mgr->UnregINotifyEvent(&thrower);
  mgr->UnregINotifyEvent(&after);
}

// [SECTION] Connects that never complete

class HangingListener {
 public:
  // A listener whose accept queue is full: further connects get no answer and stay pending.
  HangingListener() : m_Peer(nullptr, 0) {
    // Fills the queue with connects of its own, which nobody accepts.
    for (int i = 0; i < 4; ++i) {
      // Non-blocking, so that connect returns at once; a blocking one would hang the constructor
      // as soon as the queue is full.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons(static_cast<uint16_t>(m_Peer.port()));
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
      m_Fillers.push_back(fd);
    }
    // Gives the kernel time to settle the fillers, so that the queue is full before a test
    // connects.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The fillers are raw descriptors owned by this class. They are closed here, before the m_Peer
  // member is destroyed.
  ~HangingListener() {
    for (int fd : m_Fillers) ::close(fd);
  }
  int port() const { return m_Peer.port(); }

 private:
  LoopbackPeer m_Peer;
  std::vector<int> m_Fillers;
};

TEST_F(NetFixture, AFloodingPeerIsHeldBackAndNothingIsLost) {
  constexpr int kFrames = 20000;  // 400 KB of 20-byte replies, far beyond the queue bound
  LoopbackPeer peer([](LoopbackPeer& p, int fd) {
    // The flood waits for Go, so the Connect event is already consumed and the counts below
    // concern replies.
    if (!p.WaitGo()) return;
    Bytes all;
    for (int v = 0; v < kFrames; ++v) {
      const Bytes f = PingFrame(5002, v);
      all.insert(all.end(), f.begin(), f.end());
    }
    LoopbackPeer::WriteAll(fd, all);  // blocks while the client holds back
    p.Idle(20);
  });
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; }));
  ASSERT_TRUE(rec.events[0].ok);
  peer.Go();
  // The game does not dispatch for a while: the connection must stop reading, not queue it all.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls without calling Step. Dispatching here would empty the queue and the connection might
  // not reach its limit.
  while (!mgr->IsReadPaused(id) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(mgr->IsReadPaused(id));
  // Time for further data to come in if the pause did not really stop the reading; the upper bound
  // below would then be exceeded.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // Everything read so far arrives within two dispatches (double-buffered); it is bounded by the
  // queue limit plus the one receive that crossed it.
  Step();
  Step();
  const int held = rec.Count(NetEvent::Recv);
  EXPECT_GE(held, NetMgr::kMaxQueuedMessages);
  // One receive of up to 65536 bytes holds 3276 whole 20-byte frames, and the 1 allows for a frame
  // begun in the receive before it.
  EXPECT_LE(held, NetMgr::kMaxQueuedMessages + 65536 / 20 + 1);
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Recv) == kFrames; }, 30));
  int expected = 0;
  for (const auto& e : rec.events) {
    if (e.kind != NetEvent::Recv) continue;
    ASSERT_EQ(PingValue(*e.msg), expected) << "replies arrive whole and in order";
    ++expected;
  }
  EXPECT_EQ(mgr->GetConnState(id), ConnState::CONNECTED);
  // Reading was resumed once the dispatches drained the queue, without a call from the test.
  EXPECT_FALSE(mgr->IsReadPaused(id));
}

TEST_F(NetFixture, ASilentPeerTimesOutOnlyWhenAReadTimeoutIsSet) {
  std::atomic<double> now{100.0};
  // The time-out is measured on this clock, while Pump keeps using wall time. The test can thus
  // move seconds ahead without waiting.
  mgr->SetClock([&now] { return now.load(); });
  LoopbackPeer peer([](LoopbackPeer& p, int fd) {
    LoopbackPeer::WriteAll(fd, PingFrame(5002, 1));
    p.WaitForClose(fd, 10);
  });
  LoopbackPeer quiet([](LoopbackPeer& p, int fd) { p.WaitForClose(fd, 10); });
  const uint32_t timed = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  const uint32_t untimed = mgr->CreateTcpConnect("127.0.0.1", quiet.port());
  // Waits for the reply as well, so that the last data on the timed connection was received at
  // clock 100 before the time is moved.
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 2 && rec.Count(NetEvent::Recv) == 1; }));
  mgr->SetReadTimeout(timed, 5.f);
  // Clock 104.9, just inside the 5 seconds.
  now = now + 4.9;
  PumpFor(0.1);
  EXPECT_EQ(rec.Count(NetEvent::Discon), 0);
  // Clock 105.1, which is 5.1 seconds after the last data, so the connection is now closed.
  now = now + 0.2;
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; }));
  EXPECT_EQ(rec.First(NetEvent::Discon)->id, timed);
  EXPECT_EQ(rec.First(NetEvent::Discon)->reason, "ReadTimeout");
  EXPECT_EQ(mgr->GetConnState(timed), ConnState::NONE);
  // The untimed connection has been silent for more than 1000 seconds by now and must still be
  // open.
  now = now + 1000.0;
  PumpFor(0.1);
  EXPECT_EQ(mgr->GetConnState(untimed), ConnState::CONNECTED) << "off by default";
}

TEST_F(NetFixture, AConnectThatNeverAnswersTimesOutAfter30sOnlyWhileReachable) {
  double now = 100.0;
  mgr->SetClock([&now] { return now; });
  HangingListener hang;
  LogCapture log;
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", hang.port());
  PumpFor(0.2);
  // Whether a full queue leaves a connect pending depends on the kernel. Without a pending connect
  // there is nothing to time out, so the test is skipped.
  if (mgr->GetConnState(id) != ConnState::CONNNECTING) GTEST_SKIP() << "this kernel answers a full accept queue";
  // Clock 129.9, still under the 30-second limit.
  now += 29.9;
  PumpFor(0.1);
  EXPECT_EQ(rec.Count(NetEvent::Connect), 0);
  app->SetReachabilityOverride(false);
  // Clock 130.9 is past the limit, but the network counts as unreachable, so the connect is kept
  // pending.
  now += 1.0;
  PumpFor(0.1);
  EXPECT_EQ(rec.Count(NetEvent::Connect), 0);
  EXPECT_EQ(mgr->GetConnState(id), ConnState::CONNNECTING);
  app->SetReachabilityOverride(true);
  // The clock has not moved since; becoming reachable again is enough to let the overdue time-out
  // take effect.
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; }));
  EXPECT_FALSE(rec.events[0].ok);
  EXPECT_EQ(mgr->GetConnState(id), ConnState::NONE);
  PumpFor(0.1);
  EXPECT_EQ(rec.Count(NetEvent::Connect), 1);  // the aborted connect's completion is ignored
  EXPECT_EQ(log.Count(LogLevel::Warning, "OnConnectCallback connIns gone"), 1);
}

TEST_F(NetFixture, SendWhileConnectingClosesWithSendTcp) {
  HangingListener hang;
  const uint32_t id = mgr->CreateTcpConnect("127.0.0.1", hang.port());
  PumpFor(0.1);
  if (mgr->GetConnState(id) != ConnState::CONNNECTING) GTEST_SKIP() << "this kernel answers a full accept queue";
  // Sending before the connect has completed is refused and also drops the connection, so a caller
  // has to wait for CONNECTED.
  EXPECT_FALSE(mgr->SendTcp(id, PingMessage(5001, 1)));
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Discon) == 1; }));
  EXPECT_EQ(rec.First(NetEvent::Discon)->reason, "SendTcp");
  EXPECT_EQ(mgr->GetConnState(id), ConnState::NONE);
}

TEST_F(NetFixture, ConnectByHostNameAndIpv6Synthesis) {
  LoopbackPeer peer([](LoopbackPeer& p, int fd) { p.WaitForClose(fd, 5); });
  // Asks for IPv4 because localhost may also resolve to ::1, while the peer is reached at the IPv4
  // loopback address.
  const uint32_t id = mgr->CreateTcpConnect("localhost", peer.port(), AddressFamily::InterNetwork);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Pump([&] { return rec.Count(NetEvent::Connect) == 1; }));
  EXPECT_TRUE(rec.events[0].ok);
  mgr->m_Ipv6Pre = "64:ff9b::";
  // The four address bytes are appended in hex as two groups: 192.168 is c0a8 and 0.1 is 0001,
  // with leading zeros kept.
  EXPECT_EQ(mgr->SynthesizeIpv6("192.168.0.1"), "64:ff9b::c0a8:0001");
  EXPECT_EQ(mgr->SynthesizeIpv6("bad"), "");
}

TEST_F(NetFixture, NetCodeMgrSendsItsQueueInOrderOnConnectAndForgetsOnDisconnect) {
  LoopbackPeer peer([](LoopbackPeer& p, int fd) {
    Bytes got;
    if (p.ReadExactly(fd, got, 40)) p.Publish(got);
  });
  NetCodeMgr code(*mgr);
  // Queued while there is no connection yet; the messages have to wait until the Connect event for
  // m_GSConn.
  code.QueueToGS(PingMessage(5003, 1));
  code.QueueToGS(PingMessage(5003, 2));
  code.QueueToGS(nullptr);  // ignored
  // Events are delivered by DoUpdate, which first runs in the Pump below, so the id is stored
  // before its Connect event can arrive.
  code.m_GSConn = mgr->CreateTcpConnect("127.0.0.1", peer.port());
  ASSERT_TRUE(Pump([&] { return code.m_MsgToSendGS.empty(); }));
  ASSERT_TRUE(Pump([&] { return peer.Published().size() == 40u; }));
  EXPECT_EQ(PingValues(peer.Published()), (std::vector<int32_t>{1, 2}));
  ASSERT_TRUE(Pump([&] { return code.m_GSConn == 0; }));  // the peer closed
}
