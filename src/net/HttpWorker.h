// HttpWorker: the worker thread of one HTTP transfer (HttpRequest, HttpDownload) and the two
// flags it shares with the main thread: done (set by the transfer when it has finished, read
// with isDone()) and abort (read by the transfer; set when the worker is stopped). A build
// without HTTP, or a platform where no thread can be started (the browser build plays
// offline), fails the transfer at once with an error instead of running it.
//
// Declare it as the owner's last member: it is then destroyed first, so a running transfer is
// stopped and its thread joined before the fields the transfer writes go away.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class HttpWorker {
 public:
  HttpWorker() = default;
  ~HttpWorker() { Stop(); }
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  /// Runs `transfer` of `url` on the worker thread (once; a second call does nothing). When it
  /// can not run, `error` gets the reason (`thread` names the thread in that text) and the
  /// worker is done at once.
  void Start(const std::string& url, const char* thread, std::string& error, std::function<void()> transfer);
  /// Called by the transfer as its last step (any thread).
  void Finish() { m_Done.store(true, std::memory_order_release); }
  bool isDone() const { return m_Done.load(std::memory_order_acquire); }
  /// True once the owner asked the transfer to stop.
  std::atomic<bool>& abortFlag() { return m_Abort; }
  /// Asks a running transfer to stop and waits for its thread.
  void Stop();

 private:
  std::atomic<bool> m_Done{false};
  std::atomic<bool> m_Abort{false};
  std::thread m_Thread;
};
