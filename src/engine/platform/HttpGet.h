// HttpGet: one blocking HTTP(S) GET, for a worker thread (libcurl where the build has it).
//
// Certificate checks are on, redirects are not followed, the connection must open within 10 s
// and the whole transfer end within 30 s; an answer body over 8 MiB is refused. Setting `abort`
// stops a transfer early. A build without an HTTP library (the browser build) answers every
// request with an error and no transfer.
#pragma once

#include <atomic>
#include <string>

namespace engine {

struct HttpGetResult {
  long status = 0;     // the HTTP status when the server answered
  std::string body;    // the answer's body
  std::string error;   // why the transfer failed ("" when it completed, whatever the status)
};

HttpGetResult HttpGetBlocking(const std::string& url, const std::atomic<bool>& abort);

/// False where HttpGetBlocking can never succeed (no HTTP library in this build).
bool HttpAvailable();

}  // namespace engine
