// FakeService: a loopback stand-in for the studio's services, written from the wire format
// alone (it shares no code with the client): a frame is a 4-byte big-endian length (4 + body)
// and a body XOR-scrambled by position — the low 8 bits of p at odd positions, the scramble
// byte at even ones; the body opens with a 12-byte little-endian header (message id, player id,
// result code). Every request is recorded with its connection number; a handler answers with
// zero or more raw bodies (or raw frames, for broken ones). One thread per accepted connection;
// every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListen.h"

namespace fake {

constexpr uint8_t kScramble = 107;  // the build's net.scramble_byte

inline void Scramble(std::vector<uint8_t>& body) {
  for (size_t p = 0; p < body.size(); ++p) body[p] ^= (p & 1) ? static_cast<uint8_t>(p & 0xff) : kScramble;
}

/// Little-endian writer for bodies.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) { b.push_back(v); return *this; }
  Bytes& i16(int16_t v) { return le(static_cast<uint16_t>(v), 2); }
  Bytes& u16(uint16_t v) { return le(v, 2); }
  Bytes& i32(int32_t v) { return le(static_cast<uint32_t>(v), 4); }
  Bytes& u32(uint32_t v) { return le(v, 4); }
  Bytes& u64(uint64_t v) { return le(v, 8); }
  /// A reply text: int16 byte count, the bytes.
  Bytes& text(const std::string& s) {
    i16(static_cast<int16_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  /// A request text: int16 (bytes + 1), the bytes, a 0.
  Bytes& reqText(const std::string& s) {
    i16(static_cast<int16_t>(s.size() + 1));
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return *this;
  }
  Bytes& head(uint32_t msgId, uint32_t playerId, int32_t result) { return u32(msgId).u32(playerId).i32(result); }
  Bytes& le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
};

inline std::vector<uint8_t> Frame(std::vector<uint8_t> body) {
  Scramble(body);
  const uint32_t total = static_cast<uint32_t>(body.size() + 4);
  std::vector<uint8_t> out = {static_cast<uint8_t>(total >> 24), static_cast<uint8_t>(total >> 16),
                              static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

struct Request {
  int conn = 0;  // 1, 2, ... in accept order
  uint32_t msgId = 0;
  uint32_t playerId = 0;
  std::vector<uint8_t> fields;  // the body after the header
};

/// What to send back: bodies are framed and scrambled; raw frames go out as they are.
struct Answer {
  std::vector<std::vector<uint8_t>> bodies;
  std::vector<std::vector<uint8_t>> rawFrames;
};

class Server {
 public:
  using Handler = std::function<Answer(const Request&)>;

  explicit Server(Handler handler) : m_Handler(std::move(handler)) {
    m_Listen = LoopbackListen(16, m_Port);
    m_Accept = std::thread([this] { AcceptLoop(); });
  }
  ~Server() {
    m_Stop = true;
    if (m_Accept.joinable()) m_Accept.join();
    for (auto& t : m_Conns) t.join();
    ::close(m_Listen);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const { return m_Port; }
  int connections() const { return m_Accepted.load(); }
  std::vector<Request> requests() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
  }
  int Count(uint32_t msgId) const {
    int n = 0;
    for (const auto& r : requests()) n += r.msgId == msgId;
    return n;
  }

 private:
  void AcceptLoop() {
    while (!m_Stop) {
      pollfd p{m_Listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(m_Listen, nullptr, nullptr);
      if (fd < 0) continue;
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      const int conn = ++m_Accepted;
      m_Conns.emplace_back([this, fd, conn] { Serve(fd, conn); });
    }
  }
  bool Read(int fd, std::vector<uint8_t>& out, size_t n) {
    out.clear();
    while (out.size() < n) {
      if (m_Stop) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[4096];
      const ssize_t got = ::recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
      if (got <= 0) return false;
      out.insert(out.end(), buf, buf + got);
    }
    return true;
  }
  static void Write(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  void Serve(int fd, int conn) {
    std::vector<uint8_t> len, body;
    while (!m_Stop && Read(fd, len, 4)) {
      const uint32_t total = (uint32_t{len[0]} << 24) | (uint32_t{len[1]} << 16) | (uint32_t{len[2]} << 8) | len[3];
      if (total < 16 || total > (1u << 20) || !Read(fd, body, total - 4)) break;
      Scramble(body);
      Request r;
      r.conn = conn;
      std::memcpy(&r.msgId, body.data(), 4);
      std::memcpy(&r.playerId, body.data() + 4, 4);
      r.fields.assign(body.begin() + 12, body.end());
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(r);
      }
      const Answer a = m_Handler ? m_Handler(r) : Answer{};
      for (const auto& f : a.rawFrames) Write(fd, f);
      for (const auto& b : a.bodies) Write(fd, Frame(b));
    }
    ::close(fd);
  }

  Handler m_Handler;
  int m_Listen = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stop{false};
  std::atomic<int> m_Accepted{0};
  std::thread m_Accept;
  std::vector<std::thread> m_Conns;
  mutable std::mutex m_Mutex;
  std::vector<Request> m_Requests;
};

}  // namespace fake
