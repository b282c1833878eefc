// Trigger and contact notifications: when they come, to whom, and what happens when one side
// goes away.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

class ContactEventsTest : public PhysicsFixture {};

TEST_F(ContactEventsTest, KinematicTriggersPassingThroughEachOtherEnterStayAndExitOnce) {
  GameObject* mover = MakeKinematicSphere({-3.f, 0.f, 0.f}, 0.5f, true, "a");
  GameObject* still = MakeKinematicSphere({0.f, 0.f, 0.f}, 0.5f, true, "b");
  Record(mover);
  Record(still);
  const float speed = 3.f;  // units per second
  int enterStep = -1, exitStep = -1;
  for (int i = 1; i <= 100; ++i) {
    mover->transform()->position({-3.f + speed * dt() * static_cast<float>(i), 0.f, 0.f});
    size_t before = log.lines.size();
    Step();
    for (size_t k = before; k < log.lines.size(); ++k) {
      if (log.lines[k] == "a TriggerEnter b") enterStep = i;
      if (log.lines[k] == "a TriggerExit b") exitStep = i;
    }
  }
  EXPECT_EQ(log.Count("a TriggerEnter b"), 1);
  EXPECT_EQ(log.Count("b TriggerEnter a"), 1);
  EXPECT_EQ(log.Count("a TriggerExit b"), 1);
  EXPECT_EQ(log.Count("b TriggerExit a"), 1);
  EXPECT_TRUE(log.Matching("Collision").empty()) << "triggers never make collision calls";
  // Overlap while the centres are closer than 1 (plus the touching tolerance): x in (-1, 1).
  // x = -3 + 0.06 i, so the overlap spans steps 34..66.
  EXPECT_NEAR(enterStep, 34, 1);
  EXPECT_NEAR(exitStep, 67, 1);
  EXPECT_EQ(log.Count("a TriggerStay b"), exitStep - enterStep - 1);
  // Each call of a pair reaches the lower id first, then the other side.
  auto enters = log.Matching("TriggerEnter");
  ASSERT_EQ(enters.size(), 2u);
  EXPECT_EQ(enters[0], "a TriggerEnter b");
}

TEST_F(ContactEventsTest, KinematicSpherePushesADynamicBoxOffTheEdge) {
  MakeFloorBox({4.f, 1.f, 4.f});  // top at y = 0, edges at x = +-2
  GameObject* box = MakeDynamicBox({1.f, 0.25f, 0.f}, Vector3(0.5f));
  GameObject* ball = MakeKinematicSphere({-1.f, 0.5f, 0.f}, 0.5f, false);
  Record(box, false);
  Record(ball, false);
  Simulate(0.5f);  // settle
  EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.02f) << "resting on the floor";
  EXPECT_EQ(log.Count("box CollisionEnter floor"), 1);
  EXPECT_EQ(log.Count("floor CollisionEnter box"), 0) << "the floor has no recorder";

  for (int i = 0; i < 150; ++i) {  // 3 s at 2 units per second
    ball->transform()->Translate({2.f * dt(), 0.f, 0.f}, Space::World);
    Step();
  }
  Simulate(1.f);
  Vector3 p = box->transform()->position();
  EXPECT_GT(p.x, 2.f) << "pushed past the edge";
  EXPECT_LT(p.y, -1.f) << "and fell";
  EXPECT_EQ(log.Count("box CollisionEnter ball"), 1);
  EXPECT_EQ(log.Count("ball CollisionEnter box"), 1);
  // The box may tip and hop while pushed; in the end it has left the floor for good.
  auto floorCalls = log.Matching("box Collision");
  std::erase_if(floorCalls, [](const std::string& l) { return l.find("floor") == std::string::npos; });
  ASSERT_FALSE(floorCalls.empty());
  EXPECT_EQ(floorCalls.back(), "box CollisionExit floor");
  EXPECT_EQ(log.Count("box CollisionEnter floor"), log.Count("box CollisionExit floor"));
  // The box is pushed along +x: its contact normal points that way, the ball's the other way.
  bool sawBox = false, sawBall = false;
  for (const Collision& c : log.collisions) {
    if (c.contactCount == 0) continue;
    if (c.collider && c.collider->objectName() == "ball") {
      EXPECT_GT(c.contacts[0].normal.x, 0.7f);
      EXPECT_GT(c.relativeVelocity.x, 0.f) << "the ball comes at the box";
      sawBox = true;
    }
    if (c.collider && c.collider->objectName() == "box" && c.rigidbody && c.rigidbody->gameObject() == box) {
      EXPECT_LT(c.contacts[0].normal.x, -0.7f);
      sawBall = true;
    }
  }
  EXPECT_TRUE(sawBox && sawBall);
}

