// HttpGet: one blocking HTTP(S) GET, for a worker thread (libcurl where the build has it).
//
// HttpGetBlocking: certificate checks are on, redirects are not followed, the connection must
// open within 10 s and the whole transfer end within 30 s; an answer body over 8 MiB is refused.
// Setting `abort` stops a transfer early. A build without an HTTP library (the browser build) answers every
// request with an error and no transfer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

struct HttpGetResult {
  long status = 0;        // the HTTP status when the server answered
  std::string body;       // the answer's body (HttpGetBlocking only)
  std::string error;      // why the transfer failed ("" when it completed, whatever the status)
  bool tooLarge = false;  // the body passed maxBytes (announced or received)
};

HttpGetResult HttpGetBlocking(const std::string& url, const std::atomic<bool>& abort);

/// A GET whose body goes to `write` piece by piece (false from it stops the transfer, which then
/// fails). Only http and https are spoken, for redirects too.
struct HttpStreamOptions {
  bool followRedirects = false;  // up to 5
  long connectTimeoutSeconds = 10;
  long timeoutSeconds = 30;
  int64_t maxBytes = 0;  // 0: no limit
};
using HttpSink = std::function<bool(const char* data, size_t size)>;
HttpGetResult HttpGetStream(const std::string& url, const HttpStreamOptions& options, const HttpSink& write,
                            const std::atomic<bool>& abort);

/// False where HttpGetBlocking can never succeed (no HTTP library in this build).
bool HttpAvailable();

}  // namespace engine
