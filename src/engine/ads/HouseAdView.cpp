/*
 * Builds and runs a full-screen ad page as a small tree of UI objects. Open creates the root,
 * stores the request and calls Build, which lays out the backdrop, clip area, texts and close
 * button. From then on Update adds up the elapsed time, and Refresh derives the texts and the
 * button's visibility from it. The page ends in PressClose, reached from the button or the
 * simulated viewer, which destroys the root and then reports to the request's onClose.
 */
#include "engine/ads/HouseAdView.h"

#include <cmath>
#include <sstream>

#include "engine/ads/AdBehaviour.h"
#include "engine/ads/AdNetworkDriver.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

namespace {

constexpr const char* kDefaultClips = "promo_stackup.mp4;promo_fruitdash.mp4";

// With both anchors on one point, size is the rectangle's own size; with anchors {0,0} and {1,1}
// it is added to the parent's size, so zero fills the parent.
RectTransform* MakeRect(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                        Vector2 pos, Vector2 size) {
  GameObject* go = parent->engine().CreateGameObject(name, parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchors(anchorMin, anchorMax);
  rt->anchoredPosition(pos);
  rt->sizeDelta(size);
  return rt;
}

Text* MakeText(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, int fontSize) {
  auto* t = MakeRect(parent, name, anchor, anchor, pos, size)->gameObject()->AddComponent<Text>();
  t->fontSize(fontSize);
  t->m_Alignment = TextAnchor::MiddleCenter;
  t->m_Color = Color::White();
  // Labels stay out of raycasts, so a click on the close label reaches the button under it.
  t->raycastTarget(false);
  return t;
}

// Empty entries are dropped: "a.mp4;;sub/b.mp4" gives just a.mp4. A list without a usable name
// gives an empty vector, and Build then creates no player.
std::vector<std::string> SplitClips(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ';')) {
    // Only plain file names inside the streaming-assets folder.
    if (!item.empty() && item.find('/') == std::string::npos && item.find('\\') == std::string::npos && item != "..") {
      out.push_back(item);
    }
  }
  return out;
}

}  // namespace

HouseAdView* HouseAdView::Open(GameObject* parent, HouseAdRequest request) {
  Engine& e = parent->engine();
  GameObject* root = e.CreateGameObject("HouseAd", parent->transform());
  auto* rt = root->AddComponent<RectTransform>();
  (void)rt;
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder(kSortingOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->m_UiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->m_ReferenceResolution = {720.f, 1280.f};
  scaler->m_ScreenMatchMode = ScreenMatchMode::Expand;
  root->AddComponent<GraphicRaycaster>();
  auto* view = root->AddComponent<HouseAdView>();
  // Build reads the request for the first texts and the viewer's closing time, so it must be
  // stored before that call.
  view->m_Request = std::move(request);
  view->Build();
  return view;
}

void HouseAdView::Build() {
  GameObject* root = gameObject();
  // The backdrop takes every click, so nothing of the game below reacts while the ad shows.
  auto* backdrop = MakeRect(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0})->gameObject()->AddComponent<Image>();
  backdrop->m_Color = Color(0.04f, 0.05f, 0.09f, 0.96f);

  GameObject* adArea = MakeRect(root, "Ad", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {640, 360})->gameObject();
  auto* surface = adArea->AddComponent<RawImage>();
  // This tint is the plain panel seen while there is no video texture; Update turns it white so
  // that it does not colour the frames.
  surface->m_Color = Color(0.25f, 0.45f, 0.8f, 1.f);
  adArea->AddComponent<Button>()->onClick.Subscribe([this] { PressAd(); }).Release();

  const std::string clips = BuildSettings::String("ads.house_videos", kDefaultClips);
  const std::vector<std::string> names = SplitClips(clips);
  Application* app = Application::Current();
  AdNetworkDriver* driver = AdNetworkDriver::Get();
  if (!names.empty() && app && driver) {
    // With two names a draw of 0.6 gives 1.2, cut to index 1. The modulo keeps the index in range
    // even for a draw of 1.0, which would otherwise give 2.
    const size_t pick = static_cast<size_t>(driver->Draw() * names.size()) % names.size();
    m_Video = adArea->AddComponent<VideoPlayer>();
    m_Video->url(app->streamingAssetsPath() + "/" + names[pick]);
    m_Video->isLooping(true);
    m_Video->EnableAudioTrack(0, false);
    m_Video->Play();
  }

  MakeText(root, "Title", {0.5f, 0.5f}, {0, 280}, {640, 60}, 34)->text("More games from our studio");
  m_Countdown = MakeText(root, "Countdown", {0.5f, 0.5f}, {0, -200}, {640, 50}, 30);

  m_CloseButton = MakeRect(root, "Close", {1, 1}, {1, 1}, {-90, -70}, {150, 70})->gameObject();
  m_CloseButton->AddComponent<Image>()->m_Color = Color(1, 1, 1, 0.2f);
  m_CloseButton->AddComponent<Button>()->onClick.Subscribe([this] { PressClose(); }).Release();
  m_CloseLabel = MakeText(m_CloseButton, "Label", {0.5f, 0.5f}, {0, 0}, {150, 70}, 30);

  const AutoViewer viewer = AutoViewer::FromSettings();
  if (viewer.enabled && driver) {
    // PressClose ignores a hidden button, so an interstitial's time lies half a second past
    // closeSeconds. With a 15 s video, a watching viewer closes at 15.5 s, after the reward, while
    // a skipping one takes a second draw: 0.4 gives 1 + 0.4 * 7.5 = 4 s.
    if (!m_Request.rewarded) {
      m_AutoCloseAt = m_Request.closeSeconds + 0.5;
    } else if (driver->Draw() < viewer.watchChance) {
      m_AutoCloseAt = m_Request.videoSeconds + 0.5;
    } else {
      m_AutoCloseAt = 1.0 + driver->Draw() * (m_Request.videoSeconds * 0.5);
    }
  }
  // Sets the first texts and hides an interstitial's close button before the first Update.
  Refresh();
}