/// Hears only two kinds of call; the kinds it leaves alone stop being delivered to it.
class StaysAndExits : public Component {
 public:
  int collisionStays = 0, triggerExits = 0;
  void OnCollisionStay(const Collision&) override { ++collisionStays; }
  void OnTriggerExit(Collider&) override { ++triggerExits; }
};

TEST_F(ContactEventsTest, ACallKindAComponentLeavesAloneDoesNotStopTheKindsItHears) {
  MakeFloorBox({4.f, 1.f, 4.f});
  GameObject* box = MakeDynamicBox({0.f, 0.25f, 0.f}, Vector3(0.5f));
  GameObject* zone = MakeKinematicSphere({0.f, 0.25f, 0.f}, 1.f, true, "zone", 11);
  auto* hears = box->AddComponent<StaysAndExits>();
  Record(box);  // a second listener on the same object hears everything
  Simulate(1.f);
  const int stays = log.Count("box CollisionStay floor");
  EXPECT_GT(stays, 40) << "resting on the floor the whole second";
  EXPECT_EQ(hears->collisionStays, stays) << "trigger stays and collision enters left alone do not stop it";
  EXPECT_GT(log.Count("box TriggerStay zone"), 40);
  zone->GetComponent<SphereCollider>()->enabled(false);  // leaves the world: the box hears it go
  Step();
  EXPECT_EQ(log.Count("box TriggerExit zone"), 1);
  EXPECT_EQ(hears->triggerExits, 1);
}

/// Hears the stays of both kinds.
class StayCounter : public Component {
 public:
  int triggerStays = 0, collisionStays = 0;
  void OnTriggerStay(Collider&) override { ++triggerStays; }
  void OnCollisionStay(const Collision&) override { ++collisionStays; }
};

/// Hears no contact at all.
class HearsNoContacts : public Component {};

