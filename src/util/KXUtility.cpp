#include "util/KXUtility.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/platform/PhoneBridge.h"

namespace {

constexpr const char* kTag = "KXUtility";

std::string OpenSslCause(const char* step) {
  std::string cause = step;
  if (const unsigned long code = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    cause += ": ";
    cause += buf;
  }
  ERR_clear_error();
  return cause;
}

std::string Hex(const unsigned char* bytes, unsigned int n, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned int i = 0; i < n; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0xF]);
  }
  return out;
}

// The raw digest, or "" with the failure logged.
bool Md5(std::span<const uint8_t> bytes, unsigned char (&digest)[EVP_MAX_MD_SIZE], unsigned int& length) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  const char* failed = nullptr;
  if (!ctx) {
    failed = "EVP_MD_CTX_new";
  } else if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) {
    failed = "EVP_DigestInit_ex(MD5)";
  } else if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) {
    failed = "EVP_DigestUpdate";
  } else if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    failed = "EVP_DigestFinal_ex";
  }
  if (failed) {
    engine::Debug::LogError(kTag, "GetMD5Hash() fail,error:" + OpenSslCause(failed));
    return false;
  }
  return true;
}

}  // namespace

std::string KXUtility::GetMD5Hash(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!Md5(bytes, digest, length)) return {};
  return Hex(digest, length, false);
}

std::string KXUtility::GetMD5Hash(std::string_view text) {
  return GetMD5Hash(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string KXUtility::GetAndroidPkgSignatureMD5Hash() {
  const std::vector<uint8_t> signature = engine::PhoneBridge::Current().FirstSignatureBytes();
  return GetAndroidPkgSignatureMD5Hash(signature);
}

std::string KXUtility::GetAndroidPkgSignatureMD5Hash(std::span<const uint8_t> signatureBytes) {
  if (signatureBytes.empty()) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!Md5(signatureBytes, digest, length)) return {};
  return Hex(digest, length, true);
}

namespace {

template <class V>
V CatmullRom(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.f * p1 + (p2 - p0) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t2 +
                 (3.f * p1 - p0 - 3.f * p2 + p3) * t3);
}

}  // namespace

engine::Vector2 KXUtility::CatmullRomPoint(const engine::Vector2& p0, const engine::Vector2& p1,
                                           const engine::Vector2& p2, const engine::Vector2& p3, float t) {
  return CatmullRom(p0, p1, p2, p3, t);
}

engine::Vector3 KXUtility::CatmullRomPoint(const engine::Vector3& p0, const engine::Vector3& p1,
                                           const engine::Vector3& p2, const engine::Vector3& p3, float t) {
  return CatmullRom(p0, p1, p2, p3, t);
}
