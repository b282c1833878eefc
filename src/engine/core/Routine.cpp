/*
 * Runs coroutines in steps at points of the frame. Start takes a new one to its first wait, where
 * an awaiter notes in the shared RoutineState what is awaited and which coroutine is innermost.
 * ResumePhase later checks the live entries with Ready and hands those due to RunEntry, which
 * resumes that innermost coroutine. While m_Iterating is above zero, stopped entries stay in the
 * list, and Compact erases them afterwards.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::WaitAwaiter::await_suspend(Handle h) {
  detail::RoutineState* s = h.promise().state;
  if (!s) return;  // never started by a scheduler: stays suspended until destroyed
  const TimeState& t = s->scheduler->time();
  s->leaf = h;
  s->kind = kind;
  s->frame = t.frameCount();
  // Ready needs a later pass than this one: a wait taken in pass 5 can end in pass 6 at the
  // earliest.
  s->phaseSeq = s->scheduler->phaseSeq();
  s->predicate = std::move(predicate);
  if (kind == WaitKind::Seconds) s->until = t.time() + seconds;
  if (kind == WaitKind::Realtime) s->until = t.unscaledTime() + seconds;
}

// Returning the child's handle starts it at once without nesting resume calls. The child shares
// the parent's state, so a wait inside it makes the child the leaf to resume next.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().parent = parent;
  child.promise().state = parent.promise().state;
  return child;
}

// A finished child passes control back to its waiting parent. A finished root sets done and
// returns a no-op handle, so that resume() returns to RunEntry.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.parent) return p.parent;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

// The coroutine then reaches its final suspend as if it had returned, so a parent awaiting it
// carries on after the logged error.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError("Routine", std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Debug::LogError("Routine", "Routine ended by an unknown exception");
  }
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineId RoutineScheduler::Start(const Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  auto e = std::make_unique<Entry>();
  e->id = m_NextId++;
  e->owner = owner;
  e->root = h;
  e->state = std::make_unique<detail::RoutineState>();
  e->state->scheduler = this;
  e->state->leaf = h;
  h.promise().state = e->state.get();
  // The entry is on the heap, so this pointer outlives a regrowth of m_Entries when the routine
  // starts others.
  Entry* raw = e.get();
  m_Entries.push_back(std::move(e));
  RoutineId id = raw->id;
  RunEntry(*raw);
  if (raw->state->done || raw->stopped) {
    Compact();
    return 0;
  }
  return id;
}

void RoutineScheduler::RunEntry(Entry& e) {
  RoutineId previous = m_Running;
  m_Running = e.id;
  e.state->kind = WaitKind::None;
  std::coroutine_handle<> leaf = e.state->leaf;
  ++m_Iterating;
  leaf.resume();
  --m_Iterating;
  m_Running = previous;
  if (e.state->done || e.stopped) {
    if (e.root) {
      // Destroying the root frame also destroys a pending ChildAwaiter in it, which destroys its
      // child's frame, and so on down the chain.
      Routine::Handle r = e.root;
      e.root = {};
      r.destroy();
    }
    e.stopped = true;
  }
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : m_Entries) {
    if (e->id != id || e->stopped) continue;
    e->stopped = true;
    // A routine stopping itself keeps its frame until it suspends; RunEntry destroys it then.
    if (m_Running != id && e->root) {
      Routine::Handle r = e->root;
      e->root = {};
      r.destroy();
    }
    break;
  }
  if (m_Iterating == 0) Compact();
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
  // Ids are gathered first because Stop may compact m_Entries, which would break a loop over it.
  std::vector<RoutineId> ids;
  for (auto& e : m_Entries) {
    if (e->owner == owner && !e->stopped) ids.push_back(e->id);
  }
  for (RoutineId id : ids) Stop(id);
}

void RoutineScheduler::StopAll() {
  std::vector<RoutineId> ids;
  for (auto& e : m_Entries) {
    if (!e->stopped) ids.push_back(e->id);
  }
  for (RoutineId id : ids) Stop(id);
  if (m_Iterating == 0) m_Entries.clear();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (auto& e : m_Entries) {
    if (e->id == id) return !e->stopped && !e->state->done;
  }
  return false;
}

size_t RoutineScheduler::liveCount() const {
  return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                           [](const auto& e) { return !e->stopped && !e->state->done; }));
}

bool RoutineScheduler::Ready(const detail::RoutineState& s, RoutinePhase phase) const {
  if (s.done || s.phaseSeq >= m_PhaseSeq) return false;
  switch (s.kind) {
    case WaitKind::FixedStep: return phase == RoutinePhase::FixedStep;
    case WaitKind::EndOfFrame: return phase == RoutinePhase::EndOfFrame;
    // A wait begun in frame 7 ends in frame 8 or later, even when begun before frame 7's Update
    // pass.
    case WaitKind::Frame: return phase == RoutinePhase::Update && m_Time.frameCount() > s.frame;
    case WaitKind::Seconds:
      return phase == RoutinePhase::Update && m_Time.frameCount() > s.frame && m_Time.time() >= s.until;
    case WaitKind::Realtime:
      return phase == RoutinePhase::Update && m_Time.frameCount() > s.frame && m_Time.unscaledTime() >= s.until;
    case WaitKind::Until:
      return phase == RoutinePhase::Update && m_Time.frameCount() > s.frame && (!s.predicate || s.predicate());
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::ResumePhase(RoutinePhase phase) {
  ++m_PhaseSeq;
  ++m_Iterating;
  // Entries started during this pass are appended; they ran to their first wait already.
  size_t n = m_Entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry* e = m_Entries[i].get();
    if (e->stopped || !e->root) continue;
    if (!Ready(*e->state, phase)) continue;
    RunEntry(*e);
  }
  --m_Iterating;
  if (m_Iterating == 0) Compact();
}

void RoutineScheduler::Compact() {
  if (m_Iterating != 0) return;
  // remove_if keeps the order of the rest, and with it the start order in which ResumePhase
  // resumes them.
  m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                 [](const auto& e) { return e->stopped || e->state->done; }),
                  m_Entries.end());
}

}  // namespace engine