// Once every component of an object is known to leave a kind of call alone, that kind is not
// walked for the object again: until a listener arrives or is switched on, which hears from the
// next step on, on the collider's own object and on its rigid body's.
TEST_F(ContactEventsTest, AListenerThatArrivesLaterHearsEveryStayFromTheNextStep) {
  struct Case {
    const char* name;
    bool onPart;       // on the carried trigger's object (else on the body's)
    bool switchedOn;   // there from the start, switched off (else added later)
  };
  const Case cases[] = {
      {"added to the body", false, false},
      {"added to the carried part", true, false},
      {"switched on on the body", false, true},
      {"switched on on the carried part", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    auto& world = engine.AddSystem<PhysicsWorld>(engine);
    (void)world;
    GameObject* floor = engine.CreateGameObject("floor");
    floor->transform()->position({0.f, -0.5f, 0.f});
    floor->AddComponent<BoxCollider>()->size({4.f, 1.f, 4.f});
    GameObject* box = engine.CreateGameObject("box");
    box->transform()->position({0.f, 0.25f, 0.f});
    box->AddComponent<BoxCollider>()->size(Vector3(0.5f));
    box->AddComponent<Rigidbody>();
    GameObject* part = engine.CreateGameObject("part", box->transform());
    auto* sphere = part->AddComponent<SphereCollider>();  // reaches into the floor: a trigger stay every step
    sphere->radius(0.3f);
    sphere->isTrigger(true);
    box->AddComponent<HearsNoContacts>();
    part->AddComponent<HearsNoContacts>();
    GameObject* where = c.onPart ? part : box;
    StayCounter* counter = nullptr;
    if (c.switchedOn) {
      counter = where->AddComponent<StayCounter>();
      counter->enabled(false);
    }
    for (int i = 0; i < 30; ++i) engine.Frame(engine.time().fixedDeltaTime());  // at rest, every kind learnt
    if (counter) {
      EXPECT_EQ(counter->triggerStays + counter->collisionStays, 0);
      counter->enabled(true);
    } else {
      counter = where->AddComponent<StayCounter>();
    }
    for (int i = 0; i < 5; ++i) engine.Frame(engine.time().fixedDeltaTime());
    EXPECT_EQ(counter->triggerStays, 5) << "the part's trigger in the floor, heard on both objects";
    EXPECT_EQ(counter->collisionStays, c.onPart ? 0 : 5) << "the box resting on the floor, heard on the box";
  }
}

/// Adds a stay listener to its own object when something enters its trigger.
class AddsAListenerOnEnter : public Component {
 public:
  StayCounter* added = nullptr;
  void OnTriggerEnter(Collider&) override {
    if (!added) added = gameObject()->AddComponent<StayCounter>();
  }
};

// Stays are delivered after the step's enters: a listener an enter's handler adds hears the
// stays of that same step.
TEST_F(ContactEventsTest, AListenerAddedByAnEnterHearsThatStepsStays) {
  MakeFloorBox({4.f, 1.f, 4.f});
  GameObject* box = MakeDynamicBox({0.f, 0.25f, 0.f}, Vector3(0.5f));
  auto* adder = box->AddComponent<AddsAListenerOnEnter>();
  Simulate(0.6f);  // at rest; nobody on the box hears a stay
  GameObject* zone = MakeKinematicSphere({0.f, 2.f, 0.f}, 0.5f, true, "zone", 12);
  Step();
  ASSERT_EQ(adder->added, nullptr);
  zone->transform()->position({0.f, 0.25f, 0.f});  // over the box: its trigger enters
  Step();
  ASSERT_NE(adder->added, nullptr);
  EXPECT_EQ(adder->added->collisionStays, 1) << "the box on the floor, in the step of the enter";
  EXPECT_EQ(adder->added->triggerStays, 0) << "the zone's first step is an enter";
  Step();
  EXPECT_EQ(adder->added->collisionStays, 2);
  EXPECT_EQ(adder->added->triggerStays, 1);
}

struct FloorCase {
  const char* name;
  enum Kind { MeshDisc, Box, Cylinder } kind;
};

class ShrinkingFloorTest : public PhysicsFixture, public ::testing::WithParamInterface<FloorCase> {
 protected:
  /// A floor of the case's kind `radius` across from its centre (a box: its half width).
  GameObject* MakeFloor(float radius) {
    switch (GetParam().kind) {
      case FloorCase::MeshDisc: return MakeFloorDisc(radius);
      case FloorCase::Box: return MakeFloorBox({radius * 2.f, 1.f, radius * 2.f});
      case FloorCase::Cylinder: return MakeFloorCylinder(radius);
    }
    return nullptr;
  }
};

TEST_P(ShrinkingFloorTest, ABoxRestsThenFallsWhenTheFloorIsScaledDown) {
  GameObject* floor = MakeFloor(5.f);
  GameObject* box = MakeDynamicBox({3.f, 1.f, 0.f}, Vector3(0.5f));
  Simulate(4.f);  // long enough for the box to fall asleep
  EXPECT_NEAR(box->transform()->position().y, 0.25f, 0.02f);
  EXPECT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping()) << "the test must cover waking a sleeping body";
  Vector3 s = floor->transform()->localScale();
  floor->transform()->localScale({s.x * 0.2f, s.y, s.z * 0.2f});  // edge now at x = 1
  Simulate(1.f);
  EXPECT_LT(box->transform()->position().y, -1.f) << "nothing holds it up any more";
}

