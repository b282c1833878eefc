// Networking costs: framing against a plain copy, a 64-byte request/reply round trip on
// loopback through NetMgr against a bare Asio client, and frames per second through the
// assembly loop.
#include <benchmark/benchmark.h>

#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"

using asio::ip::tcp;

namespace {

std::vector<uint8_t> Body(size_t n) {
  std::vector<uint8_t> body(n);
  for (size_t i = 0; i < n; ++i) body[i] = static_cast<uint8_t>(i * 31 + 7);
  return body;
}

// [SECTION] Framing against memcpy

void BM_Memcpy(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const std::vector<uint8_t> src = Body(n + 4);
  std::vector<uint8_t> dst(n + 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n + 4));
}
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(1024)->Arg(16384);

void BM_PackMessage(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  NetMessage msg(Body(n));
  for (auto _ : state) {
    msg.mEncrypt = false;  // scramble every time, as a fresh message would be
    std::vector<uint8_t> frame = msg.PackMessage();
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n + 4));
}
BENCHMARK(BM_PackMessage)->Arg(64)->Arg(1024)->Arg(16384);

void BM_UnPackMessage(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  NetMessage msg(Body(n));
  const std::vector<uint8_t> frame = msg.PackMessage();
  for (auto _ : state) {
    auto out = NetMessage::UnPackMessage(frame, 0, static_cast<int>(frame.size()));
    benchmark::DoNotOptimize(out.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_UnPackMessage)->Arg(64)->Arg(1024)->Arg(16384);

// [SECTION] Assembly loop

// 64-byte frames (12-byte header + 48 bytes of fields) received 65536 bytes at a time.
void BM_AssembleFrames(benchmark::State& state) {
  NetMessage one(Body(60));
  const std::vector<uint8_t> frame = one.PackMessage();
  std::vector<uint8_t> stream;
  while (stream.size() + frame.size() <= 65536) stream.insert(stream.end(), frame.begin(), frame.end());
  const size_t perReceive = stream.size() / frame.size();
  std::vector<uint8_t> buff(131072);
  std::vector<NetMessagePtr> out;
  out.reserve(perReceive);
  for (auto _ : state) {
    int32_t offset = 0;
    out.clear();
    NetMgr::AssembleFrames(buff, offset, stream.data(), stream.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(perReceive));
}
BENCHMARK(BM_AssembleFrames);

// [SECTION] Round trip on loopback

/// Echoes every byte back, one connection at a time, until stopped.
class EchoServer {
 public:
  EchoServer() : m_Acceptor(m_Io, tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0)) {
    m_Port = m_Acceptor.local_endpoint().port();
    m_Thread = std::thread([this] {
      while (!m_Stop) {
        asio::error_code ec;
        tcp::socket s(m_Io);
        m_Acceptor.accept(s, ec);
        if (ec || m_Stop) return;
        s.set_option(tcp::no_delay(true));
        uint8_t buf[65536];
        for (;;) {
          const size_t n = s.read_some(asio::buffer(buf), ec);
          if (ec) break;
          asio::write(s, asio::buffer(buf, n), ec);
          if (ec) break;
        }
      }
    });
  }
  ~EchoServer() {
    m_Stop = true;
    {  // wake the accept
      asio::error_code ec;
      tcp::socket poke(m_Io);
      poke.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), m_Port), ec);
    }
    m_Thread.join();
  }
  uint16_t port() const { return m_Port; }

 private:
  asio::io_context m_Io;
  tcp::acceptor m_Acceptor;
  uint16_t m_Port = 0;
  std::atomic<bool> m_Stop{false};
  std::thread m_Thread;
};

struct Waiter : INotifyNetEvent {
  bool connected = false;
  int received = 0;
  void OnConnect(uint32_t, bool ok) override { connected = ok; }
  void OnSend(uint32_t, uint32_t, int) override {}
  void OnRecv(uint32_t, std::shared_ptr<NetMessage>, std::shared_ptr<PacketHead>) override { ++received; }
  void OnDiscon(uint32_t, const std::string&) override {}
};

struct Fields48 : NetData {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(48, 0x42);  // 4 + 12 + 48: a 64-byte frame
  void Fields(NetFieldWalk& w) override { w.Array("bytes", bytes); }
};

// A 64-byte frame out and back through NetMgr, with DoUpdate polled as fast as possible and every
// poll a full check (the game's 0.03 s check period is left out here; see the README).
void BM_RoundTripNetMgr(benchmark::State& state) {
  engine::Debug::SetMinLevel(engine::LogLevel::Error);
  // As in the game: an Application answers reachability (from its one-second cache).
  engine::Engine eng;
  eng.AddSystem<engine::Application>(eng, engine::ApplicationOptions{"/tmp/sumoroll-net-bench", "", {}});
  EchoServer echo;
  NetMgr mgr;
  mgr.DoInit();
  Waiter w;
  mgr.RegINotifyNetEvent(&w);
  const uint32_t id = mgr.CreateTcpConnect("127.0.0.1", echo.port());
  while (!w.connected) mgr.DoUpdate(NetMgr::kCheckInterval + 0.001f);
  Fields48 fields;
  auto msg = NetMessageBuilder::instance().PackageC2GNetData(5002, &fields);
  if (msg->pTotalMessageSize() != 64) state.SkipWithError("frame is not 64 bytes");
  for (auto _ : state) {
    const int before = w.received;
    msg->mEncrypt = false;
    mgr.SendTcp(id, msg);
    while (w.received == before) mgr.DoUpdate(NetMgr::kCheckInterval + 0.001f);
  }
  mgr.UnregINotifyEvent(&w);
}
BENCHMARK(BM_RoundTripNetMgr)->UseRealTime();

// The same 64 bytes out and back with a blocking Asio client.
void BM_RoundTripBareAsio(benchmark::State& state) {
  EchoServer echo;
  asio::io_context io;
  tcp::socket s(io);
  s.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), echo.port()));
  s.set_option(tcp::no_delay(true));
  std::vector<uint8_t> out(64, 0x42), in(64);
  for (auto _ : state) {
    asio::write(s, asio::buffer(out));
    asio::read(s, asio::buffer(in));
  }
}
BENCHMARK(BM_RoundTripBareAsio)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
