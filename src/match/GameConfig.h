// GameConfig: small match services used all over the game — delayed calls that can be
// cancelled by id, sprites by name with a cache, localised texts, game sounds (2D or placed in
// the world), the looping buff sound, and four tuning constants of the match.
// A component on the persistent object "[GameConfig]", made by GameConfig::Init; its delayed
// calls keep running across scene changes.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

/// A sprite of the game's atlas, by name. The renderer draws it from the file it names.
struct Sprite {
  std::string name;
  std::string path;  // resource path (AssetKind::Sprite)
};

/// The sprites the game asks for by name: every file under `folder` in the sprite assets.
struct SpriteAtlas {
  std::string folder = "Atlas";
  /// The sprite, or null when the atlas has none of that name.
  const Sprite* GetSprite(const std::string& name);

 private:
  std::map<std::string, Sprite> m_Loaded;
};

class GameConfig : public engine::Component {
 public:
  using OnDelayDo = std::function<void()>;

  static GameConfig* instance;
  static constexpr float BIGGER_SIZE_ADD = 1.15f;
  static constexpr float BIGGER_MASS_ADD = 1.3f;
  static constexpr float PROP_NORMAL_COUNT_SCALE = 0.25f;
  static constexpr float COLLISION_TIME_COUNT_KILL = 5.f;

  /// Creates "[GameConfig]" (once) and keeps it across scene changes.
  static void Init();

  /// Calls `cb` after `delay` scaled seconds (after one frame when `delay` <= 0). Returns the
  /// call's id (1, 2, ... never reused in a run).
  int DelayDo(float delay, OnDelayDo cb);
  /// Calls `cb` after `delayFrameCnt` frames (at least one).
  int DelayDo(int delayFrameCnt, OnDelayDo cb);
  /// Cancels a pending call; false when no call with that id is pending.
  bool StopDelayDo(int delayDoSeed);
  bool IsDelayDoPending(int id) const { return m_DelayDoCor.count(id) != 0; }

  /// The sprite of that name from the root's atlas, cached (a missing one is cached as null).
  static const Sprite* GetSprite(const std::string& name);
  static std::string GetString(const std::string& key);
  static std::string GetString(const std::string& key, const std::vector<std::string>& args);

  static void PlayGameSound(const std::string& name, float delay = 0.f);
  static void PlayGame3DSound(const std::string& name, const engine::Vector3& pos, float minDistance,
                              float maxDistance, float delay = 0.f);
  static void PlayPropBuffSound();
  static void StopPropBuffSound();

  void OnDestroy() override;

  std::map<int, engine::RoutineId> m_DelayDoCor;
  int m_DelayDoCorSeed = 0;

 private:
  engine::Routine CorDelayDo(int id, int frames, float delay, OnDelayDo cb);
  static void PlayNow(const std::string& name, bool placed, const engine::Vector3& pos, float minD, float maxD);
};
