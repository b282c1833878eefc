/*
 * Turns events fed at any moment into input that stays fixed for a frame. The feed methods write
 * to one set of state (fingers, buttons, keys), and BeginFrame copies it into the set the getters
 * read, keeping the previous buttons and keys so that presses and releases show as differences.
 * Left mouse presses and steering keys are also fed in as fingers, so they reach the game through
 * the same touch list. Stick values are the exception: GetAxis reads them as last fed.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDeadZone = 0.2f;
}

Input* Input::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<Input>() : nullptr;
}

Touch Input::GetTouch(int index) const {
  if (index < 0 || index >= touchCount()) return {};
  return m_Touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int b) const { return b >= 0 && b < 3 && m_Mouse[static_cast<size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) const {
  return b >= 0 && b < 3 && m_Mouse[static_cast<size_t>(b)] && !m_PrevMouse[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) const {
  return b >= 0 && b < 3 && !m_Mouse[static_cast<size_t>(b)] && m_PrevMouse[static_cast<size_t>(b)];
}

float Input::GetAxis(const std::string& name) const {
  float v = 0.f;
  if (name == "Horizontal") {
    // Keys add to the stick, so Left and Right together cancel out, and a stick at 0.5 plus Right
    // gives 1.5, clamped to 1.
    v = m_StickX;
    if (GetKey(Key::Left) || GetKey(Key::A)) v -= 1.f;
    if (GetKey(Key::Right) || GetKey(Key::D)) v += 1.f;
  } else if (name == "Vertical") {
    v = m_StickY;
    if (GetKey(Key::Down) || GetKey(Key::S)) v -= 1.f;
    if (GetKey(Key::Up) || GetKey(Key::W)) v += 1.f;
  }
  return std::clamp(v, -1.f, 1.f);
}

void Input::SetScreenSize(int w, int h) {
  m_ScreenW = std::max(1, w);
  m_ScreenH = std::max(1, h);
}

Input::Finger* Input::FindFinger(int id) {
  for (auto& f : m_Fingers) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
  Finger* f = FindFinger(fingerId);
  switch (phase) {
    case TouchPhase::Began:
      if (!f) {
        m_Fingers.push_back({fingerId, position, position, true, true, false});
      } else {
        f->pos = position;
        f->down = true;
        f->ended = false;
      }
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (f) f->pos = position;
      break;
    // A cancelled finger is recorded just like a lifted one, so the game reads Ended for both.
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (f) {
        f->pos = position;
        f->down = false;
        f->ended = true;
      }
      break;
  }
}

void Input::FeedMouseButton(int button, bool down, Vector2 position) {
  if (button < 0 || button >= 3) return;
  m_MouseFed[static_cast<size_t>(button)] = down;
  m_MousePosFed = position;
  if (button == 0) FeedTouch(kMouseFinger, down ? TouchPhase::Began : TouchPhase::Ended, position);
}

void Input::FeedMouseMove(Vector2 position) {
  m_MousePosFed = position;
  // Moves with no button held update the mouse position but make no touch.
  if (Finger* f = FindFinger(kMouseFinger); f && f->down) f->pos = position;
}

void Input::FeedKey(Key k, bool down) {
  if (k == Key::None || k == Key::Count) return;
  m_KeysFed[Index(k)] = down;
  // Remembers the press even if the release arrives before the next frame; BeginFrame uses it to
  // keep quick taps.
  if (down) m_KeysPressedFed[Index(k)] = true;
}

void Input::FeedAxis(const std::string& name, float value) {
  // Small deflections are cut to 0, but larger ones are not rescaled: 0.19 reads as 0 and 0.2 as
  // 0.2.
  float v = std::fabs(value) < kDeadZone ? 0.f : std::clamp(value, -1.f, 1.f);
  if (name == "Horizontal") m_StickX = v;
  if (name == "Vertical") m_StickY = v;
}

// Fingers are marked as ended rather than erased, so the game still gets an Ended for each touch
// it saw begin. Pending key taps are dropped, and the stick finger's flag is cleared because the
// loop has already lifted it.
void Input::ReleaseAll() {
  for (auto& f : m_Fingers) {
    if (f.down) {
      f.down = false;
      f.ended = true;
    }
  }
  m_MouseFed = {};
  m_KeysFed = {};
  m_KeysPressedFed = {};
  m_StickX = m_StickY = 0.f;
  m_StickFingerDown = false;
}

void Input::DriveStickFinger() {
  // Reads the fed keys, not the frame's, because this runs before BeginFrame copies them.
  auto fed = [&](Key k) { return m_KeysFed[Index(k)]; };
  float x = m_StickX, y = m_StickY;
  if (fed(Key::Left) || fed(Key::A)) x -= 1.f;
  if (fed(Key::Right) || fed(Key::D)) x += 1.f;
  if (fed(Key::Down) || fed(Key::S)) y -= 1.f;
  if (fed(Key::Up) || fed(Key::W)) y += 1.f;
  Vector2 dir(std::clamp(x, -1.f, 1.f), std::clamp(y, -1.f, 1.f));
  bool deflected = dir != Vector2(0.f) && keysSteer();
  // The mouse's finger counts here too, so a held left button also stops key steering.
  bool otherTouch = std::any_of(m_Fingers.begin(), m_Fingers.end(),
                                [](const Finger& f) { return f.id != kStickFinger && f.down; });
  Vector2 centre(static_cast<float>(m_ScreenW) * 0.5f, static_cast<float>(m_ScreenH) * 0.5f);
  if (deflected && !otherTouch) {
    if (!m_StickFingerDown) {
      // Down at the centre first: the drag is measured from where the finger went down.
      FeedTouch(kStickFinger, TouchPhase::Began, centre);
      m_StickFingerDown = true;
    } else {
      // On a 1280x720 screen the reach is 0.15 * 720 = 108 pixels, so holding Right moves the
      // finger from (640, 360) to (748, 360). Each axis is clamped separately, so a diagonal moves
      // 108 pixels along both.
      float reach = kStickReach * static_cast<float>(std::min(m_ScreenW, m_ScreenH));
      FeedTouch(kStickFinger, TouchPhase::Moved, centre + dir * reach);
    }
  } else if (m_StickFingerDown) {
    Finger* f = FindFinger(kStickFinger);
    FeedTouch(kStickFinger, TouchPhase::Ended, f ? f->pos : centre);
    m_StickFingerDown = false;
  }
}

void Input::BeginFrame() {
  // Must come before the touch list is built, so that the virtual finger's change shows in this
  // same frame.
  DriveStickFinger();
  m_PrevMouse = m_Mouse;
  m_Mouse = m_MouseFed;
  m_MousePos = m_MousePosFed;
  m_PrevKeys = m_Keys;
  m_Keys = m_KeysFed;
  // A key pressed and released between two frames (a quick tap) reads as down for this frame
  // and up the next, like a touch tapped within one frame.
  for (size_t i = 0; i < m_Keys.size(); ++i) {
    // A key that was down last frame is left up, so its release is not hidden by a quick second
    // tap.
    if (m_KeysPressedFed[i] && !m_Keys[i] && !m_PrevKeys[i]) m_Keys[i] = true;
  }
  m_KeysPressedFed = {};

  // A real finger hides the mouse's emulated touch, as on a phone with a mouse attached.
  bool realFinger = std::any_of(m_Fingers.begin(), m_Fingers.end(), [](const Finger& f) {
    return f.id != kMouseFinger && (f.down || f.ended);
  });
  m_Touches.clear();
  for (auto& f : m_Fingers) {
    if (realFinger && f.id == kMouseFinger) continue;
    Touch t;
    t.fingerId = f.id;
    t.position = f.pos;
    // A new finger has no earlier frame to compare with, so its first delta is 0 even if it moved
    // since going down.
    t.deltaPosition = f.began ? Vector2(0.f) : f.pos - f.lastFramePos;
    if (f.began && f.ended) {
      t.phase = TouchPhase::Began;  // tapped within one frame: report Began now, Ended next frame
      // The ended flag stays set, so the next frame takes the Ended branch and the finger is
      // removed then.
      f.began = false;
      f.down = false;
      f.lastFramePos = f.pos;
      m_Touches.push_back(t);
      continue;
    }
    if (f.began) {
      t.phase = TouchPhase::Began;
    } else if (f.ended) {
      t.phase = TouchPhase::Ended;
    } else {
      t.phase = t.deltaPosition == Vector2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    f.began = false;
    f.lastFramePos = f.pos;
    m_Touches.push_back(t);
  }
  // Fingers that reported Ended this frame are gone next frame.
  m_Fingers.erase(std::remove_if(m_Fingers.begin(), m_Fingers.end(),
                                 [&](const Finger& f) {
                                   // Goes by what was reported, not by the ended flag: a finger
                                   // tapped within this frame, or a mouse finger hidden by
                                   // another, has to stay until its Ended has been delivered.
                                   for (auto& t : m_Touches) {
                                     if (t.fingerId == f.id && t.phase == TouchPhase::Ended) return true;
                                   }
                                   return false;
                                 }),
                  m_Fingers.end());
}

}  // namespace engine
