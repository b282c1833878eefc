// BallCollision: relays a ball's trigger contacts to the ball's owner (the match manager for
// the player's ball, the bot for a bot's ball), and names the Ball whose body this is while
// that ball is in play, so a contact finds the other side's Ball from its collider.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Ball;

class BallCollision : public engine::Component {
 public:
  using ContactCB = std::function<void(engine::Collider& other)>;

  void SetOnTriggerEnterCB(ContactCB cb) { m_OnTriggerEnter = std::move(cb); }
  void SetOnTriggerExitCB(ContactCB cb) { m_OnTriggerExit = std::move(cb); }

  void OnTriggerEnter(engine::Collider& other) override {
    if (m_OnTriggerEnter) m_OnTriggerEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (m_OnTriggerExit) m_OnTriggerExit(other);
  }

  ContactCB m_OnTriggerEnter;
  ContactCB m_OnTriggerExit;
  /// The Ball this is the body of, while it is in play (Ball::JoinContacts); else null.
  engine::Ref<Ball> m_Owner;
};
