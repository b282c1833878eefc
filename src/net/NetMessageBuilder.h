// NetMessageBuilder: builds request messages and decodes reply bodies. No state of its own
// besides the source of the player id placed in request headers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "net/NetData.h"
#include "net/NetMessage.h"
#include "net/PacketHead.h"
#include "net/RawNetData.h"

class NetMessageBuilder {
 public:
  /// The single instance (created on first access under a lock).
  static NetMessageBuilder& instance();
  static bool isInstanceExist();

  /// Where request headers take the player's id from (the profile sets it; 0 until then).
  void SetPlayerIdSource(std::function<uint32_t()> source);
  uint32_t CurrentPlayerId() const;

  /// An unscrambled message: header (msgId, the player's id, 0) then `data`'s bytes; null
  /// without data.
  std::shared_ptr<NetMessage> PackageC2GNetData(uint32_t msgId, const NetData* data) const;
  /// The header read from the first 12 body bytes; null without a message or with a body of
  /// fewer than 12 bytes.
  std::shared_ptr<PacketHead> GetPacketHead(const NetMessage* netMessage) const;
  /// Reads `dstData` from the body at `headSize`; returns it, or null when `headSize` < 0, the
  /// message or record is missing, the body is empty, or the reply's fields run past the body
  /// (one error line "Reply ... runs past the received bytes"; the caller drops the reply).
  RawNetData* UnPackageToRawNetData(int headSize, const NetMessage* netMessage, RawNetData* dstData) const;
  NetData* UnPackageToNetData(int headSize, const NetMessage* netMessage, NetData* dstData) const;

 private:
  NetMessageBuilder() = default;
  std::function<uint32_t()> m_PlayerIdSource;
};
