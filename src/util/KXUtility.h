// KXUtility: common functions the game service report relies on: MD5 digests in hexadecimal,
// the MD5 of the app's signing certificate, and Catmull-Rom spline points.
//
// MD5 is our own (util/Md5.h), so every build has it and a digest can not fail. Any thread,
// except the signature hash, which asks the phone bridge and is main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

class KXUtility {
 public:
  /// The MD5 digest as 32 lower-case hexadecimal digits.
  static std::string GetMD5Hash(std::span<const uint8_t> bytes);
  /// The digest of the text's UTF-8 bytes.
  static std::string GetMD5Hash(std::string_view text);

  /// The upper-case MD5 digest of the running app's first signing certificate, read through the
  /// phone bridge; "" when the app is unsigned (always so on the desktop).
  static std::string GetAndroidPkgSignatureMD5Hash();
  /// The same for certificate bytes the caller already has.
  static std::string GetAndroidPkgSignatureMD5Hash(std::span<const uint8_t> signatureBytes);

  /// Uniform Catmull-Rom point between p1 (t = 0) and p2 (t = 1).
  static engine::Vector2 CatmullRomPoint(const engine::Vector2& p0, const engine::Vector2& p1,
                                         const engine::Vector2& p2, const engine::Vector2& p3, float t);
  static engine::Vector3 CatmullRomPoint(const engine::Vector3& p0, const engine::Vector3& p1,
                                         const engine::Vector3& p2, const engine::Vector3& p3, float t);
};
