/*
 * Works out what a tween shows at a given time and runs sequences on the same mechanism. Goto
 * turns a time into a loop and a progress, eases it and calls Apply; SequenceCore::Apply in turn
 * calls Goto on each child, so nested sequences recurse. Callbacks may kill a tween or destroy its
 * target, hence the repeated checks after calls.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
constexpr const char* kTag = "Tween";
bool Backwards(LoopType type, int loop) { return type == LoopType::Yoyo && (loop % 2) == 1; }
}  // namespace

// [SECTION] One tween

void TweenCore::Goto(double time) {
  elapsed = time;
  if (killed) return;
  if (TargetGone()) {
    killed = true;
    return;
  }
  double local = time - double(delay);
  if (local < 0.0) {
    // Only a sequence playing back (yoyo) or restarting takes a started tween here.
    if (started) Apply(EaseValue(ease, 0.f), 0);
    // Lets OnComplete run again when the sequence replays this child.
    completed = false;
    return;
  }
  if (!started) {
    // Not reset on a replay, so later passes reuse the start value read the first time.
    started = true;
    Begin();
    if (killed || TargetGone()) return;
  }
  int loop = 0;
  float t = 1.f;
  bool done = false;
  if (!(duration > 0.f)) {
    loop = endless() ? 0 : loops - 1;
    done = !endless();
  } else if (!endless() && local >= double(duration) * loops) {
    // Stays on the last loop at t = 1. With duration 2, 3 loops and local 6, the division below
    // would give loop 3 at t = 0, the start value.
    loop = loops - 1;
    done = true;
  } else {
    // The cap keeps the loop number within int. Local 5 with duration 2 gives 2.5: loop 2, t =
    // 0.5.
    double q = std::min(local / double(duration), 1e9);
    double whole = std::floor(q);
    loop = static_cast<int>(whole);
    t = static_cast<float>(q - whole);
  }
  float shown = Backwards(loopType, loop) ? 1.f - t : t;
  Apply(EaseValue(ease, shown), loop);
  if (killed || TargetGone()) return;
  if (onUpdate) {
    onUpdate();
    if (killed) return;
  }
  if (!done) {
    completed = false;
    return;
  }
  if (!completed) {
    // Set before the call, so a Complete made inside the callback does not run it again.
    completed = true;
    if (onComplete) onComplete();
  }
}

void TweenCore::Complete() {
  if (killed) return;
  if (!completed && !endless()) Goto(FullDuration());
  killed = true;
}

// [SECTION] Sequences

bool SequenceCore::Add(const TweenHandle& handle, double at) {
  const std::shared_ptr<TweenCore>& t = handle.core();
  if (!t) {
    Debug::LogError(kTag, "Sequence: an empty tween can not be added");
    return false;
  }
  if (started) {
    Debug::LogError(kTag, "Sequence: already playing, it can not be changed");
    return false;
  }
  if (t.get() == this || t->parent || t->started || t->killed) {
    Debug::LogError(kTag, "Sequence: the tween is already playing, killed or in a sequence");
    return false;
  }
  // The outermost ancestor has no parent, so the check above does not catch it.
  for (SequenceCore* p = parent; p; p = p->parent) {
    if (p == t.get()) {
      Debug::LogError(kTag, "Sequence: a sequence can not contain itself");
      return false;
    }
  }
  if (t->endless()) {
    Debug::LogWarning(kTag, "Sequence: endless loops inside a sequence play once");
    t->loops = 1;
  }
  at = std::max(at, 0.0);
  t->parent = this;
  children.push_back({t, at});
  lastStart = at;
  end = std::max(end, at + t->FullDuration());
  duration = static_cast<float>(end);
  return true;
}

int SequenceCore::KillChildren(const std::function<bool(const TweenCore&)>& match, bool complete) {
  int n = 0;
  for (auto& c : children) {
    if (c.tween->killed) continue;
    if (match(*c.tween)) {
      if (complete) {
        c.tween->Complete();
      } else {
        c.tween->killed = true;
      }
      ++n;
      continue;
    }
    // Only sequences that did not match are searched; a matching one counts once, without its
    // children.
    if (auto* s = dynamic_cast<SequenceCore*>(c.tween.get())) n += s->KillChildren(match, complete);
  }
  return n;
}

void SequenceCore::Begin() {
  // Children's loops or delays may have been set after they were added.
  for (const Child& c : children) end = std::max(end, c.start + c.tween->FullDuration());
  for (const Callback& c : callbacks) end = std::max(end, c.at);
  duration = static_cast<float>(end);
}

void SequenceCore::FireBetween(double from, double to) {
  if (to == from) return;
  for (size_t i = 0; i < callbacks.size() && !killed; ++i) {
    double at = callbacks[i].at;
    // The end reached counts and the start left does not, so a callback at 1 fires on the step 0
    // to 1 but not on 1 to 2.
    bool hit = to > from ? (at > from && at <= to) : (at >= to && at < from);
    if (hit && callbacks[i].fn) callbacks[i].fn();
  }
}

void SequenceCore::Apply(float e, int loop) {
  // Any ease but Linear bends the sequence's own time.
  double local = double(e) * double(duration);
  for (size_t i = 0; i < children.size(); ++i) {
    TweenCore& c = *children[i].tween;
    if (!c.killed) c.Goto(local - children[i].start);
    if (killed) return;
  }
  if (loop != m_LastLoop) {
    // Finish the loop that ended in its own direction, then start the new one from its edge.
    bool wasBack = Backwards(loopType, m_LastLoop);
    FireBetween(m_LastLocal, wasBack ? 0.0 : double(duration));
    if (killed) return;
    bool back = Backwards(loopType, loop);
    // Restart begins below 0 so that a callback at 0 fires in each loop. A yoyo edge was already
    // reached by the loop before, so starting exactly on it avoids firing twice.
    m_LastLocal = back ? double(duration) : (loopType == LoopType::Restart ? -1.0 : 0.0);
    m_LastLoop = loop;
  }
  FireBetween(m_LastLocal, local);
  m_LastLocal = local;
}

}  // namespace engine::detail
