#include "service/KXGame.h"

#include "data/CharacterConfigMgr.h"
#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"

uint64_t KXGame::m_SwitchValueBools = 0;
int KXGame::m_UploadRequests = 0;
int KXGame::m_ForcedUploadRequests = 0;
engine::Subscription KXGame::s_ProfileStatus;

namespace {
void RegisterReset() {
  engine::ResetRegistry::Register("KXGame", [] { KXGame::Reset(); });
}
}  // namespace

void KXGame::DoInit() {
  RegisterReset();
  s_ProfileStatus = PlayerMgr::StatusChanged().Subscribe([] { BeginUploadPlayerStatus(false); });
}

bool KXGame::GetSwitchBool(ESwitchValueType t) {
  const int bit = static_cast<int>(t) - 1;
  if (bit < 0 || bit >= 64) return false;
  return (m_SwitchValueBools >> bit) & 1u;
}

void KXGame::SetSwitchValueBools(uint64_t bools) {
  RegisterReset();
  m_SwitchValueBools = bools;
  CharacterConfigMgr::SetVideosOffered(GetSwitchBool(ESwitchValueType::SHOW_REWARED_AD_BUTTON));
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
  s_ProfileStatus.Reset();
  CharacterConfigMgr::SetVideosOffered(false);
}
