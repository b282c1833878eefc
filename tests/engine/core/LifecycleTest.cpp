/*
 * Drives an Engine frame by frame and checks which callbacks run, in what order, and when objects
 * are really gone. Recorder, StepSystem and the small components turn callbacks into text through
 * Note, which appends to the list of the running fixture. A test typically changes something,
 * clears the list, runs a frame and compares the whole list. Ref handles turn false once their
 * object is destroyed, which for Destroy happens at the end of a frame and not at the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Components have no link to the fixture, so they reach its list through this pointer. It is null
// outside a running test, and Note then drops the event.
std::vector<std::string>* g_Events = nullptr;
void Note(const std::string& e) {
  if (g_Events) g_Events->push_back(e);
}

class Recorder : public Component {
 public:
  // AddComponent runs Awake and OnEnable before it returns, so on an active object those two are
  // noted as "r" even when the test sets another id right after.
  std::string id = "r";
  void Awake() override { Note(id + ".Awake"); }
  void OnEnable() override { Note(id + ".OnEnable"); }
  void Start() override { Note(id + ".Start"); }
  void FixedUpdate() override { Note(id + ".FixedUpdate"); }
  void Update() override { Note(id + ".Update"); }
  void LateUpdate() override { Note(id + ".LateUpdate"); }
  void OnDisable() override { Note(id + ".OnDisable"); }
  void OnDestroy() override { Note(id + ".OnDestroy"); }
};

class StepSystem : public EngineSystem {
 public:
  void BeginFrame() override { Note("sys.BeginFrame"); }
  void FixedStep(float) override { Note("sys.FixedStep"); }
  void LateStep() override { Note("sys.LateStep"); }
  void Render() override { Note("sys.Render"); }
  void EndFrame() override { Note("sys.EndFrame"); }
};

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { g_Events = &events; }
  // The engine is destroyed after this, with the fixture. Callbacks it may raise while going down
  // then find a null list and are ignored.
  void TearDown() override { g_Events = nullptr; }
  std::vector<std::string> events;
  Engine engine;
};

TEST_F(EngineFixture, FrameOrderMatchesTheDocumentedSteps) {
  engine.AddSystem<StepSystem>();
  GameObject* go = engine.CreateGameObject("a");
  go->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  // Start waits for the first frame and runs before that frame's fixed update. A system's
  // FixedStep and LateStep come after the components' FixedUpdate and LateUpdate, so systems see
  // what components did in the same step.
  engine.Frame(0.02f);  // exactly one fixed step
  std::vector<std::string> expected{"sys.BeginFrame", "r.Start",      "r.FixedUpdate", "sys.FixedStep",
                                    "r.Update",       "r.LateUpdate", "sys.LateStep",  "sys.Render",
                                    "sys.EndFrame"};
  EXPECT_EQ(events, expected);
}

TEST_F(EngineFixture, SystemsAreFoundByTheirExactTypeInTheirOwnEngine) {
  struct OtherSystem : EngineSystem {};
  // Adds nothing to its base, so only the type itself can make the lookups below differ.
  struct DerivedStep : StepSystem {};
  EXPECT_EQ(engine.system<StepSystem>(), nullptr);
  StepSystem& step = engine.AddSystem<StepSystem>();
  // Two engines live at once, which shows that systems are kept per engine and not per process.
  Engine second;
  OtherSystem external;
  second.RegisterExternalSystem(&external);
  EXPECT_EQ(engine.system<StepSystem>(), &step);
  EXPECT_EQ(engine.system<OtherSystem>(), nullptr) << "a type only the other engine has";
  EXPECT_EQ(second.system<StepSystem>(), nullptr);
  EXPECT_EQ(second.system<OtherSystem>(), &external);
  DerivedStep& derived = second.AddSystem<DerivedStep>();
  EXPECT_EQ(second.system<StepSystem>(), nullptr) << "no lookup by base type";
  EXPECT_EQ(second.system<DerivedStep>(), &derived);
  StepSystem& again = engine.AddSystem<StepSystem>();
  EXPECT_EQ(engine.system<StepSystem>(), &again) << "the last one added is the one found";
}

/// Updates through `hook` (to turn others on and off mid-frame) besides recording.
class Switcher : public Recorder {
 public:
  std::function<void()> hook;
  void Update() override {
    // Recording first puts this component's own line ahead of whatever the hook sets off. An empty
    // hook must be skipped, as calling an empty std::function throws.
    Recorder::Update();
    if (hook) hook();
  }
};

/// Only a late update of its own.
class LateOnly : public Component {
 public:
  void LateUpdate() override { Note("late.LateUpdate"); }
};

// The components are created in the order a, x, quiet, y, late, z, and each pass must visit those
// that are on in that order. The test compares a steady frame, a frame in which a changes the
// others during its own update, and a frame after a is gone.
TEST_F(EngineFixture, EachFrameCallsFollowTheUpdateListWhileComponentsTurnOnAndOffMidFrame) {
  auto make = [&](const std::string& id) {
    auto* r = engine.CreateGameObject(id)->AddComponent<Recorder>();
    r->id = id;
    return r;
  };
  auto* a = engine.CreateGameObject("a")->AddComponent<Switcher>();
  a->id = "a";
  Recorder* x = make("x");
  engine.CreateGameObject("quiet")->AddComponent<Component>();  // no hooks of its own
  Recorder* y = make("y");
  engine.CreateGameObject("late")->AddComponent<LateOnly>();
  Recorder* z = make("z");
  engine.Frame(0.02f);  // all started
  x->enabled(false);
  engine.Frame(0.02f);
  auto updates = [&] {
    std::vector<std::string> out;
    for (const std::string& e : events) {
      // Matches FixedUpdate, Update and LateUpdate alike, and leaves out Start, OnEnable,
      // OnDisable and the rest.
      if (e.find("Update") != std::string::npos) out.push_back(e);
    }
    return out;
  };
  events.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.FixedUpdate", "y.FixedUpdate", "z.FixedUpdate", "a.Update", "y.Update",
                                                 "z.Update", "a.LateUpdate", "y.LateUpdate", "late.LateUpdate",
                                                 "z.LateUpdate"}));
  // Mid-frame, a turns x (after it, started earlier) back on, y off, and z's object off: x's
  // update comes in the same pass, y's and z's do not.
  a->hook = [&] {
    x->enabled(true);
    y->enabled(false);
    z->gameObject()->SetActive(false);
  };
  events.clear();
  engine.Frame(0.02f);
  // The hook runs in the Update pass, after the fixed pass is over. So y and z still have their
  // FixedUpdate but nothing later, while x misses FixedUpdate and gets both Update and LateUpdate.
  EXPECT_EQ(updates(), (std::vector<std::string>{"a.FixedUpdate", "y.FixedUpdate", "z.FixedUpdate", "a.Update", "x.Update",
                                                 "a.LateUpdate", "x.LateUpdate", "late.LateUpdate"}));
  a->hook = nullptr;
  engine.Destroy(a->gameObject());  // at the end of this frame
  engine.Frame(0.02f);
  // The frame before this still held a's last calls, since destruction comes at its end. Clearing
  // here leaves only the frame without a.
  events.clear();
  engine.Frame(0.02f);
  EXPECT_EQ(updates(), (std::vector<std::string>{"x.FixedUpdate", "x.Update", "x.LateUpdate", "late.LateUpdate"}));
}

/// Only an update of its own.
class UpdateOnly : public Component {
 public:
  std::string id;
  void Update() override { Note(id + ".Update"); }
};

// A random walk checked against a simple model: `made` keeps every object in creation order, and
// before each frame the expected calls are worked out from the public state of those objects
// alone. The engine's own lists must then give the same sequence.
TEST_F(EngineFixture, EachFrameCallsFollowTheUpdateListThroughManyChangesBetweenFrames) {
  // Objects come, go, turn on and off between frames, old ones come back on (joining the middle
  // of the kept lists), and destruction renumbers the update list; every frame's calls must be
  // those of the components live then, in creation order.
  struct Made {
    // A plain pointer, so it may be used only while `go` still holds its object.
    Component* c;
    std::string id;
    int kind;  // 0 every hook, 1 update only, 2 late update only, 3 none
    Ref<GameObject> go;
    // Set once destruction has been asked for. The object stays alive until the frame ends, so it
    // takes no further changes but still counts in that frame's expected calls.
    bool destroying = false;
  };
  std::vector<Made> made;
  std::mt19937 rng(17);
  // n must be at least 1, as n - 1 would wrap at zero. The seed is fixed, but how a distribution
  // maps its numbers is up to the standard library, so the walk can differ between platforms.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  auto add = [&] {
    const std::string id = "c" + std::to_string(made.size());
    Transform* parent = nullptr;
    if (!made.empty() && pick(3) == 0) {
      const Made& p = made[pick(made.size())];
      // A child of a dying parent would die with it without being marked, so such a parent is
      // passed over and the new object becomes a root. Children matter here because activity and
      // destruction pass down to them.
      if (p.go && !p.destroying) parent = p.go->transform();
    }
    GameObject* go = engine.CreateGameObject(id, parent);
    const int kind = static_cast<int>(pick(4));
    Component* c = nullptr;
    if (kind == 0) {
      auto* r = go->AddComponent<Recorder>();
      r->id = id;
      c = r;
    } else if (kind == 1) {
      auto* u = go->AddComponent<UpdateOnly>();
      u->id = id;
      c = u;
    } else if (kind == 2) {
      c = go->AddComponent<LateOnly>();
    } else {
      c = go->AddComponent<Component>();
    }
    made.push_back({c, id, kind, Ref<GameObject>(go)});
  };
  for (int i = 0; i < 12; ++i) add();
  for (int frame = 0; frame < 100; ++frame) {
    for (int change = 0; change < 4; ++change) {
      // Rebuilt for each change, because add() can make `made` grow and move, which would leave
      // these pointers dangling.
      std::vector<Made*> alive;
      for (Made& m : made) {
        if (m.go && !m.destroying) alive.push_back(&m);
      }
      // Of the ten values, 0 and 1 add an object, 2 to 4 flip the component, 5 to 7 flip the
      // object, 8 destroys and 9 leaves things as they are.
      const size_t what = pick(10);
      if (what < 2 || alive.empty()) {
        add();
        continue;
      }
      Made& m = *alive[pick(alive.size())];
      if (what < 5) {
        m.c->enabled(!m.c->enabled());
      } else if (what < 8) {
        m.go->SetActive(!m.go->activeSelf());
      } else if (what == 8) {
        engine.Destroy(m.go.get());
        for (Made& d : made) {
          // Everything below the destroyed object goes with it, so the whole branch is marked. The
          // first test keeps emptied handles from being followed.
          if (d.go && (d.go.get() == m.go.get() || d.go->transform()->IsChildOf(m.go->transform()))) d.destroying = true;
        }
      }
    }
    std::vector<std::string> updates, lates;
    for (const Made& m : made) {
      // Three things silence a component: its object is gone, the object or one above it is
      // inactive, or the component itself is off. `destroying` is left out on purpose, as those
      // objects still update in this frame.
      if (!m.go || !m.go->activeInHierarchy() || !m.c->enabled()) continue;
      if (m.kind <= 1) updates.push_back(m.id + ".Update");
      if (m.kind == 0) lates.push_back(m.id + ".LateUpdate");
      // LateOnly has no id, so these entries are all the same text; the comparison checks how many
      // there are and where they stand among the others.
      if (m.kind == 2) lates.push_back("late.LateUpdate");
    }
    events.clear();
    engine.Frame(0.01f);  // no fixed step
    std::vector<std::string> gotUpdates, gotLates;
    for (const std::string& e : events) {
      // The dot before "Update" keeps ".FixedUpdate" and ".LateUpdate" from matching.
      if (e.ends_with(".Update")) gotUpdates.push_back(e);
      if (e.ends_with(".LateUpdate")) gotLates.push_back(e);
    }
    ASSERT_EQ(gotUpdates, updates) << "frame " << frame;
    ASSERT_EQ(gotLates, lates) << "frame " << frame;
    for (Made& m : made) {
      // The mark is never cleared, so every later frame checks again that the handle stays empty.
      if (m.destroying) {
        EXPECT_FALSE(m.go) << m.id << " destroyed at the end of the frame";
      }
    }
  }
}

TEST_F(EngineFixture, FixedStepsFollowTheAccumulator) {
  GameObject* go = engine.CreateGameObject("a");
  go->AddComponent<Recorder>();
  auto fixedCount = [&] { return std::count(events.begin(), events.end(), "r.FixedUpdate"); };
  // The results imply a step of 0.02 s: the first 0.01 s is only saved up, and the second
  // completes one step.
  engine.Frame(0.01f);
  EXPECT_EQ(fixedCount(), 0);
  engine.Frame(0.01f);
  EXPECT_EQ(fixedCount(), 1);
  engine.Frame(0.05f);  // 0.05 → two steps, 0.01 carried
  EXPECT_EQ(fixedCount(), 3);
  // At scale zero a whole second of real time adds nothing to the fixed steps, yet the frame is
  // still counted, giving four in all.
  engine.time().timeScale(0.f);
  engine.Frame(1.f);
  EXPECT_EQ(fixedCount(), 3);
  EXPECT_EQ(engine.time().frameCount(), 4);
}

TEST_F(EngineFixture, DeactivationAndDestructionRunTheirCallbacksOnce) {
  GameObject* parent = engine.CreateGameObject("p");
  GameObject* child = engine.CreateGameObject("c", parent->transform());
  child->AddComponent<Recorder>()->id = "c";
  events.clear();
  // Only the parent's own flag changes. The child keeps activeSelf but is no longer active in the
  // hierarchy, and that is enough for OnDisable.
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  // Too short for a fixed step, so FixedUpdate is absent. Start comes only now because no frame
  // had run before the object was switched off.
  engine.Frame(0.001f);
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));

  Ref<GameObject> childRef(child);
  events.clear();
  engine.Destroy(parent);
  EXPECT_TRUE(childRef) << "destruction waits for the end of the frame";
  engine.Frame(0.001f);
  EXPECT_FALSE(childRef);
  // The doomed object gets its updates for the frame first, then OnDisable, then OnDestroy.
  EXPECT_EQ(events, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(EngineFixture, AwakeIsHeldForAComponentOnAnInactiveObject) {
  GameObject* go = engine.CreateGameObject("a");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->enabled(false);
  EXPECT_TRUE(events.empty());
  // Awake depends on the object being active, even for a disabled component. OnEnable needs both,
  // so it waits until the component is turned on as well.
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake"}));
  r->enabled(true);
  EXPECT_EQ(events.back(), "r.OnEnable");
}

TEST_F(EngineFixture, DelayedDestroyUsesScaledTime) {
  GameObject* go = engine.CreateGameObject("a");
  Ref<GameObject> ref(go);
  engine.Destroy(go, 0.1f);
  // Five frames make 0.05 s and eleven make 0.11 s, either side of the 0.1 s delay. Stopping at
  // exactly ten would hang on float rounding.
  for (int i = 0; i < 5; ++i) engine.Frame(0.01f);
  EXPECT_TRUE(ref);
  for (int i = 0; i < 6; ++i) engine.Frame(0.01f);
  EXPECT_FALSE(ref);

  // Each waits for its own time, whichever order they were asked in and whenever.
  Ref<GameObject> late(engine.CreateGameObject("late")), soon(engine.CreateGameObject("soon"));
  Ref<GameObject> added(engine.CreateGameObject("added"));
  engine.Destroy(late.get(), 0.3f);
  engine.Destroy(soon.get(), 0.1f);
  for (int i = 0; i < 5; ++i) engine.Frame(0.01f);
  engine.Destroy(added.get(), 0.15f);  // due at about 0.2, between the two
  struct Check {
    int frames;  // frames since the first two were asked
    bool late, soon, added;
  };
  // Counted in frames, soon is due at 10, added at 5 + 15 = 20 and late at 30. The checks sit two
  // frames before and after each of these, clear of rounding.
  const Check checks[] = {{8, true, true, true}, {12, true, false, true}, {18, true, false, true},
                          {22, true, false, false}, {28, true, false, false}, {32, false, false, false}};
  // Five frames had already run when `added` was asked for.
  int done = 5;
  for (const Check& c : checks) {
    for (; done < c.frames; ++done) engine.Frame(0.01f);
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(static_cast<bool>(late), c.late);
    EXPECT_EQ(static_cast<bool>(soon), c.soon);
    EXPECT_EQ(static_cast<bool>(added), c.added);
  }
}

TEST_F(EngineFixture, DestroyingAComponentKeepsTheObject) {
  GameObject* go = engine.CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  engine.Destroy(r);
  engine.Frame(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_NE(go->transform(), nullptr);
}

class Marker : public Component {};

TEST_F(EngineFixture, ComponentLookupsFollowAddsAndDestroys) {
  // Lookups are remembered per object: every answer asked for before a change must give way
  // to the new one, including "none" and more types than are remembered at once.
  GameObject* go = engine.CreateGameObject("a");
  // Asking before anything is added makes "none" the remembered answer, which the later add must
  // replace.
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  auto* r = go->AddComponent<Recorder>();
  EXPECT_EQ(go->GetComponent<Recorder>(), r);
  EXPECT_EQ(go->GetComponent<Marker>(), nullptr);
  // Every component matches a base type, and the object's transform is the first of them, so it is
  // the one returned.
  EXPECT_EQ(go->GetComponent<Component>(), go->transform());
  EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
  EXPECT_EQ(go->GetComponent<Object>(), go->transform());
  EXPECT_EQ(go->GetComponent<Recorder>(), r);
  engine.Destroy(r);
  engine.Frame(0.01f);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  auto* m = go->AddComponent<Marker>();
  EXPECT_EQ(go->GetComponent<Marker>(), m);
  auto* r2 = go->AddComponent<Recorder>();
  EXPECT_EQ(go->GetComponent<Recorder>(), r2);
}

TEST_F(EngineFixture, ComponentLookupCoversChildrenParentsAndInactive) {
  GameObject* root = engine.CreateGameObject("root");
  GameObject* a = engine.CreateGameObject("a", root->transform());
  GameObject* b = engine.CreateGameObject("b", a->transform());
  b->AddComponent<Recorder>()->id = "b";
  EXPECT_EQ(root->GetComponentInChildren<Recorder>()->id, "b");
  // The search upwards starts at the object itself, so b finds its own transform and not that of
  // a.
  EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
  a->SetActive(false);
  // Switching off a also hides b below it, because the search skips inactive objects unless it is
  // passed true.
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  // Counts root itself along with a and b.
  EXPECT_EQ(root->GetComponentsInChildren<Transform>(true).size(), 3u);
  // A path names each level below the starting transform, parted by slashes, without the name of
  // the start. A step that is missing gives null.
  EXPECT_EQ(root->transform()->Find("a/b"), b->transform());
  EXPECT_EQ(root->transform()->Find("a/x"), nullptr);
}

TEST_F(EngineFixture, PersistentObjectsSurviveUnloadingTheirScene) {
  SceneId s = engine.CreateScene("stage");
  // New objects go to the active scene, so this must come before they are created.
  engine.SetActiveScene(s);
  GameObject* keep = engine.CreateGameObject("keep");
  GameObject* drop = engine.CreateGameObject("drop");
  // Moves the object to the persistent scene, which is why unloading s no longer touches it.
  engine.DontDestroyOnLoad(keep);
  Ref<GameObject> k(keep), d(drop);
  engine.UnloadScene(s);
  engine.Frame(0.01f);
  EXPECT_TRUE(k);
  EXPECT_FALSE(d);
  EXPECT_EQ(keep->scene(), kPersistentScene);
}

TEST(LogCaptureTest, CollectsLinesByLevel) {
  LogCapture capture;
  Debug::LogError("Tag", "Can not create page:X");
  Debug::Log("Tag", "fine");
  // Part of the message is enough for a match, and the "fine" line does not count as an error.
  EXPECT_EQ(capture.Count(LogLevel::Error, "Can not create page"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_EQ(capture.Lines().at(0).tag, "Tag");
}

}  // namespace
