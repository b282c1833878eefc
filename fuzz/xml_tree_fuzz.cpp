// Feeds arbitrary bytes to the tree reader and walks the result with the cursor. Input: the first
// byte gives the number n of navigation steps, the next n bytes choose them, the rest is the
// document. Every step must leave the cursor on nodes of the tree (the sanitizers see a stale
// link), a failed walk must leave the position unchanged, and every getter must survive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/ConfigXml.h"
#include "engine/core/Log.h"

namespace {

const std::string kNames[] = {"", "a", "b", "Strings", "string", "r", "_text"};

void Touch(ConfigXml& x) {
  (void)x.GetNodeName();
  (void)x.GetChildNodeName();
  (void)x.GetData();
  (void)x.GetChildData();
  (void)x.GetAttrib_Int("id");
  (void)x.GetChildAttrib_Float("id", 1.f);
  (void)x.GetParentAttrib_Vector3("v");
  (void)x.GetAttrib_IntArray("id");
  (void)x.GetData_Quaternion();
  (void)x.GetRootAttrib("id");
  if (CGXMLNode* c = x.curNode()) {
    if (c->GetNode()) (void)c->GetNode()->GetObject("a>0>_text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Debug::SetSink([](const engine::LogLine&) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const size_t steps = std::min<size_t>(data[0], size - 1);
  const uint8_t* script = data + 1;
  const std::string_view doc(reinterpret_cast<const char*>(data + 1 + steps), size - 1 - steps);

  ConfigXml x;
  x.OpenText(doc);
  Touch(x);
  for (size_t i = 0; i < steps; ++i) {
    const uint8_t op = script[i];
    const std::string& name = kNames[(op >> 4) % std::size(kNames)];
    CGXMLNode* const p = x.curParentNode();
    CGXMLNode* const c = x.curNode();
    CGXMLNode* const k = x.curChildNode();
    bool moved = true;
    switch (op & 15) {
      case 0: moved = x.FindNode(name); break;
      case 1: moved = x.FindChildNode(name); break;
      case 2: moved = x.IntoNode(); break;
      case 3: moved = x.OutNode(); break;
      case 4: x.ResetPos(); break;
      case 5: x.ResetCurPos(); break;
      case 6: x.ResetChildPos(); break;
      case 7: moved = x.ResetCPFindNode(name); break;
      case 8: moved = x.FindAndEnterNode(name); break;
      default: break;
    }
    // A walk that finds nothing stays where it was (FindChildNode may first step onto a node).
    const int o = op & 15;
    if (!moved && (o == 0 || o == 2 || o == 3)) {
      if (x.curParentNode() != p || x.curNode() != c || x.curChildNode() != k) std::abort();
    }
    Touch(x);
  }
  return 0;
}
