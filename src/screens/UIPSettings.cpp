/*
 * Shows a handful of on/off switches and keeps their looks in step with the values behind them.
 * The page holds no setting itself: IsOn reads the player's profile, the render settings or the
 * window, OnClickSwitch writes the opposite value back there, and RefreshSwitch then reads it
 * again to place the knob and pick the sprites. OnCreateChild finds the rows, hides those the
 * platform can't use and shrinks the card to match. OnTick catches fullscreen changes made outside
 * the page.
 */
#include "screens/UIPSettings.h"

#include "audio/AudioSystem.h"
#include "data/PlayerMgr.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WindowMode.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "service/KXAds.h"
#include "service/KXGameGates.h"
#include "ui/PageWidgets.h"

namespace {
struct SwitchLook {
  const char* knobOn;
  const char* knobOff;
};
// Only the knob's pictures differ by switch; the track behind it uses the same two sprites for all
// of them, set in RefreshSwitch.
SwitchLook LookOf(UIPSettings::ESwitch which) {
  switch (which) {
    case UIPSettings::ESwitch::Music: return {"icon_38", "icon_39"};
    case UIPSettings::ESwitch::Sound: return {"icon_36", "icon_41"};
    case UIPSettings::ESwitch::Vibrate: return {"icon_37", "icon_40"};
    case UIPSettings::ESwitch::FrameCap: return {"knob_framecap_on", "knob_framecap_off"};
    case UIPSettings::ESwitch::Fullscreen: return {"knob_fullscreen_on", "knob_fullscreen_off"};
  }
  return {"icon_36", "icon_41"};
}
}  // namespace

UIPSettings* UIPSettings::CreateAndShow() {
  UIPSettings* p = UISystem::instance().CreateAndGetUIPage<UIPSettings>("UIPage/");
  if (p) p->AnimationShow();
  return p;
}

std::string UIPSettings::InfoLine() {
  // These stand when there are no build settings; an empty game version also keeps "1.0". Player 7
  // would then read "Player ID:7  v1.0(1)".
  std::string version = "1.0";
  int64_t code = 1;
  if (auto* settings = engine::BuildSettings::Current()) {
    if (auto v = settings->Get("build.game_version"); v && !v->empty()) version = *v;
    code = settings->GetInt("build.version_code", code);
  }
  return "Player ID:" + std::to_string(PlayerMgr::instance().pPlayerId()) + "  v" + version + "(" +
         std::to_string(code) + ")";
}

bool UIPSettings::IsOn(ESwitch which) {
  PlayerMgr& p = PlayerMgr::instance();
  switch (which) {
    case ESwitch::Music: return p.pMusicSwitch();
    case ESwitch::Sound: return p.pSoundSwitch();
    case ESwitch::Vibrate: return p.pVibrateSwitch();
    // Any cap other than 30 counts as on, so a stored 120 shows as on; the first tap sets 30 and
    // the next one 60.
    case ESwitch::FrameCap: return engine::RenderSettings::frameCap() != 30;
    case ESwitch::Fullscreen: return engine::WindowMode::fullscreen();
  }
  return false;
}

void UIPSettings::OnClickSwitch(ESwitch which) {
  if (!pVisible()) return;
  PlayerMgr& p = PlayerMgr::instance();
  bool on = !IsOn(which);
  switch (which) {
    case ESwitch::Music:
      p.pMusicSwitch(on);
      // The profile only keeps the choice; the audio system has to be told as well for it to be
      // heard at once.
      AudioSystem::instance().SetMusicOn(on);
      break;
    case ESwitch::Sound:
      p.pSoundSwitch(on);
      AudioSystem::instance().SetSoundOn(on);
      break;
    case ESwitch::Vibrate: p.pVibrateSwitch(on); break;
    // The window keeps the cap for the next run.
    case ESwitch::FrameCap: engine::RenderSettings::frameCap(on ? 60 : 30); break;
    // Also kept by the window for the next run.
    case ESwitch::Fullscreen: engine::WindowMode::fullscreen(on); break;
  }
  // Passes no value on: the refresh asks IsOn again, so the knob shows what was really stored,
  // even if the window did not take the change.
  RefreshSwitch(which, 0.2f);
}

engine::GameObject* UIPSettings::SwitchObject(ESwitch which) const {
  switch (which) {
    case ESwitch::Music: return m_ImgMusic.get();
    case ESwitch::Sound: return m_ImgSound.get();
    case ESwitch::Vibrate: return m_ImgVibrate.get();
    case ESwitch::FrameCap: return m_ImgFrameCap.get();
    case ESwitch::Fullscreen: return m_ImgFullscreen.get();
  }
  return nullptr;
}

void UIPSettings::RefreshSwitch(ESwitch which, float tweenTime) {
  engine::GameObject* sw = SwitchObject(which);
  if (!sw || sw->transform()->childCount() == 0) return;
  engine::GameObject* knob = sw->transform()->GetChild(0)->gameObject();
  auto* knobRect = dynamic_cast<engine::RectTransform*>(knob->transform());
  bool on = IsOn(which);
  // Remembers what the knob shows, for OnTick to compare with the window.
  if (which == ESwitch::Fullscreen) m_ShownFullscreen = on;
  // Stops a slide still under way; after two quick taps, two tweens would otherwise pull the knob
  // to opposite sides.
  engine::Tween::KillAll(knob);
  if (knobRect) {
    // On is to the right of the middle and off to the left, x 98 or -98; y keeps the template's
    // value.
    engine::Vector2 to(on ? KNOB_X : -KNOB_X, knobRect->anchoredPosition().y);
    engine::Tween::AnchorPos([knobRect] { return knobRect->anchoredPosition(); },
                             [knobRect](engine::Vector2 v) { knobRect->anchoredPosition(v); }, to, tweenTime, knob);
  }
  SwitchLook look = LookOf(which);
  pagewidgets::SetAtlasSprite(knob->GetComponent<engine::Image>(), on ? look.knobOn : look.knobOff);
  pagewidgets::SetAtlasSprite(sw->GetComponent<engine::Image>(), on ? "icon_42" : "icon_43");
}

