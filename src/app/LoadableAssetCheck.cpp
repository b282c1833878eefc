/*
 * Tries out the game's assets and prints a line for each one that fails. The names written into
 * the code are checked for existence first, then everything the resources list is built or decoded
 * inside Checker::Load, which listens to the log meanwhile. Checker holds the two counts behind
 * the closing line and the result. The existence checks only ever add problems; they do not count
 * as loaded.
 */
#include "app/LoadableAssetCheck.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "screens/UIPGameFinish.h"
#include "screens/UIPLoading.h"
#include "screens/UIPMain.h"
#include "screens/UIPRate.h"
#include "screens/UIPTip.h"
#include "screens/UIPVictory.h"
#include "ui/UIPBlankRoot.h"
#include "ui/UISystem.h"

namespace {

// The page templates the code opens by name.
const char* const kPages[] = {UIPBlankRoot::kPageName, UIPGameFinish::kPageName, UIPLoading::kPageName,
                              UIPMain::kPageName,      UIPRate::kPageName,       UIPTip::kPageName,
                              UIPVictory::kPageName};
// Kept apart from kPages because these are looked up under UISystem::SYSTEM_PAGE_ROOT instead of
// UIPage/.
const char* const kSystemPages[] = {"UIPSysBlockOP", "UIPSysFloatTips"};
// The overlay and coin templates the code builds by name (UICell/<name>).
const char* const kCells[] = {"UICoinEffectInChest", "UICountry",    "UIDeadSoul",  "UIFlyCoinEffect",
                              "UIGetCoinEffect",     "UIKickAssTip", "UIKillOneTip"};
// The game sounds the match plays by name (Audio/Game/<name>).
const char* const kGameSounds[] = {"8BIT_RETRO_Hit_Bump_Bright_Reverse_mono",
                                   "8BIT_RETRO_Jump_Glide_Up_Muffled_mono",
                                   "8BIT_RETRO_Powerup_Spawn_Reverse_Repeating_Fading_Zaps_mono",
                                   "LOTUS_FLUTE_Whistle_Down_01_mono",
                                   "Learning 12s LOOP",
                                   "Marimba SHORT WIN",
                                   "MonsterBoomNormal",
                                   "Xylophone LOSE",
                                   "countdown_321",
                                   "countdown_go"};

// Counts results and writes problems as they occur. It keeps a reference to the stream, which has
// to outlive it.
class Checker {
 public:
  explicit Checker(std::ostream& out) : m_Out(out) {}
  /// Runs `load`; a false result or any error or warning it logs is a problem of `what`.
  void Load(const std::string& what, const std::function<bool()>& load) {
    // In place before load() runs, so that the lines logged by the load are captured.
    engine::LogCapture log;
    const bool ok = load();
    std::string first;
    for (const auto& l : log.Lines()) {
      if (l.level == engine::LogLevel::Error || l.level == engine::LogLevel::Warning) {
        // Only the first complaint is kept, so one asset adds at most one problem however much it
        // logs.
        first = l.text;
        break;
      }
    }
    // Success needs both a true result and a quiet log. A sprite that loads but logs the warning
    // "x" gives "problem: sprite <name>: x" and is not counted as loaded; a false result without a
    // log line reads "does not load".
    if (ok && first.empty()) {
      ++m_Loaded;
      return;
    }
    Problem(what + ": " + (first.empty() ? std::string("does not load") : first));
  }
  void Problem(const std::string& text) {
    m_Out << "problem: " << text << "\n";
    ++m_Problems;
  }
  int problems() const { return m_Problems; }
  int loaded() const { return m_Loaded; }

 private:
  std::ostream& m_Out;
  int m_Problems = 0;
  int m_Loaded = 0;
};

}  // namespace

int ValidateLoadableAssets(engine::Engine& e, std::ostream& out) {
  auto* res = e.system<engine::Resources>();
  if (!res) {
    out << "loadable assets: no engine resources\n";
    return 1;
  }
  Checker check(out);
  using engine::AssetKind;

  // A missing template does not show up in the resource listing, so the build loop further down
  // could not notice it. The names are therefore checked one by one here.
  for (const char* page : kPages) {
    if (!res->Exists(std::string("UIPage/") + page, AssetKind::Template)) check.Problem(std::string("page template UIPage/") + page + " is missing");
  }
  for (const char* page : kSystemPages) {
    if (!res->Exists(std::string(UISystem::SYSTEM_PAGE_ROOT) + page, AssetKind::Template)) {
      check.Problem(std::string("page template ") + UISystem::SYSTEM_PAGE_ROOT + page + " is missing");
    }
  }
  for (const char* cell : kCells) {
    if (!res->Exists(std::string("UICell/") + cell, AssetKind::Template)) check.Problem(std::string("cell template UICell/") + cell + " is missing");
  }
  // Every template builds (pages included), without a logged complaint.
  for (const auto& t : res->List(AssetKind::Template)) {
    check.Load("template " + t, [&] {
      engine::GameObject* go = engine::InstantiateTemplate(t);
      if (!go) return false;
      // Destroyed straight away, since only the building is under test.
      e.Destroy(go);
      return true;
    });
  }
  // Runs outside Checker::Load, so whatever this frame logs is not counted as a problem.
  e.Frame(1.f / 60.f);  // the built objects go

  for (const char* name : kGameSounds) {
    if (!res->Exists(std::string("Audio/Game/") + name, AssetKind::AudioClip)) {
      check.Problem(std::string("game sound Audio/Game/") + name + " is missing");
    }
  }
  for (const auto& clip : res->List(AssetKind::AudioClip)) {
    check.Load("sound " + clip, [&] {
      auto file = res->Resolve(clip, AssetKind::AudioClip);
      // A clip that resolves to no file stops at the first operand and counts as not loaded.
      return file && engine::AudioClip::LoadFile(*file, clip) != nullptr;
    });
  }
  // Only data assets under "Materials" are taken; other data is not tried as a material.
  for (const auto& data : res->List(AssetKind::Data, "Materials")) {
    check.Load("material " + data, [&] { return engine::Material::Load(data) != nullptr; });
  }
  for (const auto& sprite : res->List(AssetKind::Sprite)) {
    check.Load("sprite " + sprite, [&] {
      auto file = res->Resolve(sprite, AssetKind::Sprite);
      engine::RgbaImage image;
      std::string why;
      if (file && engine::LoadRgbaImage(*file, image, why)) return true;
      // The image loader hands its reason back as text. Logging it puts it among the captured
      // lines, where Load picks up the wording for the report.
      engine::Debug::LogError("Sprites", why);
      return false;
    });
  }
  // The settings are read into a local object, so the check leaves the running engine's settings
  // alone.
  check.Load("build settings build_settings.json", [&] {
    engine::BuildSettings settings;
    return settings.LoadFile(res->root() + "/build_settings.json");
  });
  check.Load("collision matrix Physics/collision_matrix", [&] {
    (void)engine::CollisionMatrix::Load(*res);
    // The loaded matrix is discarded and the result is fixed, so a problem here can only come from
    // a logged warning or error.
    return true;
  });

  out << "loadable assets: " << check.loaded() << " loaded, " << check.problems() << " problem(s)\n";
  // Narrowed to 0 or 1; the number of problems is only in the printed line.
  return check.problems() == 0 ? 0 : 1;
}
