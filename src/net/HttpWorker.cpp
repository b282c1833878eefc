/*
 * Starts a transfer on its own thread, or reports why it could not and marks it done.
 */
#include "net/HttpWorker.h"

#include <system_error>

#include "engine/platform/HttpGet.h"

void HttpWorker::Start(const std::string& url, const char* thread, std::string& error, std::function<void()> transfer) {
  if (m_Thread.joinable()) return;
  if (!engine::HttpAvailable()) {
    error = engine::HttpGetBlocking(url, m_Abort).error;
    Finish();
    return;
  }
  try {
    m_Thread = std::thread(std::move(transfer));
  } catch (const std::system_error& e) {
    error = std::string("can not start the ") + thread + " thread: " + e.what();
    Finish();
  }
}

void HttpWorker::Stop() {
  // Set before the join, which would otherwise wait for the transfer to end by itself.
  m_Abort.store(true);
  if (m_Thread.joinable()) m_Thread.join();
}