TEST_P(ShrinkingFloorTest, AShrinkingFloorWakesOnlyWhatItNoLongerHolds) {
  // The stage shrinks a little every frame for many seconds: what rests well inside keeps
  // sleeping on its contacts; what the rim passes under falls. A floor on a scaled parent also
  // slides towards the centre while it shrinks.
  GameObject* stage = Make("stage", {0.f, 0.f, 0.f});
  GameObject* floor = MakeFloor(5.f);
  GameObject* side = MakeFloor(2.f);
  floor->transform()->SetParent(stage->transform(), true);
  side->transform()->SetParent(stage->transform(), true);
  side->transform()->localPosition(side->transform()->localPosition() + Vector3{8.f, 0.f, 0.f});
  GameObject* inner = MakeDynamicBox({0.5f, 1.f, 0.f}, Vector3(0.5f), "inner");
  GameObject* outer = MakeDynamicBox({4.f, 1.f, 0.f}, Vector3(0.5f), "outer");
  GameObject* onSide = MakeDynamicBox({8.f, 1.f, 0.5f}, Vector3(0.5f), "onSide");
  Simulate(4.f);
  for (GameObject* b : {inner, outer, onSide}) {
    ASSERT_TRUE(b->GetComponent<Rigidbody>()->IsSleeping()) << b->name();
  }
  const Vector3 innerAt = inner->transform()->position();
  bool innerWoke = false, onSideWoke = false;
  for (int i = 1; i <= 120; ++i) {  // two seconds down to 0.6 of the size
    const float k = 1.f - 0.4f * static_cast<float>(i) / 120.f;
    stage->transform()->localScale({k, 1.f, k});
    Step();
    innerWoke = innerWoke || !inner->GetComponent<Rigidbody>()->IsSleeping();
    onSideWoke = onSideWoke || !onSide->GetComponent<Rigidbody>()->IsSleeping();
  }
  Simulate(1.f);
  EXPECT_FALSE(innerWoke) << "well inside the rim: never woken";
  EXPECT_EQ(inner->transform()->position(), innerAt);
  EXPECT_LT(outer->transform()->position().y, -1.f) << "the rim passed under it: it fell";
  EXPECT_TRUE(onSideWoke) << "its floor slid away under it";
  EXPECT_LT(onSide->transform()->position().y, -1.f);
}

INSTANTIATE_TEST_SUITE_P(Floors, ShrinkingFloorTest,
                         ::testing::Values(FloorCase{"MeshDisc", FloorCase::MeshDisc}, FloorCase{"Box", FloorCase::Box},
                                           FloorCase{"Cylinder", FloorCase::Cylinder}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ContactEventsTest, ATriggerThatJumpsAwayFromARestingBodyLeavesItOnce) {
  // A kinematic trigger around a box asleep on the floor is moved far off in one step (a ball
  // put back elsewhere): the pair exits once on both sides and then stays quiet, whichever way
  // it went (Bullet keeps a sphere-box contact it thinks is ever deeper when the sphere moves
  // along the contact's normal).
  MakeFloorBox({10.f, 1.f, 10.f});
  const struct {
    float radius;
    Vector3 at, jump;
  } cases[] = {
      {1.f, {0.f, 0.3f, 0.f}, {0.f, -30.f, 0.f}},   // down through the floor
      {0.6f, {0.2f, 0.f, 0.f}, {0.f, 30.f, 0.f}},   // up
      {1.f, {0.5f, 0.3f, 0.f}, {-30.f, 0.f, 0.f}},  // aside
      {2.f, {0.f, 0.f, 0.f}, {0.f, 3.f, 0.f}},      // just clear of it
      {0.6f, {0.f, 0.3f, 0.f}, {30.f, 0.f, 0.f}},   // aside, away from the contact's normal
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius) + " jump " + std::to_string(c.jump.x) + ", " +
                 std::to_string(c.jump.y));
    GameObject* box = MakeDynamicBox({0.f, 0.25f, 0.f}, Vector3(0.5f));
    GameObject* ball = MakeKinematicSphere(c.at, c.radius, true);
    Record(box);
    Record(ball);
    Simulate(3.f);
    ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
    ASSERT_GT(log.Count("ball TriggerStay box"), 0);
    log.lines.clear();
    ball->transform()->position(c.at + c.jump);
    Step(20);
    EXPECT_EQ(log.Count("ball TriggerExit box"), 1);
    EXPECT_EQ(log.Count("box TriggerExit ball"), 1);
    EXPECT_EQ(log.Count("ball TriggerStay box"), 0);
    EXPECT_EQ(log.Count("box TriggerStay ball"), 0);
    EXPECT_EQ(log.Count("ball TriggerEnter box"), 0);
    engine.Destroy(box);
    engine.Destroy(ball);
    Step();
    log.lines.clear();
  }
}

