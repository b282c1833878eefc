/*
 * Runs one GET on the calling thread through a libcurl handle that lives for that call only.
 * HttpGetBlocking is HttpGetStream with a sink that gathers the body in memory under a size cap.
 * While the transfer runs, libcurl calls back into WriteToSink for data and into Progress for the
 * abort flag, so the sink and the flag must stay alive until the call returns. Without libcurl the
 * same functions exist but report an error.
 */
#include "engine/platform/HttpGet.h"

#ifdef SUMOROLL_HAVE_CURL
#include <curl/curl.h>

#include <mutex>
#endif

namespace engine {

#ifdef SUMOROLL_HAVE_CURL

namespace {

void GlobalInit() {
  // Several workers may make their first request together; call_once lets one of them initialise
  // libcurl while the others wait.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteToSink(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  // Returning a count other than n tells libcurl to fail the transfer with a write error; that is
  // how a false from the sink stops it.
  return (*static_cast<const HttpSink*>(user))(data, n) ? n : 0;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result makes libcurl abort. The flag is read when libcurl calls, so a stop takes
  // effect at the next call, not instantly.
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

bool HttpAvailable() { return true; }

HttpGetResult HttpGetStream(const std::string& url, const HttpStreamOptions& options, const HttpSink& write,
                            const std::atomic<bool>& abort) {
  GlobalInit();
  HttpGetResult result;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "curl_easy_init failed";
    return result;
  }
  // libcurl writes here during the transfer, so the buffer must outlive curl_easy_perform. Its
  // zeroed first byte shows later whether a message was written.
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  if (options.maxBytes > 0) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  }
  // Keeps libcurl from using signals for its timeouts, which would be unsuitable on a worker
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToSink);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, const_cast<HttpSink*>(&write));
  // Progress calls are off by default; without this line Progress would never run and `abort`
  // would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&abort));
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
  if (rc == CURLE_FILESIZE_EXCEEDED) result.tooLarge = true;
  // An HTTP status such as 404 is still CURLE_OK and leaves the error empty, so callers have to
  // look at the status too.
  if (rc != CURLE_OK) result.error = errorText[0] ? errorText : curl_easy_strerror(rc);
  curl_easy_cleanup(curl);
  return result;
}

HttpGetResult HttpGetBlocking(const std::string& url, const std::atomic<bool>& abort) {
  constexpr size_t kMaxBody = 8u << 20;  // an answer larger than 8 MiB is not a record we want
  std::string body;
  HttpSink sink = [&body](const char* data, size_t n) {
    // Tested before appending: a body of exactly 8 MiB passes, and the piece that would take it
    // one byte further stops the transfer.
    if (body.size() + n > kMaxBody) return false;
    body.append(data, n);
    return true;
  };
  HttpGetResult result = HttpGetStream(url, HttpStreamOptions{}, sink, abort);
  // Moved in even after a failure, so the body may be partial whenever the error is not empty.
  result.body = std::move(body);
  return result;
}

#else

bool HttpAvailable() { return false; }

HttpGetResult HttpGetStream(const std::string&, const HttpStreamOptions&, const HttpSink&, const std::atomic<bool>&) {
  HttpGetResult result;
  result.error = "this build has no HTTP client (offline play)";
  return result;
}

HttpGetResult HttpGetBlocking(const std::string& url, const std::atomic<bool>& abort) {
  // The empty sink is never called, because this HttpGetStream returns without a transfer.
  return HttpGetStream(url, HttpStreamOptions{}, HttpSink{}, abort);
}

#endif

}  // namespace engine
