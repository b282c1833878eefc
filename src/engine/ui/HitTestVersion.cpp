#include "engine/ui/HitTestVersion.h"

namespace engine {

namespace {
uint64_t g_HitTestVersion = 1;
}  // namespace

uint64_t HitTestVersion::Current() { return g_HitTestVersion; }
void HitTestVersion::Bump() { ++g_HitTestVersion; }

}  // namespace engine
