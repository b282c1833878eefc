/*
 * Turns a one-finger drag into the ball's facing by comparing the finger with the point it first
 * touched; only rotation is set here, not movement.
 */
#include "match/PlayerSteering.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "match/BallBump.h"
#include "match/GameMgr.h"

void PlayerSteering::OnBlankPress(bool pressed) { GameMgr::PRESS_BLANK_UI = pressed; }

void PlayerSteering::Update(engine::Transform* ball) {
  engine::Input* input = engine::Input::Current();
  if (!input || input->touchCount() < 1 || !GameMgr::PRESS_BLANK_UI) {
    m_SetFirstTouchPos = false;
    return;
  }
  engine::Vector2 p = input->GetTouch(0).position;
  if (!m_SetFirstTouchPos) {
    m_FirstTouchPos = engine::Vector3{p.x, p.y, 0.f};
    m_SetFirstTouchPos = true;
    return;
  }
  engine::Vector2 d{p.x - m_FirstTouchPos.x, p.y - m_FirstTouchPos.y};
  // A drag of no length has no direction, so the ball keeps its facing.
  if (d.x * d.x + d.y * d.y < 1e-10f || !ball) return;
  // Screen x and y become world x and z: a drag of (3, 4) faces (0.6, 0, 0.8).
  engine::Vector3 dir = BallBump::NormalizedOrZero(engine::Vector3{d.x, 0.f, d.y});
  ball->rotation(engine::math::LookRotation(dir));
}
