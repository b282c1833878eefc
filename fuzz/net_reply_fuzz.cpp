// Feeds arbitrary bytes as a reply body (after the 12-byte header) to one reply reader, chosen
// at build time by SUMOROLL_REPLY. Checks: no crash and no read beyond the body; a reader that
// succeeds reports a consumed size inside the body, and its record written back out reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "net/NetMessageBuilder.h"
#include "net/messages/AdServiceMessages.h"
#include "net/messages/GameServiceMessages.h"

#ifndef SUMOROLL_REPLY
#error "SUMOROLL_REPLY names the reply record to fuzz"
#endif

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetSink([](const engine::LogLine&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so reading one byte too far is an AddressSanitizer report.
  std::vector<uint8_t> body(data, data + size);
  SUMOROLL_REPLY reply;
  const int read = reply.SetBytes(RawNetData::Bytes(body.data(), body.size()), 0);
  Check(read == RawNetData::kReadFailed || (read >= 0 && static_cast<size_t>(read) <= size));
  if (read >= 0) {
    const std::vector<uint8_t> again = reply.GetBytes();
    SUMOROLL_REPLY copy;
    Check(copy.SetBytes(RawNetData::Bytes(again.data(), again.size()), 0) == static_cast<int>(again.size()));
  }
  // The same body behind a header, through the builder as the service clients call it.
  std::vector<uint8_t> framed(12, 0);
  framed.insert(framed.end(), body.begin(), body.end());
  NetMessage msg(std::move(framed));
  SUMOROLL_REPLY viaBuilder;
  const bool ok = NetMessageBuilder::instance().UnPackageToRawNetData(PacketHead::GetSize(), &msg, &viaBuilder) != nullptr;
  Check(ok == (read >= 0));
  return 0;
}
