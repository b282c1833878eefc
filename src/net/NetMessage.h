// NetMessage: one message body and its frame.
//
// Frame: a 4-byte big-endian signed total length (4 + body length), then the body. The body
// (12-byte PacketHead, then the message's fields, little-endian) travels scrambled: each byte is
// XORed with a mask chosen by its position p from the first body byte — the low 8 bits of p at
// odd positions, the build setting "net.scramble_byte" at even ones. Packing runs on the sending
// (main) thread; unpacking on the I/O thread, after which the message belongs to the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NetMessage {
 public:
  static constexpr int HEAD_SIZE = 4;
  /// The scramble byte used when the build settings give none (the shipped settings file holds
  /// the same value).
  static constexpr int kDefaultScrambleByte = 0x6B;

  NetMessage() = default;
  /// A message with this (unscrambled) body.
  explicit NetMessage(std::vector<uint8_t> body) : mBackData(std::move(body)) {}
  NetMessage(const NetMessage&) = default;
  NetMessage& operator=(const NetMessage&) = default;

  std::optional<std::vector<uint8_t>> mBackData;  // the body; absent for a frame of length ≤ 4
  std::string mSender;                             // unused
  bool mEncrypt = false;                           // mBackData is scrambled

  int pBackDataSize() const { return mBackData ? static_cast<int>(mBackData->size()) : 0; }
  int pTotalMessageSize() const { return pBackDataSize() + HEAD_SIZE; }

  /// Scrambles the body in place; false (nothing done) when absent or already scrambled.
  bool Encode();
  /// Unscrambles the body in place; false when absent or not scrambled.
  bool Decode();
  /// The frame bytes to send (scrambles the body first; packing twice sends the same bytes).
  std::vector<uint8_t> PackMessage();

  /// The first complete message in `data` from `beginIndex`, where `maxSize` counts the valid
  /// bytes from offset 0 and `dataSize` is the buffer's size. Null when fewer than 4 length bytes
  /// are there, when `maxSize` exceeds the buffer ("Can't Unpack because overflow."), when the
  /// length field is ≤ 0 ("totalDataSize <= 0 , totalDataSize=" + value) or when the frame is not
  /// complete yet. The result is unscrambled.
  static std::shared_ptr<NetMessage> UnPackMessage(const uint8_t* data, size_t dataSize,
                                                   int beginIndex, int maxSize);
  static std::shared_ptr<NetMessage> UnPackMessage(const std::vector<uint8_t>& data, int beginIndex,
                                                   int maxSize) {
    return UnPackMessage(data.data(), data.size(), beginIndex, maxSize);
  }
  /// The frame's length field at `beginIndex` (big-endian), when 4 bytes are there.
  static std::optional<int32_t> PeekTotalSize(const uint8_t* data, int beginIndex, int maxSize);

  /// XORs `size` bytes in place with the position mask (positions counted from 0 at data[0]).
  static void Scramble(uint8_t* data, size_t size, uint8_t evenByte);

  /// The even-position mask byte: the setting "net.scramble_byte" (read once, on first use —
  /// the connection manager reads it on the main thread at start-up), or the value given here.
  static uint8_t ScrambleByte();
  static void SetScrambleByte(int value);
};

using NetMessagePtr = std::shared_ptr<NetMessage>;
