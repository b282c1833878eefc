/*
 * Holds one process-wide layout change count, starting at 1 and only rising.
 */
#include "engine/ui/LayoutVersion.h"

namespace engine {

namespace {
uint64_t g_LayoutVersion = 1;
}  // namespace

uint64_t LayoutVersion::Current() { return g_LayoutVersion; }
void LayoutVersion::Bump() { ++g_LayoutVersion; }

}  // namespace engine
