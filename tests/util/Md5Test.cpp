/*
 * Checks Md5 against known digests, against itself when a message arrives in pieces, and against
 * OpenSSL where SUMOROLL_TEST_OPENSSL is defined. Md5::Of digests a whole message in one call,
 * while an Md5 object takes repeated Update calls until Final returns the digest and readies it
 * for the next message. Bytes turns texts into input and Hex turns digests into comparable text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "util/Md5.h"

#ifdef SUMOROLL_TEST_OPENSSL
#include <openssl/evp.h>
#endif

namespace {

std::string Hex(const Md5::Digest& d) {
  std::string out;
  // Two digits and the NUL that snprintf adds.
  char buf[3];
  for (uint8_t b : d) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

// The view does not own its bytes, so the string must outlive it; a temporary lasts just to the
// end of the calling statement.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The test suite of RFC 1321, plus lengths around the 55/56/64-byte padding edges.
TEST(Md5, KnownVectors) {
  // Padding adds one marker byte and 8 length bytes: 55 + 1 + 8 fills one 64-byte block exactly,
  // while 56 spills into a second.
  const struct {
    std::string text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Md5::Of(Bytes(c.text))), c.digest) << c.text.size() << " bytes";
}

TEST(Md5, PiecesGiveTheSameDigestAsOneFeed) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  const Md5::Digest whole = Md5::Of(Bytes(text));
  // The sizes lie below, on and above the 64-byte block, so input is carried over between updates
  // in different ways. The last piece may be shorter: 999 leaves one byte.
  for (size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 127u, 999u}) {
    Md5 md5;
    for (size_t at = 0; at < text.size(); at += piece) {
      md5.Update(Bytes(text.substr(at, piece)));
    }
    EXPECT_EQ(md5.Final(), whole) << "pieces of " << piece;
  }
  // Final starts over: the same object digests the next message on its own.
  Md5 md5;
  // Any byte or length left over from this message would change the digest of "abc" below.
  md5.Update(Bytes("garbage"));
  (void)md5.Final();
  md5.Update(Bytes("abc"));
  EXPECT_EQ(Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, MillionA) {
  Md5 md5;
  const std::string block(1000, 'a');
  // 1000 is 15 blocks and 40 bytes, so most updates begin inside a block.
  for (int i = 0; i < 1000; ++i) md5.Update(Bytes(block));
  EXPECT_EQ(Hex(md5.Final()), "7707d6ae4e027c70eea2a935c2296f21");
}

#ifdef SUMOROLL_TEST_OPENSSL
// Where the desktop has OpenSSL, random messages of every length up to a few blocks agree.
TEST(Md5, AgreesWithOpenSsl) {
  // A fixed seed lets a failing length be reproduced.
  std::mt19937 rng(1234);
  for (size_t n = 0; n < 300; ++n) {
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    Md5::Digest theirs{};
    unsigned int length = 0;
    ASSERT_EQ(EVP_Digest(bytes.data(), bytes.size(), theirs.data(), &length, EVP_md5(), nullptr), 1);
    ASSERT_EQ(length, 16u);
    EXPECT_EQ(Md5::Of(bytes), theirs) << n << " bytes";
  }
}
#endif

}  // namespace
