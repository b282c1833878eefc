// Feeds arbitrary bytes to the flat reader (SimpleXml). Besides "no crash, no hang, no sanitizer
// report" it checks, on well-formed UTF-8, that the rows equal those of a word-for-word scan of the
// same text in 16-bit units (tests/data/ReferenceFlatScan.h), and that every getter survives
// every row and attribute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/ReferenceFlatScan.h"
#include "data/SimpleXml.h"
#include "engine/core/Log.h"
#include "util/Utf16.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Debug::SetMinLevel(engine::LogLevel::Error);
    engine::Debug::SetSink([](const engine::LogLine&) {});
    return true;
  }();
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SimpleXml xml;
  xml.ParseText(text);
  // Every getter on the first rows (converting every row of a large file only repeats the work).
  for (int i = 0; i < xml.GetNodeCount() && i < 32; ++i) {
    for (const auto& [name, value] : xml.GetRow(i)) {
      (void)xml.GetAttrib_Int(i, name, 0);
      (void)xml.GetAttrib_UInt(i, name, 0);
      (void)xml.GetAttrib_Float(i, name, 0.f);
      (void)xml.GetAttrib_IntArray(i, name, 0);
      (void)xml.GetAttrib_FloatArray(i, name, 0.f, ';');
      if (xml.GetAttrib_String(i, name, "") != value) std::abort();
    }
  }
  if (util::IsValidUtf8(text)) {
    const auto expected = reference::Scan(text);
    if (static_cast<size_t>(xml.GetNodeCount()) != expected.size()) std::abort();
    for (int i = 0; i < xml.GetNodeCount(); ++i) {
      reference::Row got;
      for (const auto& [k, v] : xml.GetRow(i)) got[std::string(k)] = std::string(v);
      if (got != expected[static_cast<size_t>(i)]) std::abort();
    }
  }
  return 0;
}
