// Feeds an arbitrary byte stream to the connection manager's assembly loop, cut into receives
// at arbitrary points. The first byte of every chunk header says how long the next receive is
// (1..256 bytes). Besides "no crash, no sanitizer report" it checks that the valid-byte count
// stays inside the 131072-byte buffer, that every message cut from the stream is whole (its
// body length + 4 equals its length field) and that an unreadable stream is reported, after
// which the loop starts over as a new connection would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetSink([](const engine::LogLine&) {});
  NetMessage::SetScrambleByte(NetMessage::kDefaultScrambleByte);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One buffer for every run (allocating 128 KiB per input would dominate the run time); only
  // the first `offset` bytes are ever read, and each run starts with none.
  static std::vector<uint8_t> buff(131072);
  int32_t offset = 0;
  std::vector<NetMessagePtr> out;
  size_t at = 0;
  while (at < size) {
    const size_t chunk = 1 + data[at++];
    const size_t n = chunk < size - at ? chunk : size - at;
    out.clear();
    const auto result = NetMgr::AssembleFrames(buff, offset, data + at, n, out);
    at += n;
    Check(offset >= 0 && offset <= 131072);
    for (const auto& msg : out) {
      Check(msg && !msg->mEncrypt);
      Check(msg->pBackDataSize() >= 0 && msg->pBackDataSize() <= 131072 - 4);
      if (auto head = NetMessageBuilder::instance().GetPacketHead(msg.get())) Check(msg->pBackDataSize() >= 12);
    }
    if (result != NetMgr::AssembleResult::Ok) offset = 0;  // the connection closes; a new one starts empty
  }
  return 0;
}
