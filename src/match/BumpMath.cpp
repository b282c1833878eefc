#include "match/BumpMath.h"

#include <algorithm>

#include "match/GameMgr.h"

BumpResult ResolveBump(const engine::Vector3& n, const engine::Vector3& vA, const engine::Vector3& vB, float mA,
                       float mB, const engine::Vector3& forward, float jet) {
  BumpResult r;
  r.dir = n;
  float denom = mB + mA;
  // Two massless colliders (no ball on either side) have nothing to exchange: only the jet.
  float s = denom != 0.f ? (std::min(glm::dot(n, vB), 5.f) * 2.f * mB + glm::dot(n, vA) * (mA - mB)) / denom : 0.f;
  r.rear = glm::dot(n, forward) >= GameMgr::KICK_ASS_DOT;
  if (r.rear) s += GameMgr::KICK_ASS_SPEED_ADD * mB;
  s += jet;
  if (s < 0.f) {
    r.dir = -n;
    s = -s;
  }
  r.speed = s;
  return r;
}
