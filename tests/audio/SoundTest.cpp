// Sound effects: creating, the block set, pitch stacking, the clean-up pass, wrapped sources,
// the listener and the UI sound player's repeat guard.
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/GUIAudioPlayer.h"
#include "audio/UIAudioPlayer.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;

// A sound's identity is its name and type together, and the resource path is built from both. The
// same name under two types is therefore two different sounds in two folders.
TEST(SoundContentText, NamesAndEquality) {
  EXPECT_EQ(SoundContent("Wow", ESoundType::Game).ToString(), "[name:Wow type:Game]");
  EXPECT_EQ(SoundContent("countdown_go", ESoundType::Game).ResPath(), "Audio/Game/countdown_go");
  EXPECT_EQ(SoundContent("bgm_1", ESoundType::Music).ResPath(), "Audio/Music/bgm_1");
  EXPECT_EQ(SoundContent("a", ESoundType::UI), SoundContent("a", ESoundType::UI));
  EXPECT_FALSE(SoundContent("a", ESoundType::UI) == SoundContent("A", ESoundType::UI)) << "case-sensitive";
  EXPECT_FALSE(SoundContent("a", ESoundType::UI) == SoundContent("a", ESoundType::Game));
  // This cast value gets no bit at all. Zero matches nothing in a block set, so such a type can
  // never count as blocked.
  EXPECT_EQ(SoundDefine::BlockBit(static_cast<ESoundType>(5)), 0);
}

// The three parents are checked by child index, so the order in which start-up creates them is
// part of what is tested.
TEST_F(AudioFixture, InitBuildsTheListenerTree) {
  engine::GameObject* listener = sys().pListenerObject();
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->name(), "Sys_AudioListener");
  EXPECT_EQ(listener->scene(), engine::kPersistentScene) << "kept across scene changes";
  EXPECT_TRUE(sys().pAudioListener());
  ASSERT_EQ(listener->transform()->childCount(), 3);
  EXPECT_EQ(listener->transform()->GetChild(0)->gameObject()->name(), "Sys_GameSoundParent");
  EXPECT_EQ(listener->transform()->GetChild(1)->gameObject()->name(), "Sys_GUISoundParent");
  EXPECT_EQ(listener->transform()->GetChild(2)->gameObject()->name(), "Sys_BackgroundMusicPlayer");
  // The tests below rely on this entry: a Music count of 1 means that nothing beyond the idle
  // player is listed.
  EXPECT_EQ(Count(ESoundType::Music), 1u) << "the music player sits in the Music list";
}

// Two life cycles are compared. PlayGameSound turns auto-destroy on, so the finished sound leaves
// the list and its object goes with it, while a plain SoundParam leaves it off and the finished
// sound stays listed.
TEST_F(AudioFixture, GameSoundPlaysAndIsCleanedUpWhenFinished) {
  auto s = sound().PlayGameSound("one_second");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_TRUE(s->m_IsObjManaged && s->m_IsSourceManaged && s->m_AutoDestroy);
  engine::GameObject* go = s->pGameObject();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->name(), "ObjSound");
  EXPECT_EQ(go->transform()->parent(), sound().pGameSoundParent()->transform());
  EXPECT_EQ(s->GetRolloffMode(), engine::AudioRolloffMode::Linear);
  EXPECT_EQ(Count(ESoundType::Game), 1u);
  // The Ref turns false once the object is destroyed, which the raw pointer cannot show.
  engine::Ref<engine::GameObject> obj = go;
  // The two runs bracket the end of the clip: at 0.9 s the sound must still be listed, at 1.1 s it
  // must be gone.
  Run(0.9);
  EXPECT_EQ(Count(ESoundType::Game), 1u);
  Run(0.2);
  EXPECT_EQ(Count(ESoundType::Game), 0u);
  // The list entry goes first. The object is checked only after one more frame, when its
  // destruction has taken effect.
  engine.Frame(0.1f);
  EXPECT_FALSE(obj) << "the managed object is destroyed with the sound";
  EXPECT_FALSE(s->IsPlaying()) << "a kept pointer to a removed sound is inert";

  auto kept = sound().PlaySound(SoundParam(SoundContent("one_second", ESoundType::Game)));
  Run(1.5);
  EXPECT_FALSE(kept->IsPlaying());
  EXPECT_EQ(Count(ESoundType::Game), 1u) << "without auto-destroy a finished sound stays until terminate";
  EXPECT_EQ(Count(ESoundType::Music), 1u) << "the idle music player is never cleaned up";
}

