/*
 * Each request to play a sound is first noted by name in a bounded history, then passed to the
 * audio system if one exists; without it the call ends quietly. Single sounds are started and
 * forgotten, while the looping buff sound is kept in one shared handle that the play, stop, query
 * and reset calls all work on. Both the history and the handle are static, so they outlive a match
 * until they are cleared.
 */
#include "match/MatchAudio.h"

#include <deque>

#include "audio/AudioSystem.h"
#include "audio/BGMusic.h"
#include "audio/ObjSound.h"
#include "audio/Sound.h"
#include "audio/SoundParam.h"

namespace {
std::vector<std::string>& History() {
  static std::vector<std::string> h;
  return h;
}
Sound::SoundPtr& BuffSound() {
  static Sound::SoundPtr s;
  return s;
}
void Remember(const std::string& name) {
  auto& h = History();
  // At 64 names the oldest goes before the new one is added, so the size never passes 64.
  if (h.size() >= 64) h.erase(h.begin());
  h.push_back(name);
}
}  // namespace

void MatchAudio::PlayGameSound(const std::string& name) {
  Remember(name);
  if (!AudioSystem::isInstanceExist()) return;
  AudioSystem::instance().pSound().PlayGameSound(name);
}

void MatchAudio::PlayGameSound3D(const std::string& name, const engine::Vector3& pos, float minDistance, float maxDistance) {
  Remember(name);
  if (!AudioSystem::isInstanceExist()) return;
  Sound::SoundPtr s = AudioSystem::instance().pSound().PlayGameSound(name);
  if (!s) return;
  s->SetPosition(pos.x, pos.y, pos.z);
  s->SetSpatialBlend(1.f);
  s->SetMinDistance(minDistance);
  s->SetMaxDistance(maxDistance);
}

void MatchAudio::PlayBuffLoop(const std::string& name) {
  Remember(name);
  if (!AudioSystem::isInstanceExist()) return;
  auto& s = BuffSound();
  // The sound is created once and then replayed. While the handle is held, a different name
  // changes only the history; ResetBuffSound has to drop the handle before another sound can be
  // made.
  if (!s) {
    SoundParam p(SoundContent(name, ESoundType::Game));
    p.mLoop = true;
    p.mAutoDestroy = true;
    s = AudioSystem::instance().pSound().CreateSound(p);
  }
  if (s) s->Play();
}

void MatchAudio::StopBuffLoop() {
  if (auto& s = BuffSound()) s->Stop();
}

bool MatchAudio::buffLoopPlaying() { return BuffSound() && BuffSound()->IsPlaying(); }

void MatchAudio::ResetBuffSound() { BuffSound().reset(); }

void MatchAudio::PlayMusic(const std::string& name) {
  Remember(name);
  if (!AudioSystem::isInstanceExist() || name.empty()) return;
  AudioSystem::instance().pBGMusic().Play(name);
}

void MatchAudio::StopMusicFade() {
  if (!AudioSystem::isInstanceExist()) return;
  AudioSystem::instance().pBGMusic().Atom_StopFade();
}

void MatchAudio::AttachListener(engine::Transform* t) {
  if (!AudioSystem::isInstanceExist() || !t) return;
  AudioSystem::instance().AttachListener(t);
}

const std::vector<std::string>& MatchAudio::history() { return History(); }
void MatchAudio::ClearHistory() { History().clear(); }
