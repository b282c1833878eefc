// Routines: stepwise work written as C++20 coroutines.
//
//   Routine CorBlink(Ref<Renderer> r) {
//     for (int i = 0; i < 6; ++i) { ...; co_await WaitSeconds{0.2f}; }
//   }
//   StartRoutine(CorBlink(renderer));
//
// A Routine does nothing until a component starts it; StartRoutine runs it at once up to its
// first wait. Waits:
//   WaitSeconds{s}    scaled seconds (timeScale applies), resumes after Update
//   WaitRealtime{s}   unscaled seconds, resumes after Update
//   WaitFrame{}       the next frame, after Update
//   WaitUntil{pred}   the first frame after this one where pred() holds, after Update
//   WaitFixedStep{}   after the next fixed step's physics
//   WaitEndOfFrame{}  after rendering, this frame if not already past that point
//   co_await CorOther(...)  runs another routine to its end, then continues
// Within a phase, routines resume in the order they were started. The owner stops them by
// StopRoutine/StopAllRoutines, by being deactivated or by being destroyed; a stopped routine's
// frame (and its locals) is destroyed, never resumed.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Compat.h"

namespace engine {

class Component;
class TimeState;
class RoutineScheduler;

using RoutineId = uint64_t;  // 0: no routine

struct WaitSeconds { float seconds; };
struct WaitRealtime { float seconds; };
struct WaitFrame {};
struct WaitEndOfFrame {};
struct WaitFixedStep {};
/// The predicate is checked once per frame after Update. Write its lambda with captures that
/// need no destructor (pointers, references, `this`, numbers): GCC 12 destroys the captures of
/// a lambda written inside a co_await expression twice, so a captured std::string or shared_ptr
/// would be freed twice. Such lambdas are refused at compile time; name a std::function first
/// if the predicate must own something.
struct WaitUntil {
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, std::function<bool()>>)
  WaitUntil(F&& f) : predicate(std::forward<F>(f)) {  // NOLINT: implicit like an aggregate
    static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                  "WaitUntil: capture only pointers, references, this or plain values (see Routine.h)");
  }
  explicit WaitUntil(std::function<bool()> f) : predicate(std::move(f)) {}
  std::function<bool()> predicate;
};

enum class WaitKind { None, Seconds, Realtime, Frame, Until, FixedStep, EndOfFrame };
enum class RoutinePhase { FixedStep, Update, EndOfFrame };

namespace detail {
struct RoutineState {
  RoutineScheduler* scheduler = nullptr;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine of the chain
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  int64_t frame = 0;
  uint64_t phaseSeq = 0;
  std::function<bool()> predicate;
  bool done = false;
};
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0.f;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h);
    void await_resume() const noexcept {}
  };

  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}
    ~ChildAwaiter() {
      if (child) child.destroy();
    }
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> parent;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(WaitSeconds w) { return {WaitKind::Seconds, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitRealtime w) { return {WaitKind::Realtime, w.seconds, {}}; }
    WaitAwaiter await_transform(WaitFrame) { return {WaitKind::Frame, 0.f, {}}; }
    WaitAwaiter await_transform(WaitEndOfFrame) { return {WaitKind::EndOfFrame, 0.f, {}}; }
    WaitAwaiter await_transform(WaitFixedStep) { return {WaitKind::FixedStep, 0.f, {}}; }
    WaitAwaiter await_transform(WaitUntil w) { return {WaitKind::Until, 0.f, std::move(w.predicate)}; }
    ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter{child.Release()}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : m_Handle(o.Release()) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (m_Handle) m_Handle.destroy();
      m_Handle = o.Release();
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (m_Handle) m_Handle.destroy();
  }

  bool valid() const { return static_cast<bool>(m_Handle); }
  Handle Release() {
    Handle h = m_Handle;
    m_Handle = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : m_Handle(h) {}
  Handle m_Handle;
};

/// Runs routines; owned by the Engine, which calls ResumePhase at the points of the frame.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const TimeState& time) : m_Time(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Starts a routine (runs it to its first wait). Returns 0 when it finished at once or was
  /// empty. `owner` may be null for routines the engine owns.
  RoutineId Start(const Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOwnedBy(const Component* owner);
  void StopAll();
  bool IsRunning(RoutineId id) const;
  size_t liveCount() const;

  /// Resumes every routine whose wait is over at this point of the frame.
  void ResumePhase(RoutinePhase phase);

  const TimeState& time() const { return m_Time; }
  uint64_t phaseSeq() const { return m_PhaseSeq; }

 private:
  struct Entry {
    RoutineId id = 0;
    const Component* owner = nullptr;
    Routine::Handle root;
    std::unique_ptr<detail::RoutineState> state;
    bool stopped = false;
  };
  bool Ready(const detail::RoutineState& s, RoutinePhase phase) const;
  void RunEntry(Entry& e);
  void Compact();

  const TimeState& m_Time;
  std::vector<std::unique_ptr<Entry>> m_Entries;
  RoutineId m_NextId = 1;
  uint64_t m_PhaseSeq = 1;
  RoutineId m_Running = 0;
  int m_Iterating = 0;
};

}  // namespace engine
