// PhysicsFixture: a headless engine with a physics world, builders for floors, boxes and balls,
// a stepper, and a component that records every contact and trigger call it hears.
//
// Copy or include it in tests that need physics:
//   class MyTest : public PhysicsFixture {};
//   TEST_F(MyTest, Something) {
//     MakeFloorBox({10, 1, 10});
//     GameObject* box = MakeDynamicBox({0, 2, 0}, Vector3(0.5f));
//     Simulate(1.f);
//     EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.02f);
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

/// One recorded call: "<receiver object> <Kind> <other object>", e.g. "a TriggerEnter b".
struct ContactLog {
  std::vector<std::string> lines;
  std::vector<Collision> collisions;  // copies of the Collision of each collision call
  std::vector<std::string> Matching(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      if (l.find(fragment) != std::string::npos) out.push_back(l);
    }
    return out;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
  }
};

class ContactRecorder : public Component {
 public:
  ContactLog* log = nullptr;
  bool recordStay = true;
  void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o); }
  void OnTriggerStay(Collider& o) override {
    if (recordStay) Note("TriggerStay", o);
  }
  void OnTriggerExit(Collider& o) override { Note("TriggerExit", o); }
  void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
  void OnCollisionStay(const Collision& c) override {
    if (recordStay) NoteCollision("CollisionStay", c);
  }
  void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

 private:
  void Note(const char* kind, Collider& other) {
    if (log) log->lines.push_back(objectName() + " " + kind + " " + other.objectName());
  }
  void NoteCollision(const char* kind, const Collision& c) {
    if (!log) return;
    Note(kind, *c.collider);
    log->collisions.push_back(c);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() : world(engine.AddSystem<PhysicsWorld>(engine)) {}

  float dt() const { return engine.time().fixedDeltaTime(); }
  /// Runs `frames` frames of exactly one fixed step each.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(dt());
  }
  void Simulate(float seconds) { Step(static_cast<int>(seconds / dt() + 0.5f)); }

  GameObject* Make(const std::string& name, const Vector3& pos, int layer = 0) {
    GameObject* go = engine.CreateGameObject(name);
    go->transform()->position(pos);
    go->layer(layer);
    return go;
  }
  /// A static box whose top face is at y = 0.
  GameObject* MakeFloorBox(const Vector3& size, int layer = 9) {
    GameObject* go = Make("floor", {0.f, -size.y * 0.5f, 0.f}, layer);
    go->AddComponent<BoxCollider>()->size(size);
    return go;
  }
  /// A static flat disc of `radius` at y = 0 (the built-in unit disc, scaled).
  GameObject* MakeFloorDisc(float radius, int layer = 9) {
    GameObject* go = Make("floor", {0.f, 0.f, 0.f}, layer);
    go->transform()->localScale({radius * 2.f, 1.f, radius * 2.f});
    go->AddComponent<MeshCollider>()->meshName("disc");
    return go;
  }
  /// A static upright cylinder of `radius`, one unit deep, whose top face is at y = 0.
  GameObject* MakeFloorCylinder(float radius, int layer = 9) {
    GameObject* go = Make("floor", {0.f, -0.5f, 0.f}, layer);
    go->AddComponent<CylinderCollider>()->radius(radius);
    return go;
  }
  GameObject* MakeDynamicBox(const Vector3& pos, const Vector3& size, const std::string& name = "box",
                             float mass = 1.f, int layer = 11) {
    GameObject* go = Make(name, pos, layer);
    go->AddComponent<BoxCollider>()->size(size);
    go->AddComponent<Rigidbody>()->mass(mass);
    return go;
  }
  GameObject* MakeKinematicSphere(const Vector3& pos, float radius, bool trigger, const std::string& name = "ball",
                                  int layer = 12) {
    GameObject* go = Make(name, pos, layer);
    auto* s = go->AddComponent<SphereCollider>();
    s->radius(radius);
    s->isTrigger(trigger);
    go->AddComponent<Rigidbody>()->isKinematic(true);
    return go;
  }
  ContactRecorder* Record(GameObject* go, bool stays = true) {
    auto* r = go->AddComponent<ContactRecorder>();
    r->log = &log;
    r->recordStay = stays;
    return r;
  }

  Engine engine;
  PhysicsWorld& world;
  ContactLog log;
};

}  // namespace physics_test
