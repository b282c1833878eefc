// PlaySound: the click sound of a button (not while it is switched off) and the counting sound
// at least 0.1 s apart, heard through a stand-in for the UI sound player.
#include <vector>

#include "audio/UIAudioPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "ui/PlaySound.h"
#include "ui/UIFixture.h"

namespace uifw {
namespace {

/// Remembers when each sound was asked for; answers with one real source.
class HeardPlayer : public IUIAudioPlayer {
 public:
  explicit HeardPlayer(engine::AudioSource* src) : m_Source(src) {}
  engine::AudioSource* PlaySound(const engine::AudioClipPtr& clip, float, float) override {
    times.push_back(engine::Engine::Current()->time().realtimeSinceStartup());
    clips.push_back(clip.get());
    return m_Source;
  }
  std::vector<double> times;
  std::vector<const engine::AudioClip*> clips;

 private:
  engine::AudioSource* m_Source;
};

class Sounds : public UIFixture {
 protected:
  Sounds() {
    engine::GameObject* holder = eng->CreateGameObject("SoundHolder");
    auto player = std::make_unique<HeardPlayer>(holder->AddComponent<engine::AudioSource>());
    heard = player.get();
    UIAudioPlayer::SetInterface(std::move(player));
    clip = engine::AudioClip::FromSamples("tick", 1, 8000, std::vector<float>(800, 0.f));
  }
  HeardPlayer* heard = nullptr;
  engine::AudioClipPtr clip;
};

TEST_F(Sounds, AClickSoundPlaysOnlyWhileTheButtonCanBePressed) {
  auto* page = Make<PageA>({});
  page->Show();
  engine::GameObject* btn = page->GetChildCtrl("Btn")->gameObject();
  auto* ps = btn->AddComponent<PlaySound>();
  ps->SetClip(clip);
  driver->ClickAt(CentreOf(page, "Btn"));
  EXPECT_EQ(heard->times.size(), 1u);
  btn->GetComponent<engine::Button>()->interactable(false);
  Run(0.2f);
  driver->ClickAt(CentreOf(page, "Btn"));
  EXPECT_EQ(heard->times.size(), 1u) << "a switched-off button is silent";
  ps->mIgnoreInteractable = true;
  driver->ClickAt(CentreOf(page, "Btn"));
  EXPECT_EQ(heard->times.size(), 2u);
}

TEST_F(Sounds, CountingSoundsAreAtLeastATenthOfASecondApart) {
  engine::GameObject* go = UIComponent::CreateNewNode(UI().pUIRootRectTransform());
  auto* ps = go->AddComponent<PlaySound>();
  ps->mTrigger = PlaySound::Trigger::OnCountNumber;
  ps->SetClip(clip);
  // Another sound between the ticks: the UI player's own same-clip guard never applies, so the
  // spacing below is the counter's.
  auto* other = go->AddComponent<PlaySound>();
  other->mTrigger = PlaySound::Trigger::Custom;
  other->SetClip(engine::AudioClip::FromSamples("other", 1, 8000, std::vector<float>(800, 0.f)));
  std::vector<double> ticks;
  for (int i = 0; i < 60; ++i) {
    Frame();
    other->Play();
    size_t before = heard->clips.size();
    ps->OnCountNumber(1.f / 60.f);
    if (heard->clips.size() > before && heard->clips.back() == clip.get()) ticks.push_back(heard->times.back());
  }
  ASSERT_GE(ticks.size(), 8u) << "a second of counting ticks about ten times";
  EXPECT_LE(ticks.size(), 11u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 0.0999) << i;
}

}  // namespace
}  // namespace uifw
