/*
 * Steps a shared list of tweens by frame time and lets callers kill or complete them by target.
 * Killing only sets a flag here; the entry stays in the list until the next Advance sweeps it out,
 * so loops over the list never see it shrink under a kill. A tween that has a parent is skipped
 * throughout, since its sequence stands for it.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace engine {

using detail::TweenCore;

namespace {
// A component also matches when `target` is the GameObject holding it, but a component passed as
// `target` does not match tweens on its siblings.
bool Targets(const TweenCore& t, Object* target) {
  if (!t.hasTarget || !target) return false;
  Object* o = t.target.get();
  if (!o) return false;
  if (o == target) return true;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject() == go;
  }
  return false;
}
}  // namespace

TweenManager::~TweenManager() {
  // Handles may outlive the manager: they read as inactive.
  for (auto& t : m_Tweens) t->killed = true;
}

void TweenManager::LateStep() { Advance(m_Engine.time().deltaTime(), m_Engine.time().unscaledDeltaTime()); }

void TweenManager::Advance(float scaledSeconds, float unscaledSeconds) {
  // Tweens added by callbacks during this advance wait for the next one.
  size_t n = m_Tweens.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* t = m_Tweens[i].get();
    if (t->killed || t->parent) continue;
    if (t->TargetGone()) {
      t->killed = true;
      continue;
    }
    if (t->paused) continue;
    t->Goto(t->elapsed + double(t->unscaled ? unscaledSeconds : scaledSeconds));
    if (t->completed) t->killed = true;
  }
  // Removal waits until the stepping loop is over, so indexes stay valid while callbacks run.
  // Tweens that have gained a parent leave the list here too.
  std::erase_if(m_Tweens, [](const std::shared_ptr<TweenCore>& t) { return t->killed || t->parent; });
}

TweenHandle TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
  if (tween) m_Tweens.push_back(tween);
  return TweenHandle(std::move(tween));
}

int TweenManager::KillAll(Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  auto match = [target](const TweenCore& t) { return Targets(t, target); };
  // Index loop: completing a tween runs its callbacks, which may add tweens.
  for (size_t i = 0; i < m_Tweens.size(); ++i) {
    // The copied pointer keeps the tween alive and reachable if a callback's Add reallocates the
    // list.
    std::shared_ptr<TweenCore> t = m_Tweens[i];
    if (t->killed || t->parent) continue;
    if (match(*t)) {
      if (complete) {
        t->Complete();
      } else {
        t->killed = true;
      }
      ++n;
    } else if (auto* s = dynamic_cast<detail::SequenceCore*>(t.get())) {
      // A sequence that does not match itself can still hold matching children; each of those adds
      // to the count.
      n += s->KillChildren(match, complete);
    }
  }
  return n;
}

void TweenManager::KillEverything(bool complete) {
  for (size_t i = 0; i < m_Tweens.size(); ++i) {
    std::shared_ptr<TweenCore> t = m_Tweens[i];
    if (t->parent) continue;
    if (complete) {
      t->Complete();
    } else {
      t->killed = true;
    }
  }
}

bool TweenManager::IsTweening(Object* target) const {
  return std::any_of(m_Tweens.begin(), m_Tweens.end(),
                     [&](const auto& t) { return !t->killed && !t->parent && Targets(*t, target); });
}

size_t TweenManager::activeCount() const {
  return static_cast<size_t>(
      std::count_if(m_Tweens.begin(), m_Tweens.end(), [](const auto& t) { return t->active() && !t->parent; }));
}

}  // namespace engine
