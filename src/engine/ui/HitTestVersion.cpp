/*
 * Holds two process-wide change counts, targets and poses, which start at 1 and only go up.
 */
#include "engine/ui/HitTestVersion.h"

namespace engine {

namespace {
uint64_t g_Targets = 1, g_Poses = 1;
}  // namespace

uint64_t HitTestVersion::Targets() { return g_Targets; }
void HitTestVersion::Bump() { ++g_Targets; }
uint64_t HitTestVersion::Poses() { return g_Poses; }
void HitTestVersion::BumpPose() { ++g_Poses; }

}  // namespace engine
