// NetIo: the one I/O thread of the networking code and its Asio context.
//
// Socket and name-lookup completions run on this thread. Only .cpp files include this header
// (it brings in Asio). Created and stopped by NetMgr on the main thread.
#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <optional>
#include <thread>

class NetIo {
 public:
  NetIo();
  /// Stops the thread and destroys every pending operation (their handlers never run).
  ~NetIo();
  NetIo(const NetIo&) = delete;
  NetIo& operator=(const NetIo&) = delete;

  asio::io_context& context() { return m_Context; }
  /// True when called on the I/O thread.
  bool onIoThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

 private:
  void StartThread();
  asio::io_context m_Context;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_Work;
  std::thread m_Thread;
};