TEST_F(ContactEventsTest, DestroyedSideHearsNothingAndTheOtherSideIsSafe) {
  GameObject* a = MakeKinematicSphere({0.f, 0.f, 0.f}, 0.5f, true, "a");
  GameObject* b = MakeKinematicSphere({0.5f, 0.f, 0.f}, 0.5f, true, "b");
  Record(a);
  Record(b);
  Step();
  ASSERT_EQ(log.Count("a TriggerEnter b"), 1);
  log.lines.clear();
  engine.Destroy(a);
  Step();  // a goes at the end of this frame, after this step's stays
  log.lines.clear();
  Step(3);
  EXPECT_TRUE(log.lines.empty()) << "no one is told about a destroyed collider: " << log.lines.size();
  EXPECT_EQ(world.colliderCount(), 1u);
}

TEST_F(ContactEventsTest, DeactivatedSideGivesTheOtherAnExitAndHearsNothing) {
  GameObject* a = MakeKinematicSphere({0.f, 0.f, 0.f}, 0.5f, true, "a");
  GameObject* b = MakeKinematicSphere({0.5f, 0.f, 0.f}, 0.5f, true, "b");
  Record(a);
  Record(b);
  Step();
  log.lines.clear();
  a->SetActive(false);
  Step(2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"b TriggerExit a"}));
  log.lines.clear();
  a->SetActive(true);
  Step();
  EXPECT_EQ(log.Count("a TriggerEnter b"), 1) << "back in the world, the pair starts again";
}

/// Destroys or deactivates the other object from inside a callback.
class Bully : public Component {
 public:
  bool deactivate = false;
  int calls = 0;
  void OnTriggerEnter(Collider& other) override {
    ++calls;
    if (deactivate) {
      other.gameObject()->SetActive(false);
    } else {
      engine().Destroy(other.gameObject());
    }
  }
};

TEST_F(ContactEventsTest, CallbacksMayDestroyOrDeactivateTheOtherSide) {
  for (bool deactivate : {false, true}) {
    SCOPED_TRACE(deactivate ? "deactivate" : "destroy");
    log.lines.clear();
    GameObject* a = MakeKinematicSphere({0.f, 0.f, 0.f}, 0.5f, true, "a");
    GameObject* b = MakeKinematicSphere({0.5f, 0.f, 0.f}, 0.5f, true, "b");
    GameObject* c = MakeKinematicSphere({-0.5f, 0.f, 0.f}, 0.5f, true, "c");
    auto* bully = a->AddComponent<Bully>();
    bully->deactivate = deactivate;
    Record(b);
    Record(c);
    Ref<GameObject> bRef(b), cRef(c);
    Step(3);
    EXPECT_EQ(bully->calls, 2) << "one call per partner, none after they left";
    EXPECT_TRUE(!bRef || !bRef->activeInHierarchy());
    EXPECT_TRUE(!cRef || !cRef->activeInHierarchy());
    // Partners gone in the first callback still get no calls from a later pair in that step.
    for (const auto& l : log.lines) EXPECT_EQ(l.find("Stay"), std::string::npos) << l;
    engine.Destroy(a);
    engine.Destroy(bRef.get());
    engine.Destroy(cRef.get());
    Step();
  }
}