TEST_F(AudioFixture, MissingAndRefusedSounds) {
  {
    // Each block has its own capture, so the error counts of one cannot leak into the other.
    LogCapture log;
    EXPECT_FALSE(sound().PlayGameSound("no_such_sound"));
    // One missing clip is reported twice, once with the path that failed to load and once with the
    // sound that asked for it.
    EXPECT_EQ(log.Count(LogLevel::Error, "Can not find sound clip : Audio/Game/no_such_sound"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Can't not find Game sound: [name:no_such_sound type:Game]"), 1);
  }
  {
    LogCapture log;
    EXPECT_FALSE(sound().PlaySound(SoundParam(SoundContent("a", ESoundType::Music))));
    EXPECT_FALSE(sound().PlaySound(SoundParam(AudioSourceContent(nullptr, ESoundType::UI))));
    EXPECT_FALSE(sound().PlaySound(SoundParam()));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "Music by name, a missing source and no content are silent";
  }
  // A refused sound must leave no entry behind. The single Music entry is the player created at
  // start-up.
  EXPECT_EQ(Count(ESoundType::UI) + Count(ESoundType::Game), 0u);
  EXPECT_EQ(Count(ESoundType::Music), 1u);
}

TEST_F(AudioFixture, SoundSwitchMutesAndUnmutesOnlyOnChange) {
  auto before = sound().PlayGameSound("one_second");
  sys().SetSoundOn(false);
  EXPECT_TRUE(sys().IsBlockType(ESoundType::UI));
  EXPECT_TRUE(sys().IsBlockType(ESoundType::Game));
  EXPECT_FALSE(sys().IsBlockType(ESoundType::Music));
  EXPECT_TRUE(before->GetMute());
  EXPECT_FLOAT_EQ(before->pAudioSource()->EffectiveGain(), 0.f);

  auto muted = sound().PlayGameSound("one_second");
  ASSERT_TRUE(muted);
  EXPECT_TRUE(muted->GetMute()) << "a new sound takes the block state";
  EXPECT_TRUE(muted->IsPlaying()) << "and still plays, silently";

  // The unmute puts this sound out of step with the block set on purpose. If the repeated
  // switch-off applied the mute again, the check below would find it muted.
  muted->SetMute(false);  // a second switch-off is no change and must not touch the sounds
  sys().SetSoundOn(false);
  EXPECT_FALSE(muted->GetMute());
  muted->SetMute(true);

  sys().SetMusicOn(true);  // music not blocked: nothing changes
  // Sound off blocks UI and Game together, which is the same set as ExceptMusic. Turning on music
  // that was never blocked must leave that set as it is.
  EXPECT_EQ(sys().pBlockType(), ESoundBlockType::ExceptMusic);

  Run(1.2);
  EXPECT_EQ(Count(ESoundType::Game), 0u) << "muted sounds finish and are removed as usual";

  // This sound is created while sounds are still off, so it begins muted and the switch has
  // something to undo.
  auto after = sound().PlayGameSound("one_second");
  sys().SetSoundOn(true);
  EXPECT_FALSE(after->GetMute());
  EXPECT_EQ(sys().pBlockType(), ESoundBlockType::None);
}

// Each step starts from the set left by the step before, so the order of the table matters. Going
// from ExceptSound to ExceptMusic flips all three types at once, while going on to Game flips only
// UI.
TEST_F(AudioFixture, BlockSetMutesEachChangedType) {
  auto ui = sound().PlaySound(SoundParam(SoundContent("tick", ESoundType::UI)));
  auto game = sound().PlayGameSound("one_second");
  ObjSound* player = music().pMusicPlayer();
  ASSERT_TRUE(ui && game && player);
  struct Step {
    ESoundBlockType set;
    bool ui, game, music;
  };
  for (const Step& s : {Step{ESoundBlockType::All, true, true, true}, Step{ESoundBlockType::ExceptSound, false, false, true},
                        Step{ESoundBlockType::ExceptMusic, true, true, false}, Step{ESoundBlockType::Game, false, true, false},
                        Step{ESoundBlockType::None, false, false, false}}) {
    sys().SetBlock(s.set);
    EXPECT_EQ(ui->GetMute(), s.ui) << static_cast<int>(s.set);
    EXPECT_EQ(game->GetMute(), s.game) << static_cast<int>(s.set);
    EXPECT_EQ(player->GetMute(), s.music) << static_cast<int>(s.set);
  }
  // The last step left nothing blocked, so this adds Music alone and the game sound must stay
  // audible.
  sys().SetMusicOn(false);
  EXPECT_TRUE(player->GetMute());
  EXPECT_FALSE(game->GetMute());
  // This call mutes the listed sounds of a type directly. The mute state of a sound and the block
  // set can therefore disagree, as the next two checks show.
  sys().UpdateListenerBlock(ESoundType::Game, true);
  EXPECT_TRUE(game->GetMute());
  EXPECT_FALSE(sys().IsBlockType(ESoundType::Game)) << "the block set is not touched";
  EXPECT_FALSE(sys().IsBlockType(static_cast<ESoundType>(9)));
}

// Within a group, each sound started while earlier ones live is 0.1 higher in pitch: 1.0, 1.1,
// then 1.2 for the three coins.
TEST_F(AudioFixture, PitchStacksWithinAGroupWhileEarlierSoundsLive) {
  auto play = [&](const std::string& group) {
    SoundParam p(SoundContent("one_second", ESoundType::Game));
    p.mAutoDestroy = true;
    p.mGroup = group;
    p.mModPitchBySame = 0.1f;
    return sound().PlaySound(p);
  };
  // Declarators are initialised from left to right, so this is also the order of play. The "kill"
  // sound falls between the second and third coin to show that it does not raise the coin pitch.
  auto a = play("coin"), b = play("coin"), other = play("kill"), c = play("coin");
  EXPECT_FLOAT_EQ(a->GetPitch(), 1.f);
  EXPECT_FLOAT_EQ(b->GetPitch(), 1.1f);
  EXPECT_FLOAT_EQ(c->GetPitch(), 1.2f);
  EXPECT_FLOAT_EQ(other->GetPitch(), 1.f) << "another group starts on its own";
  EXPECT_FLOAT_EQ(c->pAudioSource()->pitch(), 1.2f);
  // The slowest sound of the group runs at pitch 1, so 1.2 s is enough for all of them to finish
  // and be removed.
  Run(1.2);
  EXPECT_EQ(Count(ESoundType::Game), 0u);
  EXPECT_FLOAT_EQ(play("coin")->GetPitch(), 1.f) << "after all are gone the group starts again";
}

TEST_F(AudioFixture, LoopingAutoDestroyEndsOnlyAfterStopSoundNatural) {
  SoundParam p(SoundContent("one_second", ESoundType::Game));
  p.mLoop = true;
  p.mAutoDestroy = true;
  auto buff = sound().PlaySound(p);
  Run(3.5);
  EXPECT_EQ(Count(ESoundType::Game), 1u) << "a looping sound is never finished";
  // Stopping naturally only ends the looping. Playback itself goes on, and auto-destroy then works
  // as for any sound that plays once.
  sound().StopSoundNatural(buff);
  EXPECT_FALSE(buff->GetLoop());
  Run(0.4);
  EXPECT_EQ(Count(ESoundType::Game), 1u) << "the current pass plays out";
  Run(0.2);
  EXPECT_EQ(Count(ESoundType::Game), 0u);
}

// With a delay of 0.5 s the clip covers 0.5 s to 1.5 s. The checks fall at 0.4 s (not started),
// 0.7 s (0.2 s into the clip) and 1.6 s (removed).
TEST_F(AudioFixture, DelayedSoundWaitsOnTheAudioClock) {
  SoundParam p(SoundContent("one_second", ESoundType::Game));
  p.mAutoDestroy = true;
  p.mDelay = 0.5f;
  auto s = sound().PlaySound(p);
  Run(0.4);
  EXPECT_EQ(Count(ESoundType::Game), 1u) << "waiting is not finished";
  EXPECT_EQ(s->pAudioSource()->timeSamples(), 0);
  Run(0.3);
  EXPECT_NEAR(s->pAudioSource()->time(), 0.2f, 0.01f);
  Run(0.9);
  EXPECT_EQ(Count(ESoundType::Game), 0u);
}

// A paused source and a finished one are both silent. The clean-up must tell them apart, or the 2
// s wait, longer than the rest of the clip, would remove a sound that can still be continued.
TEST_F(AudioFixture, PausedSoundInTheMiddleIsKept) {
  auto s = sound().PlayGameSound("one_second");
  Run(0.5);
  s->Pause();
  Run(2.0);
  EXPECT_EQ(Count(ESoundType::Game), 1u);
  s->ContinuePlay();
  EXPECT_TRUE(s->IsPlaying());
}

TEST_F(AudioFixture, WrappedSourcesDropOutWhenTheirObjectDies) {
  engine::GameObject* page = engine.CreateGameObject("Page");
  engine::GameObject* hidden = engine.CreateGameObject("Hidden", page->transform());
  engine::GameObject* shown = engine.CreateGameObject("Shown", page->transform());
  auto* hiddenSource = hidden->AddComponent<engine::AudioSource>();
  auto* shownSource = shown->AddComponent<engine::AudioSource>();
  // The inactive child comes first in the hierarchy, so getting the other source back proves that
  // inactive ones are passed over.
  hidden->SetActive(false);
  hiddenSource->loop(true);
  shownSource->clip(engine::LoadAudioClip("Audio/UI/tick"));
  shownSource->mute(true);

  // The last argument is the volume, which is written through to the wrapped source.
  auto wrapped = sound().CreateSoundInChildren(page, ESoundType::UI, 0.5f);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->pAudioSource(), shownSource) << "the first active one";
  EXPECT_FALSE(wrapped->m_IsObjManaged || wrapped->m_IsSourceManaged);
  EXPECT_FALSE(wrapped->GetMute()) << "registration applies the type's block state, over the source's own mute";
  EXPECT_FALSE(shownSource->mute());
  EXPECT_FLOAT_EQ(shownSource->volume(), 0.5f);

  {
    LogCapture log;  // the inactive one can not play; it is wrapped all the same
    EXPECT_EQ(sound().PlaySoundsInChildren(page, ESoundType::UI).size(), 2u);
  }
  // The list now holds three sounds over two sources, because the shown source has been wrapped
  // twice. Only the hidden source was set to loop, and wrapping must not reset that.
  for (const auto& w : sound().GetSoundList(ESoundType::UI)) {
    EXPECT_EQ(w->GetLoop(), w->pAudioSource() == hiddenSource) << "an unmanaged sound keeps its source's loop";
  }
  sound().SetSoundVolumeInChildren(page, 0.3f);
  EXPECT_FLOAT_EQ(hiddenSource->volume(), 0.3f) << "inactive ones included";

  EXPECT_EQ(Count(ESoundType::UI), 3u);
  // The sounds own neither object nor source here. When the page takes its sources with it, all
  // three entries must still leave the list instead of pointing at dead components.
  engine.Destroy(page);
  Run(0.1);
  engine.Frame(0.1f);
  EXPECT_EQ(Count(ESoundType::UI), 0u);
  EXPECT_FALSE(sound().CreateSoundInChildren(nullptr, ESoundType::UI));
}

// Attaching copies the target's position immediately and then follows it each frame. Detaching
// moves the listener back to the origin, keeps its rotation and ends the following.
TEST_F(AudioFixture, ListenerFollowsItsTarget) {
  engine::GameObject* cam = engine.CreateGameObject("Camera");
  cam->transform()->position({3.f, 10.f, -4.f});
  cam->transform()->eulerAngles({60.f, 0.f, 0.f});
  sys().AttachListener(cam->transform());
  engine::Transform* ears = sys().pListenerObject()->transform();
  EXPECT_NEAR(ears->position().y, 10.f, 1e-5f) << "copied at once";
  cam->transform()->position({5.f, 10.f, 0.f});
  engine.Frame(0.1f);
  EXPECT_NEAR(ears->position().x, 5.f, 1e-5f);
  EXPECT_NEAR(ears->eulerAngles().x, 60.f, 1e-3f);
  sys().DetachListener();
  EXPECT_NEAR(engine::math::Magnitude(ears->position()), 0.f, 1e-6f);
  EXPECT_NEAR(ears->eulerAngles().x, 60.f, 1e-3f) << "rotation unchanged";
  cam->transform()->position({9.f, 9.f, 9.f});
  engine.Frame(0.1f);
  EXPECT_NEAR(ears->position().x, 0.f, 1e-6f);

  // Focus acts on the global listener volume and not on single sounds, so regaining it needs no
  // per-sound restore. Pausing is a separate global flag.
  sys().DoFocusChanged(false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.f);
  sys().DoFocusChanged(true);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
  sys().Pause(true);
  EXPECT_TRUE(engine::AudioListener::pause());
}

// The guard refuses a clip that repeats the last one too soon. A different clip is let through and
// takes over as the last one, which is why tick, tock, tick can play without a wait.
TEST_F(AudioFixture, UISoundRepeatGuard) {
  UIAudioPlayer::SetInterface(std::make_unique<GUIAudioPlayer>());
  auto tick = engine::LoadAudioClip("Audio/UI/tick");
  auto tock = engine::LoadAudioClip("Audio/UI/tock");
  // Frames of 0.04 s: calls are 0.04 s apart unless a step says more.
  struct Call {
    const char* what;
    engine::AudioClipPtr clip;
    float volume;
    float waitBefore;
    bool plays;
  };
  // The rows build on each other and must keep their order. The quiet tock follows a different
  // clip and a 0.2 s wait, so only its volume can be the reason it does not play. The refused tock
  // 0.04 s later shows that the quiet call was remembered all the same.
  const Call calls[] = {
      {"first play", tick, 1.f, 0.f, true},
      {"same clip 0.04 s later", tick, 1.f, 0.04f, false},
      {"another clip in between", tock, 1.f, 0.f, true},
      {"the first again, guard reset", tick, 1.f, 0.f, true},
      {"quiet play", tock, 0.01f, 0.2f, false},
      {"quiet play still counts for the guard", tock, 1.f, 0.04f, false},
      {"same clip 0.12 s later", tock, 1.f, 0.08f, true},
      {"no clip", nullptr, 1.f, 0.f, false},
  };
  for (const Call& c : calls) {
    // The step is given so that waits are whole frames: 0.08 s is two of them.
    if (c.waitBefore > 0) Run(c.waitBefore, 0.04f);
    engine::AudioSource* s = UIAudioPlayer::PlaySound(c.clip, c.volume);
    EXPECT_EQ(s != nullptr, c.plays) << c.what;
    if (s) {
      EXPECT_TRUE(s->isPlaying()) << c.what;
    }
  }
  EXPECT_GE(Count(ESoundType::UI), 1u);
  for (const auto& ui : sound().GetSoundList(ESoundType::UI)) {
    EXPECT_EQ(ui->pGameObject(), sys().pListenerObject()) << "played on a source added to the listener object";
    // The source belongs to the sound but the object does not. Marking the object as managed would
    // let the clean-up of one click destroy the shared listener.
    EXPECT_TRUE(ui->m_IsSourceManaged && !ui->m_IsObjManaged && ui->m_AutoDestroy);
  }
  Run(0.4);
  EXPECT_EQ(Count(ESoundType::UI), 0u);
  engine.Frame(0.1f);
  EXPECT_TRUE(sys().pListenerObject()->GetComponents<engine::AudioSource>().empty())
      << "the added sources are removed once finished";
  EXPECT_TRUE(sys().pListenerObject()) << "never the listener object itself";

  EXPECT_TRUE(audio->hasUISoundHandler()) << "engine widgets route through the guard too";
  // The wait clears the guard, so the first call plays and the immediate repeat is refused, just
  // as with direct calls.
  Run(0.2);
  EXPECT_TRUE(audio->PlayUISound(tick));
  EXPECT_FALSE(audio->PlayUISound(tick));
  UIAudioPlayer::DestroyInterface();
  // Waiting again rules out the guard as the reason for the refusal below.
  Run(0.2);
  EXPECT_FALSE(UIAudioPlayer::PlaySound(tick)) << "no interface, no sound";
}

// Terminate must also take the music player, which the ordinary clean-up leaves alone, so this
// time the Music list is expected to be empty too. Music calls made afterwards have to cope with
// the missing player.
TEST_F(AudioFixture, TerminateRemovesEverything) {
  sound().PlayGameSound("one_second");
  music().Play("a");
  engine::Ref<engine::GameObject> listener = sys().pListenerObject();
  sys().DoTerminate();
  engine.Frame(0.1f);
  EXPECT_FALSE(listener);
  for (ESoundType t : {ESoundType::UI, ESoundType::Game, ESoundType::Music}) EXPECT_EQ(Count(t), 0u);
  EXPECT_FALSE(music().pMusicPlayer());
  music().Play("b");  // without a player: nothing, no crash
  music().Atom_StopFade();
  EXPECT_FALSE(music().pCurMusicData());
}
