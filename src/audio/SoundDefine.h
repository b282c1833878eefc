// Sound types, the block set and the resource folder of each type.
#pragma once

#include <array>
#include <string>

/// Kind of a sound; the value is the index of its list and of its resource folder.
enum class ESoundType : int { UI = 0, Game = 1, Music = 2 };

/// Bit set of muted ("blocked") sound types.
enum class ESoundBlockType : int {
  None = 0,
  UI = 1,
  Game = 2,
  Music = 4,
  ExceptSound = 4,
  ExceptMusic = 3,
  All = 7,
};

inline ESoundBlockType operator|(ESoundBlockType a, ESoundBlockType b) {
  return static_cast<ESoundBlockType>(static_cast<int>(a) | static_cast<int>(b));
}

struct SoundDefine {
  /// Number of sound types (members of ESoundType).
  static constexpr int TYPE_COUNT = 3;
  /// Resource folder per type; a sound's path is the folder followed by its name.
  static const std::array<std::string, TYPE_COUNT> RES_PATH;

  /// "UI", "Game", "Music", or the number for a value outside the enumeration.
  static std::string TypeName(ESoundType type);
  /// The block bit of a type (1, 2, 4), or 0 for a value outside 0..2 (never blocked).
  static int BlockBit(ESoundType type);
  /// "Audio/Game/" + name for a Game sound; "" + name for a type outside the enumeration.
  static std::string ResPath(ESoundType type, const std::string& name);
};
