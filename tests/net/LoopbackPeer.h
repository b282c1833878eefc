// LoopbackPeer: a test server on 127.0.0.1 (ephemeral port) that accepts one connection and runs
// a script on it in its own thread. Every wait is bounded, so a broken client never hangs a
// test. Uses plain POSIX sockets so the peer shares nothing with the code under test.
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
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "support/LoopbackListen.h"

class LoopbackPeer {
 public:
  /// The script gets the accepted socket; the peer closes it when the script returns.
  using Script = std::function<void(LoopbackPeer&, int fd)>;

  explicit LoopbackPeer(Script script, int backlog = 8) : m_Script(std::move(script)) {
    m_Listen = LoopbackListen(backlog, m_Port);
    if (m_Script) m_Thread = std::thread([this] { Serve(); });
  }
  ~LoopbackPeer() {
    m_Stop = true;
    if (m_Thread.joinable()) m_Thread.join();
    if (m_Listen >= 0) ::close(m_Listen);
  }
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  int port() const { return m_Port; }
  bool stopping() const { return m_Stop.load(); }
  bool accepted() const { return m_Accepted.load(); }

  /// Writes all bytes (Nagle off, so separate writes tend to arrive as separate receives).
  static bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  /// Reads exactly n bytes within `seconds`; false on close, error or time-out.
  bool ReadExactly(int fd, std::vector<uint8_t>& out, size_t n, double seconds = 5.0) {
    out.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.size() < n) {
      if (std::chrono::steady_clock::now() > deadline || m_Stop) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[4096];
      const size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
      const ssize_t got = ::recv(fd, buf, want, 0);
      if (got <= 0) return false;
      out.insert(out.end(), buf, buf + got);
    }
    return true;
  }
  /// Waits until the client closes (or `seconds` pass); true when it closed.
  bool WaitForClose(int fd, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline && !m_Stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      uint8_t buf[4096];
      if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
    return false;
  }
  /// Waits until the test ends (the peer is being destroyed) or `seconds` pass.
  void Idle(double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_Stop && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  /// The test lets a waiting script go on (for example once the client saw its connect).
  void Go() { m_Go = true; }
  /// Waits for Go(); false when it did not come within `seconds`.
  bool WaitGo(double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_Go && !m_Stop && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_Go;
  }
  /// Hands bytes the script received to the test thread.
  void Publish(std::vector<uint8_t> bytes) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Published = std::move(bytes);
  }
  std::vector<uint8_t> Published() const {
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Published;
  }

  /// Closes with a reset instead of an orderly close.
  static void Reset(int fd) {
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }

 private:
  void Serve() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_Stop && std::chrono::steady_clock::now() < deadline) {
      pollfd p{m_Listen, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(m_Listen, nullptr, nullptr);
      if (fd < 0) return;
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      m_Accepted = true;
      m_Script(*this, fd);
      ::close(fd);
      return;
    }
  }

  Script m_Script;
  int m_Listen = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stop{false};
  std::atomic<bool> m_Accepted{false};
  std::atomic<bool> m_Go{false};
  mutable std::mutex m_Mutex;
  std::vector<uint8_t> m_Published;
  std::thread m_Thread;
};
