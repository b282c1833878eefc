// MatchPages: what the match asks of the pages and the in-match overlays, which are built on
// top of it. The match owns these interfaces; the pages implement them and the application root
// installs them at start-up. Until then (or in a test without pages) every call shows nothing:
// no main page, no tip, no overlay.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

struct CountryAndPlayerName;
struct Sprite;
namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

/// The main page as the match manager drives it (counters, countdown, menu and result states).
class MatchMainPage {
 public:
  virtual ~MatchMainPage() = default;
  virtual void OnInitEnemyFinish() = 0;
  virtual void OnGameStart() = 0;
  virtual void RefreshAliveUI(int number) = 0;
  virtual void RefreshKillUI(int number) = 0;
  virtual void OnShowFinishPage() = 0;
  virtual void OnResetGame() = 0;
  virtual void ShowCharacterEnterRedTip() = 0;
  virtual void HideCharacterEnterRedTip() = 0;
  /// Flies `addCoin` coins into the coin counter, counts it up, then calls `onFinish`.
  virtual void PlayCoinFlyEffect(int addCoin, std::function<void()> onFinish) = 0;
  virtual void SetCountdownSprite(const Sprite* sprite, const std::string& name) = 0;
  /// The countdown digit's transform (punched by the countdown), or null.
  virtual engine::Transform* countdownImage() const = 0;
  /// Raised when the steering area goes down (true) and up (false).
  virtual engine::Event<bool>& BlankPressed() = 0;
};

class MatchPages {
 public:
  virtual ~MatchPages() = default;
  /// The installed pages, or a set that shows nothing.
  static MatchPages& Get();
  /// Installs `pages` (not owned; it must outlive its installation); null uninstalls.
  static void Install(MatchPages* pages);

  // [SECTION] Pages
  /// Creates (once) and shows the main page.
  virtual MatchMainPage* ShowMainPage() { return nullptr; }
  /// The first-match tip page, and whether it is still open.
  virtual void ShowTip() {}
  virtual bool TipExists() { return false; }
  /// The result page after a loss or a win.
  virtual void ShowWithLost(int /*rank*/, int /*kill*/, int /*coin*/, const std::string& /*killBy*/) {}
  virtual void ShowWithWin(int /*rank*/, int /*kill*/, int /*coin*/) {}
  /// The victory banner before the result page.
  virtual void ShowVictory() {}
  virtual void HideVictory() {}
  /// The rating prompt (animated in).
  virtual void ShowRatePage() {}
  /// Seconds the coins take to fly into the main page's counter.
  virtual float CoinFlyTime() const { return 0.f; }

  // [SECTION] In-match overlays
  /// The rear-hit tip over `root`; null when none can show.
  virtual engine::Component* ShowKickAssTip(engine::GameObject* /*root*/, const engine::Vector3& /*offset*/) {
    return nullptr;
  }
  /// Another rear hit while the tip is up: it stays for its full time again.
  virtual void ResetKickAssTip(engine::Component& /*tip*/) {}
  virtual void ShowKillOneTip(engine::GameObject* /*root*/, const engine::Vector3& /*offset*/, int /*number*/) {}
  virtual void ShowDeadSoulTip(const engine::Vector3& /*worldPos*/) {}
  virtual void ShowGetCoinEffect(int /*coin*/, const engine::Vector3& /*worldPos*/, engine::GameObject* /*follow*/) {}
  /// Short lines of the match on the main page: a bot joined, the stage starts to shrink.
  virtual void ShowBotJoined(const std::string& /*name*/) {}
  virtual void ShowStageShrinking() {}
  /// The player's buff badge ("SpeedUp", "SlowDown", "Spring") with its timer, and its end.
  virtual void ShowPlayerBuff(const std::string& /*type*/, float /*duration*/) {}
  virtual void HidePlayerBuff() {}
  /// A bot's flag and name over it; null when none can show.
  virtual engine::Component* ShowCountryAndName(engine::GameObject* /*root*/, const CountryAndPlayerName& /*name*/,
                                                const engine::Vector3& /*offset*/) {
    return nullptr;
  }
};