TEST_F(ContactEventsTest, CollisionsNeedARigidBodyAndTriggersMeetStaticShapes) {
  MakeFloorBox({4.f, 1.f, 4.f});
  GameObject* wall = Make("wall", {0.f, 0.5f, 0.f}, 9);  // static, overlapping the floor
  wall->AddComponent<BoxCollider>();
  GameObject* zone = Make("zone", {1.f, 0.f, 0.f}, 0);  // static trigger on the floor
  zone->AddComponent<SphereCollider>()->isTrigger(true);
  Record(wall);
  Record(zone, false);
  Step(3);
  EXPECT_TRUE(log.Matching("wall Collision").empty()) << "two static shapes never collide";
  EXPECT_EQ(log.Count("zone TriggerEnter floor"), 1);
}

TEST_F(ContactEventsTest, ACollisionMatrixPairThatIsOffNeverMeets) {
  CollisionMatrix m;
  m.Set(9, 11, false);
  world.collisionMatrix(m);
  MakeFloorBox({4.f, 1.f, 4.f}, 9);
  GameObject* ghost = MakeDynamicBox({0.f, 1.f, 0.f}, Vector3(0.5f), "ghost", 1.f, 11);
  GameObject* solid = MakeDynamicBox({1.f, 1.f, 0.f}, Vector3(0.5f), "solid", 1.f, 0);
  Simulate(1.f);
  EXPECT_LT(ghost->transform()->position().y, -1.f);
  EXPECT_NEAR(solid->transform()->position().y, 0.25f, 0.02f);
  // Changing an object's layer at run time refilters it.
  solid->layer(11);
  Simulate(1.f);
  EXPECT_LT(solid->transform()->position().y, -1.f);
}

// Quiet trigger layers: a trigger hears nothing of colliders on the quiet layer, on every kind
// of floor, but still hears everything else, and solid pairs on those layers still collide.
TEST_F(ContactEventsTest, QuietTriggerLayersHearNothingOfEachOtherAndStillCollide) {
  CollisionMatrix m;
  m.SetQuietTriggers(12, 9, true);
  world.collisionMatrix(m);
  GameObject* floors[] = {MakeFloorDisc(3.f), MakeFloorBox({6.f, 1.f, 6.f}), MakeFloorCylinder(3.f)};
  floors[1]->transform()->position({10.f, -0.5f, 0.f});
  floors[2]->transform()->position({20.f, -0.5f, 0.f});
  struct Probe {
    const char* name;
    Vector3 at;
  };
  const Probe probes[] = {{"onDisc", {0.f, 0.1f, 0.f}}, {"onBox", {10.f, 0.1f, 0.f}}, {"onCylinder", {20.f, 0.1f, 0.f}}};
  for (const Probe& p : probes) Record(MakeKinematicSphere(p.at, 0.5f, true, p.name), false);
  GameObject* other = MakeKinematicSphere({0.6f, 0.1f, 0.f}, 0.5f, true, "otherBall");
  GameObject* prop = MakeDynamicBox({10.5f, 0.3f, 0.f}, Vector3(0.5f), "prop", 1.f, 11);
  GameObject* solid = MakeDynamicBox({20.f, 2.f, 2.f}, Vector3(0.5f), "solid", 1.f, 12);
  Record(solid, false);
  Simulate(1.f);
  EXPECT_TRUE(log.Matching("TriggerEnter floor").empty()) << (log.lines.empty() ? "" : log.lines.front());
  EXPECT_EQ(log.Count("onDisc TriggerEnter otherBall"), 1) << "triggers still hear the balls";
  EXPECT_EQ(log.Count("onBox TriggerEnter prop"), 1) << "and the props";
  EXPECT_EQ(log.Count("solid CollisionEnter floor"), 1) << "a solid body on the quiet layer lands";
  EXPECT_GT(solid->transform()->position().y, 0.1f) << "on the floor, not through it";
  (void)other;
  (void)prop;
  // Without the quiet pair the same triggers hear the floors.
  log.lines.clear();
  world.collisionMatrix(CollisionMatrix());
  Step(2);
  EXPECT_EQ(log.Matching("TriggerEnter floor").size(), 3u);
}