void UIPSettings::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("ImgMusic")) return;  // a page without its template: state only
  using namespace pagewidgets;
  m_ImgMusic = Find(r, "ImgMusic");
  m_ImgSound = Find(r, "ImgSound");
  m_ImgVibrate = Find(r, "ImgVibrate");
  BindClick(r, "ImgMusic", [this] { OnClickSwitch(ESwitch::Music); }, m_Subs);
  BindClick(r, "ImgSound", [this] { OnClickSwitch(ESwitch::Sound); }, m_Subs);
  BindClick(r, "ImgVibrate", [this] { OnClickSwitch(ESwitch::Vibrate); }, m_Subs);
  // The two desktop rows are optional in the template, so each is looked for before it is bound. A
  // missing one leaves its reference null, and RefreshSwitch skips it.
  if (r->transform()->Find("ImgFrameCap")) {
    m_ImgFrameCap = Find(r, "ImgFrameCap");
    BindClick(r, "ImgFrameCap", [this] { OnClickSwitch(ESwitch::FrameCap); }, m_Subs);
#ifdef __ANDROID__
    // A phone runs at the rate its display gives.
    SetActive(m_ImgFrameCap.get(), false);
    SetActive(Find(r, "LblFrameCap"), false);
#endif
  }
  if (r->transform()->Find("ImgFullscreen")) {
    m_ImgFullscreen = Find(r, "ImgFullscreen");
    BindClick(r, "ImgFullscreen", [this] { OnClickSwitch(ESwitch::Fullscreen); }, m_Subs);
    // Only a desktop window can switch (not a phone, nor a run without a window).
    bool can = engine::WindowMode::available();
    SetActive(m_ImgFullscreen.get(), can);
    SetActive(Find(r, "LblFullscreen"), can);
  }
  BindClick(r, "ImgClose", [this] {
    if (pVisible()) AnimationHide();
  }, m_Subs);
  // Must come after the rows are switched on or off, as it counts the inactive ones. Call it once
  // per page: it shifts from the current sizes, so a second run would shrink the card again.
  FitCardToShownRows();
}

void UIPSettings::FitCardToShownRows() {
  // The desktop rows come last; where they are hidden the card ends under the last row shown
  // (its top, title and close button stay) instead of keeping an empty band.
  constexpr float kRow = 120.f;
  int hidden = 0;
  // Counts from the bottom row up and stops at the first one shown or missing. With only
  // fullscreen hidden the count is 1, with both hidden 2; with fullscreen shown and the frame cap
  // hidden it is 0, since the gap is not at the card's end.
  for (engine::GameObject* row : {m_ImgFullscreen.get(), m_ImgFrameCap.get()}) {
    if (!row || row->activeSelf()) break;
    ++hidden;
  }
  if (hidden == 0) return;
  auto rectAt = [this](const char* path) {
    engine::Transform* t = gameObject()->transform()->Find(path);
    return t ? dynamic_cast<engine::RectTransform*>(t) : nullptr;
  };
  float lift = kRow * static_cast<float>(hidden);
  if (engine::RectTransform* panel = rectAt("Panel")) {
    panel->sizeDelta(panel->sizeDelta() - engine::Vector2(0.f, lift));
    // Half the lift holds the top edge still when the pivot is in the middle: two hidden rows make
    // the panel 240 shorter, which drops the top by 120, and moving up 120 makes up for it. The
    // bottom edge rises by the full 240, so the info line below moves by that much.
    panel->anchoredPosition(panel->anchoredPosition() + engine::Vector2(0.f, lift * 0.5f));
  }
  if (engine::RectTransform* info = rectAt("TxtInfo")) {
    info->anchoredPosition(info->anchoredPosition() + engine::Vector2(0.f, lift));
  }
}

void UIPSettings::OnShow() {
  if (gameObject() && gameObject()->transform()->Find("TxtInfo")) {
    pagewidgets::SetText(pagewidgets::Get<engine::Text>(gameObject(), "TxtInfo"), InfoLine());
  }
  KXAds::HideSmallWindowsAds();
  for (ESwitch s : {ESwitch::Music, ESwitch::Sound, ESwitch::Vibrate, ESwitch::FrameCap, ESwitch::Fullscreen}) {
    // Close to instant, so the knobs stand in place as the page opens instead of sliding there;
    // taps use 0.2 s.
    RefreshSwitch(s, 0.01f);
  }
}

void UIPSettings::OnTick(float) {
  // A tap on the page's own switch has already updated m_ShownFullscreen through RefreshSwitch, so
  // this reacts only when the window's state differs from what the knob shows.
  if (pVisible() && m_ImgFullscreen && IsOn(ESwitch::Fullscreen) != m_ShownFullscreen) {
    RefreshSwitch(ESwitch::Fullscreen, 0.2f);
  }
}

void UIPSettings::OnClickModalBackground() {
  if (pVisible()) AnimationHide();
}

void UIPSettings::OnHide() {
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}
