// BallCollision: relays a ball's trigger contacts to the ball's owner (the match manager for
// the player's ball, the bot for a bot's ball).
#pragma once

#include <functional>

#include "engine/core/Component.h"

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
};