TEST_F(ContactEventsTest, ContactsOnAChildOfARigidBodyReachTheBodysObjectToo) {
  GameObject* root = MakeKinematicSphere({0.f, 0.f, 0.f}, 0.5f, true, "ball");
  GameObject* checker = engine.CreateGameObject("checker", root->transform());
  checker->layer(12);
  checker->AddComponent<SphereCollider>()->radius(0.6f);  // solid, carried by the ball
  MakeDynamicBox({0.7f, 0.f, 0.f}, Vector3(0.5f), "prop")->GetComponent<Rigidbody>()->useGravity(false);
  Record(root, false);
  Record(checker, false);
  Step();
  EXPECT_EQ(log.Count("checker CollisionEnter prop"), 1);
  EXPECT_EQ(log.Count("ball CollisionEnter prop"), 1) << "the rigid body's object hears its child's contacts";
  EXPECT_EQ(log.Count("ball TriggerEnter checker"), 0) << "parts of one body never meet";
  ASSERT_FALSE(log.collisions.empty());
  EXPECT_EQ(checker->GetComponent<SphereCollider>()->attachedRigidbody(), root->GetComponent<Rigidbody>());
}

TEST_F(ContactEventsTest, RigidbodyAddedLaterTurnsAStaticColliderIntoABody) {
  MakeFloorBox({4.f, 1.f, 4.f});
  GameObject* crate = Make("crate", {0.f, 2.f, 0.f}, 11);
  crate->AddComponent<BoxCollider>()->size(Vector3(0.5f));
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, 2.f) << "static without a body";
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->velocity({1.f, 0.f, 0.f});
  Simulate(2.f);
  Vector3 p = crate->transform()->position();
  EXPECT_NEAR(p.y, 0.25f, 0.03f);
  EXPECT_GT(p.x, 0.3f) << "the velocity set right after adding the body was used";
  engine.Destroy(rb);
  Step();
  crate->transform()->position({0.f, 3.f, 0.f});
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(crate->transform()->position().y, 3.f) << "static again once the body is gone";
}

TEST_F(ContactEventsTest, DynamicBodyWithOffsetAndParentWritesItsPoseBack) {
  MakeFloorBox({10.f, 1.f, 10.f});
  GameObject* parent = Make("holder", {2.f, 0.f, 0.f});
  GameObject* body = engine.CreateGameObject("body", parent->transform());
  body->transform()->localPosition({0.f, 3.f, 0.f});
  auto* box = body->AddComponent<BoxCollider>();
  box->size(Vector3(0.5f));
  box->center({0.f, 0.25f, 0.f});  // the box's bottom is at the object's origin
  body->AddComponent<Rigidbody>();
  Simulate(2.f);
  Vector3 p = body->transform()->position();
  EXPECT_NEAR(p.x, 2.f, 1e-3f);
  EXPECT_NEAR(p.y, 0.f, 0.02f) << "origin on the floor because of the centre offset";
  // Setting the transform of a dynamic body teleports it.
  body->transform()->position({-3.f, 5.f, 1.f});
  Step();
  EXPECT_NEAR(body->transform()->position().x, -3.f, 1e-3f);
  EXPECT_GT(body->transform()->position().y, 4.9f);
}

}  // namespace
}  // namespace physics_test
