// HttpDownload: one HTTP(S) download into a file, on its own worker thread (engine/platform/HttpGet).
//
// The body goes to "<target>.part" beside the target and is renamed over the target only after
// a complete 2xx transfer, so a failed or cut download never leaves a half file under the real
// name. A body larger than the size cap stops the transfer (error "too large"). Only http and
// https addresses are fetched (redirects too). Poll isDone() from the main thread; destroying
// the object stops a running transfer and waits for its thread.
#pragma once

#include <cstdint>
#include <string>

#include "net/HttpWorker.h"

class HttpDownload {
 public:
  static constexpr int64_t kDefaultMaxBytes = 32 * 1024 * 1024;

  HttpDownload(std::string url, std::string targetPath, int64_t maxBytes = kDefaultMaxBytes);
  HttpDownload(const HttpDownload&) = delete;
  HttpDownload& operator=(const HttpDownload&) = delete;

  void Start();
  bool isDone() const { return m_Worker.isDone(); }
  // Valid once isDone().
  bool succeeded() const { return m_Error.empty(); }
  /// "" on success; otherwise a network error, "HTTP <status>", "too large" or a file error.
  const std::string& error() const { return m_Error; }
  long status() const { return m_Status; }
  int64_t bytes() const { return m_Bytes; }

 private:
  void Run();

  std::string m_Url, m_Target;
  int64_t m_MaxBytes;
  std::string m_Error;
  long m_Status = 0;
  int64_t m_Bytes = 0;
  HttpWorker m_Worker;  // last: stops and joins the transfer before the fields above go
};
