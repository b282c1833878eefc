/*
 * Asks for a rating and records the answer through the match profile. Like and unlike each store
 * their answer, start a status upload and hide the page; a tap beside it or the close action hides
 * it with nothing stored. OnShow takes the small ad away and notes the real time, which a tap
 * beside the page is measured against. OnHide brings the ad back if the gate allows it, then
 * deletes the page.
 */
#include "screens/UIPRate.h"

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/ui/Graphic.h"
#include "match/MatchData.h"
#include "net/messages/GameServiceMessages.h"
#include "service/KXAds.h"
#include "service/KXGameGates.h"
#include "ui/PageWidgets.h"
#include "ui/UIFloatTips.h"

namespace {
void SetAlpha(engine::Image* img, float a) {
  if (!img) return;
  engine::Color c = img->color();
  c.a = a;
  img->color(c);
}
}  // namespace

UIPRate* UIPRate::CreateAndShowWithAnimation() {
  UIPRate* p = UISystem::instance().CreateAndGetUIPage<UIPRate>("UIPage/");
  if (p) p->AnimationShow();
  return p;
}

// With no engine this gives 0, so the time since showing stays 0 and a tap beside the prompt
// doesn't close it.
double UIPRate::Now() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->time().realtimeSinceStartup() : 0.0;
}

void UIPRate::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("ImgLike")) return;  // a page without its template: state only
  using namespace pagewidgets;
  BindClick(r, "ImgLike", [this] { OnClickLike(); }, m_Subs);
  BindClick(r, "ImgUnlike", [this] { OnClickUnlike(); }, m_Subs);
  if (engine::GameObject* stars = Find(r, "Image")) {
    for (int i = 0; i < stars->transform()->childCount(); ++i) {
      engine::GameObject* star = stars->transform()->GetChild(i)->gameObject();
      auto* img = star->GetComponent<engine::Image>();
      if (!img) {
        engine::Debug::LogWarning("UI", "UIPRate: star " + star->name() + " has no image");
        continue;
      }
      SetAlpha(img, 1.f);
      // Taken from the list and not from i, as children without an image are skipped: if child 1
      // has none, child 2 gets index 1, which is its place in m_ImgStar.
      size_t index = m_ImgStar.size();
      m_ImgStar.emplace_back(img);
      BindClick(r, "Image/" + star->name(), [this, index] { OnClickStar(index); }, m_Subs);
    }
  }
}

void UIPRate::OnShow() {
  m_ShowBeginTime = Now();
  KXAds::HideSmallWindowsAds();
}

void UIPRate::OnClickStar(size_t index) {
  if (!pVisible()) return;
  // A tap on index 2 of five stars leaves 0 to 2 opaque and 3 and 4 clear; a later tap on 0 clears
  // 1 and 2 as well.
  for (size_t i = 0; i < m_ImgStar.size(); ++i) SetAlpha(m_ImgStar[i].get(), i <= index ? 1.f : 0.f);
}

void UIPRate::OnClickLike() {
  if (!pVisible()) return;
  match::ProfileRateLike();
  // Only the store build has a store page to rate on.
  if (engine::BuildSettings::Int("build.sp_id", static_cast<int>(ESPID::GOOGLE_PLAY)) ==
      static_cast<int>(ESPID::GOOGLE_PLAY)) {
    // Also reached when build.sp_id is not set, since GOOGLE_PLAY is the default there.
    std::string url = engine::BuildSettings::String("build.store_url", "");
    engine::Application* app = engine::Application::Current();
    if (url.empty()) {
      engine::Debug::LogWarning("UI", "UIPRate: build.store_url is not set; no store page to open");
    } else if (app) {
      app->OpenURL(url);  // web addresses only; anything else is refused and logged
    }
  }
  KXGameGates::BeginUploadPlayerStatus(true);
  AnimationHide();
}

void UIPRate::OnClickUnlike() {
  if (!pVisible()) return;
  match::ProfileRateUnlike();
  AnimationHide();
  if (UIFloatTips* tips = UISystem::instance().pFloatTips()) tips->Show_GT("rate_thanks");
  KXGameGates::BeginUploadPlayerStatus(true);
}

void UIPRate::OnClickModalBackground() {
  // Strictly longer than the guard: shown at 10.0 s, a tap at 11.5 is ignored and one at 11.6
  // closes.
  if (pVisible() && Now() - m_ShowBeginTime > BACKGROUND_GUARD) AnimationHide();
}

void UIPRate::OnClickClose() {
  if (pVisible()) AnimationHide();
}

void UIPRate::OnHide() {
  if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
  UISystem::instance().DeleteUIPage(this);
}
