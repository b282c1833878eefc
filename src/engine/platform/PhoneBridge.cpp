/*
 * Keeps the process-wide pointer to the installed bridge and supplies the desktop's answers while
 * it is null. DeviceModel tries the product name file first and uname second, passing either text
 * through CleanModelName.
 */
#include "engine/platform/PhoneBridge.h"

#include <sys/utsname.h>

#include <fstream>

#include "engine/core/Engine.h"

namespace engine {
namespace {
PhoneBridge* g_Current = nullptr;

// Keeps printable ASCII, folds runs of white space, trims, and caps the length.
std::string CleanModelName(const std::string& raw) {
  std::string out;
  bool space = false;
  for (char c : raw) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == ' ' || u == '\t' || u == '\n' || u == '\r') {
      // A blank is only remembered here and written before the next kept character, so runs shrink
      // to one space and both ends are trimmed: "  A \t B\n" becomes "A B".
      space = !out.empty();
      continue;
    }
    if (u < 0x21 || u > 0x7E) continue;
    if (space) out.push_back(' ');
    space = false;
    out.push_back(c);
    if (out.size() >= 96) break;
  }
  return out;
}
}  // namespace

PhoneBridge::~PhoneBridge() = default;

PhoneBridge& PhoneBridge::Current() {
  static DesktopPhoneBridge desktop;
  return g_Current ? *g_Current : desktop;
}

void PhoneBridge::SetCurrent(PhoneBridge* bridge) {
  g_Current = bridge;
  ResetRegistry::Register("PhoneBridge", [] { g_Current = nullptr; });
}

std::vector<std::string> DesktopPhoneBridge::InstalledPackages() const { return {}; }

std::vector<uint8_t> DesktopPhoneBridge::FirstSignatureBytes() const { return {}; }

std::string DesktopPhoneBridge::DeviceModel() const {
  std::ifstream in(m_ProductNameFile, std::ios::binary);
  if (in) {
    std::string raw(256, '\0');
    in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
    // A file shorter than 256 bytes puts the stream in a failed state although data arrived, so
    // gcount() decides how much is kept.
    raw.resize(static_cast<size_t>(in.gcount()));
    std::string name = CleanModelName(raw);
    // A file holding nothing but blanks or unprintable bytes counts as no answer and falls through
    // to uname.
    if (!name.empty()) return name;
  }
  struct utsname u {};
  if (::uname(&u) == 0) return CleanModelName(std::string(u.sysname) + " " + u.machine);
  return "";
}

}  // namespace engine
