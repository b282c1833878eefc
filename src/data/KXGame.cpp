/*
 * Keeps the switches as bits of one 64-bit word and counts requests to upload the player status;
 * BeginUploadPlayerStatus only counts them.
 */
#include "data/KXGame.h"

#include "engine/core/Engine.h"

uint64_t KXGame::m_SwitchValueBools = 0;
int KXGame::m_UploadRequests = 0;
int KXGame::m_ForcedUploadRequests = 0;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("KXGame", [] { KXGame::Reset(); });
}
}  // namespace

bool KXGame::GetSwitchBool(ESwitchValueType t) {
  // Values count from 1: 1 reads bit 0 and 64 reads bit 63. Zero and values above 64 give false,
  // since shifting by 64 or more is undefined.
  const int bit = static_cast<int>(t) - 1;
  if (bit < 0 || bit >= 64) return false;
  return (m_SwitchValueBools >> bit) & 1u;
}

void KXGame::SetSwitchValueBools(uint64_t bools) {
  RegisterReset();
  m_SwitchValueBools = bools;
}

void KXGame::BeginUploadPlayerStatus(bool force) {
  RegisterReset();
  ++m_UploadRequests;
  if (force) ++m_ForcedUploadRequests;
}

void KXGame::Reset() {
  m_SwitchValueBools = 0;
  m_UploadRequests = 0;
  m_ForcedUploadRequests = 0;
}
