#include "net/HttpDownload.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>

namespace {

struct Sink {
  std::FILE* file = nullptr;
  int64_t written = 0;
  int64_t max = 0;
  bool tooLarge = false;
  const std::atomic<bool>* abort = nullptr;
};

size_t Write(char* data, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t bytes = size * n;
  if (s->abort->load() || s->written + static_cast<int64_t>(bytes) > s->max) {
    s->tooLarge = !s->abort->load();
    return 0;  // stops the transfer
  }
  if (std::fwrite(data, 1, bytes, s->file) != bytes) return 0;
  s->written += static_cast<int64_t>(bytes);
  return bytes;
}

}  // namespace

HttpDownload::HttpDownload(std::string url, std::string targetPath, int64_t maxBytes)
    : m_Url(std::move(url)), m_Target(std::move(targetPath)), m_MaxBytes(maxBytes) {}

HttpDownload::~HttpDownload() {
  m_Abort = true;
  if (m_Thread.joinable()) m_Thread.join();
}

void HttpDownload::Start() {
  if (m_Thread.joinable()) return;
  m_Thread = std::thread([this] { Run(); });
}

void HttpDownload::Run() {
  const std::string part = m_Target + ".part";
  Sink sink;
  sink.max = m_MaxBytes;
  sink.abort = &m_Abort;
  sink.file = std::fopen(part.c_str(), "wb");
  if (!sink.file) {
    m_Error = "can not write " + part;
    m_Done.store(true, std::memory_order_release);
    return;
  }
  CURL* curl = curl_easy_init();
  CURLcode rc = CURLE_FAILED_INIT;
  if (curl) {
    curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_MaxBytes));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_Status);
    curl_easy_cleanup(curl);
  }
  const bool closed = std::fclose(sink.file) == 0;
  m_Bytes = sink.written;
  if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    m_Error = "too large (over " + std::to_string(m_MaxBytes) + " bytes)";
  } else if (rc != CURLE_OK) {
    m_Error = curl_easy_strerror(rc);
  } else if (m_Status < 200 || m_Status >= 300) {
    m_Error = "HTTP " + std::to_string(m_Status);
  } else if (!closed) {
    m_Error = "can not finish writing " + part;
  }
  std::error_code ec;
  if (m_Error.empty()) {
    std::filesystem::rename(part, m_Target, ec);
    if (ec) m_Error = "can not rename " + part + ": " + ec.message();
  }
  if (!m_Error.empty()) std::filesystem::remove(part, ec);
  m_Done.store(true, std::memory_order_release);
}
