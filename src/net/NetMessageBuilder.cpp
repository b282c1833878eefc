/*
 * Turns records into messages, and received messages back into a header and a record. Packing puts
 * a PacketHead in front of the record's bytes; unpacking skips the headSize bytes the caller names
 * and fills the caller's own object. None of these calls looks at mEncrypt, so a body must already
 * be unscrambled when it is unpacked. The shared instance is created on first access under a mutex
 * and dropped by a registered reset.
 */
#include "net/NetMessageBuilder.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using engine::Debug;

namespace {
std::mutex s_mSyncRoot;
std::unique_ptr<NetMessageBuilder>& Slot() {
  static std::unique_ptr<NetMessageBuilder> s_Instance;
  return s_Instance;
}
[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("NetMessageBuilder", [] {
    std::lock_guard<std::mutex> lock(s_mSyncRoot);
    Slot().reset();
  });
  return true;
}();
}  // namespace

NetMessageBuilder& NetMessageBuilder::instance() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  if (!Slot()) Slot().reset(new NetMessageBuilder());
  return *Slot();
}

bool NetMessageBuilder::isInstanceExist() {
  std::lock_guard<std::mutex> lock(s_mSyncRoot);
  return Slot() != nullptr;
}

void NetMessageBuilder::SetPlayerIdSource(std::function<uint32_t()> source) {
  m_PlayerIdSource = std::move(source);
}

uint32_t NetMessageBuilder::CurrentPlayerId() const {
  return m_PlayerIdSource ? m_PlayerIdSource() : 0;
}

std::shared_ptr<NetMessage> NetMessageBuilder::PackageC2GNetData(uint32_t msgId, const NetData* data) const {
  if (!data) return nullptr;
  PacketHead head;
  head.mMsgId = msgId;
  // Asked afresh for each message, so a changed player id shows in the next header; it is 0 while
  // no source is set.
  head.mPlayerId = CurrentPlayerId();
  head.mResultCode = 0;
  std::vector<uint8_t> body;
  head.GetBytes(body);
  // GetBytes appends, so the header has to be written first: a 12-byte header and an 8-byte record
  // give a body of 20 bytes.
  data->GetBytes(body);
  return std::make_shared<NetMessage>(std::move(body));
}

std::shared_ptr<PacketHead> NetMessageBuilder::GetPacketHead(const NetMessage* netMessage) const {
  if (!netMessage || !netMessage->mBackData || netMessage->mBackData->empty()) return nullptr;
  // An absent or empty body has already returned null without a log line; one of 1 to kSize - 1
  // bytes gets the warning.
  if (netMessage->mBackData->size() < static_cast<size_t>(PacketHead::kSize)) {
    Debug::LogWarning("NetMessageBuilder", "message body of " + std::to_string(netMessage->mBackData->size()) +
                                               " bytes is shorter than its header");
    return nullptr;
  }
  auto head = std::make_shared<PacketHead>();
  head->SetBytes(netMessage->mBackData->data(), static_cast<size_t>(PacketHead::kSize));
  return head;
}

RawNetData* NetMessageBuilder::UnPackageToRawNetData(int headSize, const NetMessage* netMessage,
                                                     RawNetData* dstData) const {
  if (headSize < 0 || !netMessage || !dstData || !netMessage->mBackData || netMessage->mBackData->empty()) {
    return nullptr;
  }
  const auto& body = *netMessage->mBackData;
  if (dstData->SetBytes(RawNetData::Bytes(body), headSize) == RawNetData::kReadFailed) {
    Debug::LogError("NetMessageBuilder", "Reply " + NetTypeName(typeid(*dstData)) + " runs past the received " +
                                             std::to_string(body.size()) + " bytes; dropped");
    return nullptr;
  }
  return dstData;
}

NetData* NetMessageBuilder::UnPackageToNetData(int headSize, const NetMessage* netMessage, NetData* dstData) const {
  if (headSize < 0 || !netMessage || !dstData || !netMessage->mBackData || netMessage->mBackData->empty()) {
    return nullptr;
  }
  const auto& body = *netMessage->mBackData;
  // A failed read has logged its own error and may leave dstData partly filled, so callers must go
  // by the returned pointer.
  if (!dstData->SetBytes(body.data(), body.size(), headSize)) return nullptr;
  return dstData;
}
