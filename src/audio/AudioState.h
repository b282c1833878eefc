// AudioState: what the sound-effect manager and the background music read from the audio root:
// the listener object their sources hang under, the base volumes and the block set of muted
// sound types. AudioSystem owns it and changes it; Sound and BGMusic only read it, so neither
// needs the root itself. Main thread only.
#pragma once

#include "audio/SoundDefine.h"
#include "engine/core/GameObject.h"

struct AudioState {
  engine::Ref<engine::GameObject> listenerObject;
  float musicVolume = 1.f;
  float soundVolume = 1.f;
  ESoundBlockType blockType = ESoundBlockType::None;

  /// Whether the type's bit is set (never for a type outside 0..2).
  bool IsBlockType(ESoundType type) const {
    return (static_cast<int>(blockType) & SoundDefine::BlockBit(type)) != 0;
  }
};
