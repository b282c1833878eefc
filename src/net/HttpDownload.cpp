/*
 * Streams a response body into a side file on a worker thread and turns it into the target by a
 * rename. The sink passed to the transfer enforces the abort flag and the size cap; Run then
 * settles on one error text, and that text decides between renaming and removing the side file.
 */
#include "net/HttpDownload.h"

#include <cstdio>
#include <filesystem>

#include "engine/platform/HttpGet.h"

HttpDownload::HttpDownload(std::string url, std::string targetPath, int64_t maxBytes)
    : m_Url(std::move(url)), m_Target(std::move(targetPath)), m_MaxBytes(maxBytes) {}

void HttpDownload::Start() {
  m_Worker.Start(m_Url, "download", m_Error, [this] { Run(); });
}

void HttpDownload::Run() {
  const std::string part = m_Target + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) {
    m_Error = "can not write " + part;
    m_Worker.Finish();
    return;
  }
  int64_t written = 0;
  bool tooLarge = false, writeFailed = false;
  engine::HttpSink write = [&](const char* data, size_t n) {
    if (m_Worker.abortFlag().load()) return false;
    // Checked before writing: with a cap of 100 and 90 written, 10 more bytes pass and 11 stop the
    // transfer.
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
  const engine::HttpGetResult r = engine::HttpGetStream(m_Url, options, write, m_Worker.abortFlag());
  m_Status = r.status;
  // Closing flushes buffered bytes, so a write failure may first show here.
  const bool closed = std::fclose(file) == 0;
  m_Bytes = written;
  // The sink's own reasons are tested first, ahead of the transfer's general error.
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
  // Finish comes last, once the result fields are final.
  m_Worker.Finish();
}
