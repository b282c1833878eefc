// BallBody: a brain's view of its ball's body (GameMgr::m_Ball for the player, EnemyBall::m_Ball
// for a bot). It holds no body of its own: the Ball component's m_Body is the one owner, so the
// body handed to the Ball is the one every reader sees, and it reads as absent while there is no
// Ball, no body yet, or the body has been destroyed. Reads like the object pointer it stands
// for (->, get(), tests for null). Main thread only.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "match/Ball.h"

class BallBody {
 public:
  /// Reads through `ball`, a field of the brain that owns this view (it must outlive the view).
  explicit BallBody(const engine::Ref<Ball>& ball) : m_Of(ball) {}

  engine::GameObject* get() const {
    const Ball* b = m_Of.get();
    return b ? b->m_Body.get() : nullptr;
  }
  engine::GameObject* operator->() const { return get(); }
  operator engine::GameObject*() const { return get(); }  // NOLINT: implicit on purpose, like a pointer

 private:
  const engine::Ref<Ball>& m_Of;
};
