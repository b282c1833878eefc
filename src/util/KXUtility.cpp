/*
 * Turns bytes into hexadecimal MD5 text and evaluates a spline. The digest functions hash with
 * Md5::Of and write the result with Hex; general hashes come out in lower case, the certificate
 * hash in upper case. Both CatmullRomPoint overloads forward to one template.
 */
#include "util/KXUtility.h"

#include "engine/platform/PhoneBridge.h"
#include "util/Md5.h"

namespace {

// The high nibble goes first: byte 0x3A becomes "3a", or "3A" when `upper`.
std::string Hex(const Md5::Digest& digest, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(digest.size() * 2);
  for (uint8_t b : digest) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

}  // namespace

std::string KXUtility::GetMD5Hash(std::span<const uint8_t> bytes) { return Hex(Md5::Of(bytes), false); }

std::string KXUtility::GetMD5Hash(std::string_view text) {
  return GetMD5Hash(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string KXUtility::GetAndroidPkgSignatureMD5Hash() {
  const std::vector<uint8_t> signature = engine::PhoneBridge::Current().FirstSignatureBytes();
  return GetAndroidPkgSignatureMD5Hash(signature);
}

std::string KXUtility::GetAndroidPkgSignatureMD5Hash(std::span<const uint8_t> signatureBytes) {
  // No bytes give an empty string and not the MD5 of empty input, so an unsigned app can't be
  // taken for one with a digest.
  if (signatureBytes.empty()) return {};
  return Hex(Md5::Of(signatureBytes), true);
}

namespace {

template <class V>
V CatmullRom(const V& p0, const V& p1, const V& p2, const V& p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  // At t = 0 only 0.5 * 2 * p1 is left, which is p1. At t = 1 the p0, p1 and p3 terms cancel and
  // 0.5 * 2 * p2 remains, so neighbouring segments meet.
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