bool HouseAdView::closeVisible() const { return m_CloseButton && m_CloseButton->activeSelf(); }

std::string HouseAdView::countdownText() const { return m_Countdown ? m_Countdown->text() : std::string(); }

void HouseAdView::Refresh() {
  if (m_Request.rewarded) {
    const int left = static_cast<int>(std::ceil(m_Request.videoSeconds - m_Elapsed));
    // Rounding up shows 13 when 12.7 s are left. The lower bound of 1 keeps "0 s" off the screen,
    // for instance when Build refreshes a request of zero seconds before Update has given the
    // reward.
    m_Countdown->text(m_RewardGiven ? "Reward earned" : "Reward in " + std::to_string(std::max(left, 1)) + " s");
    m_CloseLabel->text(m_RewardGiven ? "Close" : "Skip");
    m_CloseButton->SetActive(true);
  } else {
    const int left = static_cast<int>(std::ceil(m_Request.closeSeconds - m_Elapsed));
    const bool canClose = m_Elapsed >= m_Request.closeSeconds;
    m_Countdown->text(canClose ? "" : "Close in " + std::to_string(std::max(left, 1)) + " s");
    m_CloseLabel->text("Close");
    m_CloseButton->SetActive(canClose);
  }
}

void HouseAdView::Update() {
  if (m_Closed) return;
  // Unscaled time keeps the countdown independent of the game's time scale.
  m_Elapsed += engine().time().unscaledDeltaTime();
  if (m_Video && m_Video->texture()) {
    if (auto* surface = m_Video->gameObject()->GetComponent<RawImage>()) {
      surface->texture(m_Video->texture());
      surface->m_Color = Color::White();
    }
  }
  if (m_Request.rewarded && !m_RewardGiven && m_Elapsed >= m_Request.videoSeconds) {
    // Set before the callback runs, so the reward is reported once and the callback already sees
    // rewardGiven() as true.
    m_RewardGiven = true;
    if (m_Request.onReward) m_Request.onReward();
  }
  // Must come before the automatic close, which depends on the button's active state: a long frame
  // that passes both times shows the button and closes the page at once.
  Refresh();
  if (m_AutoCloseAt >= 0 && m_Elapsed >= m_AutoCloseAt) PressClose();
}

void HouseAdView::PressAd() {
  if (!m_Closed && m_Request.onClick) m_Request.onClick();
}

void HouseAdView::PressClose() {
  if (m_Closed || !closeVisible()) return;
  m_Closed = true;
  if (m_Video) m_Video->Stop();
  // The callback and its argument are taken out of the view first, because Destroy may end the
  // view's life; nothing after that call touches a member.
  auto onClose = std::move(m_Request.onClose);
  const bool watched = m_RewardGiven;
  engine().Destroy(gameObject());
  if (onClose) onClose(watched);
}

}  // namespace engine
