// AudioSystem (switches): the block set of the game's audio, the part the player profile needs.
//
// The small first form of the audio root; the audio work completes it (listener, sound objects,
// music player) and takes the class over. A blocked type's sounds are muted. Main thread.
#pragma once

#include <mutex>

/// Bit set of blocked sound types.
struct ESoundBlockType {
  enum : int { None = 0, UI = 1, Game = 2, Music = 4, ExceptSound = 4, ExceptMusic = 3, All = 7 };
};

class AudioSystem {
 public:
  static AudioSystem& instance();
  static bool isInstanceExist();

  /// Clears (on) or sets (off) the UI and Game bits.
  void SetSoundOn(bool on);
  /// Clears (on) or sets (off) the Music bit.
  void SetMusicOn(bool on);
  void SetBlock(int block) { m_BlockType = block & ESoundBlockType::All; }
  /// Whether the sound type's bit is set (0 UI, 1 Game, 2 Music; others never blocked).
  bool IsBlockType(int soundType) const;

  int m_BlockType = ESoundBlockType::None;

 private:
  AudioSystem() = default;
};
