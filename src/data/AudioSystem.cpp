/*
 * Holds the single set of block bits and creates it on first use. The switches change only their
 * own bits, and IsBlockType reads them back by sound type.
 */
#include "data/AudioSystem.h"

#include <memory>

#include "engine/core/Engine.h"

namespace {
std::mutex mSyncRoot;
std::unique_ptr<AudioSystem> s_Instance;
}  // namespace

AudioSystem& AudioSystem::instance() {
  if (!s_Instance) {
    std::lock_guard<std::mutex> lock(mSyncRoot);
    if (!s_Instance) {
      s_Instance.reset(new AudioSystem());
      engine::ResetRegistry::Register("AudioSystem", [] { s_Instance.reset(); });
    }
  }
  return *s_Instance;
}

bool AudioSystem::isInstanceExist() { return s_Instance != nullptr; }

void AudioSystem::SetSoundOn(bool on) {
  // Works on bits 1 and 2 together and leaves Music alone: from 7, switching on gives 4; from 4,
  // switching off gives 7.
  if (on) {
    m_BlockType &= ~(ESoundBlockType::UI | ESoundBlockType::Game);
  } else {
    m_BlockType |= (ESoundBlockType::UI | ESoundBlockType::Game);
  }
}

void AudioSystem::SetMusicOn(bool on) {
  if (on) {
    m_BlockType &= ~ESoundBlockType::Music;
  } else {
    m_BlockType |= ESoundBlockType::Music;
  }
}

bool AudioSystem::IsBlockType(int soundType) const {
  switch (soundType) {
    case 0: return (m_BlockType & ESoundBlockType::UI) != 0;
    case 1: return (m_BlockType & ESoundBlockType::Game) != 0;
    case 2: return (m_BlockType & ESoundBlockType::Music) != 0;
    // An unknown type counts as not blocked.
    default: return false;
  }
}
