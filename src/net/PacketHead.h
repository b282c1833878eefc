// PacketHead: the 12-byte header at the front of every message body.
#pragma once

#include <cstdint>

#include "net/NetData.h"

class PacketHead : public NetData {
 public:
  uint32_t mMsgId = 0;      // message id
  uint32_t mPlayerId = 0;   // the player's id (requests) / the id the server chose (replies)
  int32_t mResultCode = 0;  // meaning depends on the message

  static constexpr int kSize = 12;
  /// The header's byte size: 12.
  static int GetSize() { return kSize; }

  void Fields(NetFieldWalk& w) override {
    w.Field("mMsgId", mMsgId);
    w.Field("mPlayerId", mPlayerId);
    w.Field("mResultCode", mResultCode);
  }
};
