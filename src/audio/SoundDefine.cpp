/*
 * Maps a sound type to its folder, display name and block bit, with a fallback for values outside
 * the enumeration.
 */
#include "audio/SoundDefine.h"

// Indexed by the value of ESoundType, so the order must follow the enumeration.
const std::array<std::string, SoundDefine::TYPE_COUNT> SoundDefine::RES_PATH = {"Audio/UI/", "Audio/Game/",
                                                                                "Audio/Music/"};

std::string SoundDefine::TypeName(ESoundType type) {
  switch (type) {
    case ESoundType::UI: return "UI";
    case ESoundType::Game: return "Game";
    case ESoundType::Music: return "Music";
  }
  return std::to_string(static_cast<int>(type));
}

int SoundDefine::BlockBit(ESoundType type) {
  const int t = static_cast<int>(type);
  // Shifts 1 by the type's value: Music is 2, giving 1 << 2 = 4.
  return t >= 0 && t < TYPE_COUNT ? (1 << t) : 0;
}

std::string SoundDefine::ResPath(ESoundType type, const std::string& name) {
  const int t = static_cast<int>(type);
  return (t >= 0 && t < TYPE_COUNT ? RES_PATH[static_cast<size_t>(t)] : std::string()) + name;
}
