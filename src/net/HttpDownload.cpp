#include "net/HttpDownload.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/HttpGet.h"

HttpDownload::HttpDownload(std::string url, std::string targetPath, int64_t maxBytes)
    : m_Url(std::move(url)), m_Target(std::move(targetPath)), m_MaxBytes(maxBytes) {}

HttpDownload::~HttpDownload() {
  m_Abort = true;
  if (m_Thread.joinable()) m_Thread.join();
}

void HttpDownload::Start() {
  if (m_Thread.joinable()) return;
  if (!engine::HttpAvailable()) {
    m_Error = engine::HttpGetBlocking(m_Url, m_Abort).error;
    m_Done.store(true, std::memory_order_release);
    return;
  }
  try {
    m_Thread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    m_Error = std::string("can not start the download thread: ") + e.what();
    m_Done.store(true, std::memory_order_release);
  }
}

void HttpDownload::Run() {
  const std::string part = m_Target + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) {
    m_Error = "can not write " + part;
    m_Done.store(true, std::memory_order_release);
    return;
  }
  int64_t written = 0;
  bool tooLarge = false, writeFailed = false;
  engine::HttpSink write = [&](const char* data, size_t n) {
    if (m_Abort.load()) return false;
    if (written + static_cast<int64_t>(n) > m_MaxBytes) {
      tooLarge = true;
      return false;  // stops the transfer
    }
    if (std::fwrite(data, 1, n, file) != n) {
      writeFailed = true;
      return false;
    }
    written += static_cast<int64_t>(n);
    return true;
  };
  engine::HttpStreamOptions options;
  options.followRedirects = true;
  options.connectTimeoutSeconds = 15;
  options.timeoutSeconds = 120;
  options.maxBytes = m_MaxBytes;
  const engine::HttpGetResult r = engine::HttpGetStream(m_Url, options, write, m_Abort);
  m_Status = r.status;
  const bool closed = std::fclose(file) == 0;
  m_Bytes = written;
  if (tooLarge || r.tooLarge) {
    m_Error = "too large (over " + std::to_string(m_MaxBytes) + " bytes)";
  } else if (writeFailed) {
    m_Error = "can not write " + part;
  } else if (!r.error.empty()) {
    m_Error = r.error;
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
