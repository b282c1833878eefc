// Feeds arbitrary bytes to the request records' field walk (reading), the way the development
// game service decodes what clients send. The first byte picks the record. Checks: no crash and
// no read beyond the data; a record that reads consumes at most the given bytes and, written
// back out, reads again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "net/PacketHead.h"
#include "net/messages/AdServiceMessages.h"
#include "net/messages/GameServiceMessages.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}

template <class T>
void Run(const std::vector<uint8_t>& bytes) {
  T record;
  if (!record.SetBytes(bytes)) return;
  Check(record.lastReadSize() <= bytes.size());
  const std::vector<uint8_t> written = record.GetBytes();
  T again;
  Check(again.SetBytes(written));
  Check(again.GetBytes() == written);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Debug::SetSink([](const engine::LogLine&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<uint8_t> bytes(data + 1, data + size);
  switch (data[0] % 8) {
    case 0: Run<C2G_UploadPlayerStatus>(bytes); break;
    case 1: Run<C2Dir_GetServerAddr>(bytes); break;
    case 2: Run<C2G_GetSwitchValue>(bytes); break;
    case 3: Run<C2A_GetServerAddr>(bytes); break;
    case 4: Run<C2A_GetAds>(bytes); break;
    case 5: Run<C2A_UploadAdsStatus>(bytes); break;
    case 6: Run<C2Dir_GetAdsId>(bytes); break;
    default: Run<PacketHead>(bytes); break;
  }
  return 0;
}
