/*
 * Builds game objects from JSON templates and scenes written to a temporary folder, and checks
 * what exists, what has woken and what was logged. Resources finds the files under that folder,
 * Templates turns them into objects, and SceneManager uses both to swap whole scenes. Each test
 * writes its files first, then loads and steps frames, since background loads and the destruction
 * of old objects need frames to finish. A shared count of Awake calls shows whether anything came
 * to life too early or from a broken file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Counts over all Spinners, so a test can tell that none woke even when it has no pointer to one.
int g_Awakes = 0;

// Has one field of each kind the tests set from JSON: numbers, a bool, text, a vector, a colour,
// references to an object and to a component, and a list. sawTargetInAwake is not registered,
// because Awake fills it.
class Spinner : public Component {
 public:
  float speed = 0;
  int count = 0;
  bool loud = false;
  std::string label;
  Vector3 axis{0.f};
  Color tint;
  Ref<GameObject> target;
  Ref<Spinner> buddy;
  std::vector<float> steps;
  bool sawTargetInAwake = false;
  void Awake() override {
    ++g_Awakes;
    // This must be sampled inside Awake. A look at target after Instantiate could not tell whether
    // it was set before or after waking.
    sawTargetInAwake = static_cast<bool>(target);
  }
};

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Awakes = 0;
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder. A leftover folder of the same name is cleared before use.
    root = fs::temp_directory_path() / ("sumoroll_assets_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Templates" / "Parts");
    fs::create_directories(root / "Scenes");
    // These strings are the names the JSON uses. The registry is global, so the registration is
    // repeated for every test that runs in the process.
    ComponentRegistry::Global()
        .Register<Spinner>("Spinner")
        .Field("speed", &Spinner::speed)
        .Field("count", &Spinner::count)
        .Field("loud", &Spinner::loud)
        .Field("label", &Spinner::label)
        .Field("axis", &Spinner::axis)
        .Field("tint", &Spinner::tint)
        .Field("target", &Spinner::target)
        .Field("buddy", &Spinner::buddy)
        .Field("steps", &Spinner::steps);
    // The order matters: Templates takes the Resources, and SceneManager takes both.
    resources = &engine.AddSystem<Resources>(root.string());
    templates = &engine.AddSystem<Templates>(*resources);
    scenes = &engine.AddSystem<SceneManager>(engine, *resources, *templates);
  }
  void TearDown() override { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text can be read back straight
  // away. The folder must exist already, since a file stream does not create one; an existing file
  // is overwritten.
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(root / rel) << text;
  }

  fs::path root;
  Engine engine;
  Resources* resources = nullptr;
  Templates* templates = nullptr;
  SceneManager* scenes = nullptr;
};

TEST_F(AssetTest, NestedTemplateWithReferencesBuildsBeforeWaking) {
  Write("Templates/Parts/wheel.json", R"({ "name": "Wheel", "scale": [2,2,2],
      "components": [ { "type": "Spinner", "speed": 3.5, "label": "wheel" } ] })");
  Write("Templates/cart.json", R"({
    "name": "Cart", "tag": "Player", "layer": 12,
    "components": [ { "type": "Spinner", "count": 4, "loud": true, "axis": [0,1,0], "tint": "#FF800080",
                      "target": "Body/Front", "buddy": "Body/Front", "steps": [0.5, 1] } ],
    "children": [ { "name": "Body", "position": [0,1,0],
                    "children": [ { "name": "Front", "template": "Parts/wheel", "position": [0,0,2] } ] } ] })");
  GameObject* cart = templates->Instantiate("cart");
  ASSERT_NE(cart, nullptr);
  // One Spinner sits on the cart and one comes from the nested wheel template.
  EXPECT_EQ(g_Awakes, 2);
  auto* s = cart->GetComponent<Spinner>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(cart->tag(), "Player");
  EXPECT_EQ(cart->layer(), 12);
  EXPECT_EQ(s->count, 4);
  EXPECT_TRUE(s->loud);
  EXPECT_EQ(s->axis, Vector3(0, 1, 0));
  // The colour reads as red, green, blue, alpha in pairs of hex digits: "#FF800080" has 80 for
  // green and for alpha, and hex 80 is 128.
  EXPECT_NEAR(s->tint.g, 128.f / 255.f, 1e-6f);
  EXPECT_NEAR(s->tint.a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(s->steps, (std::vector<float>{0.5f, 1.f}));
  EXPECT_TRUE(s->sawTargetInAwake) << "references are resolved before Awake";
  GameObject* front = cart->transform()->Find("Body/Front")->gameObject();
  EXPECT_EQ(s->target.get(), front);
  // The path names an object, but the field holds a component, so it resolves to the Spinner on
  // that object.
  ASSERT_TRUE(s->buddy);
  EXPECT_EQ(s->buddy->label, "wheel");
  EXPECT_FLOAT_EQ(s->buddy->speed, 3.5f);
  EXPECT_EQ(front->name(), "Front") << "the node's name overrides the template's";
  // Front is 2 along z inside Body, which is 1 up, and that gives (0,1,2). The scale of 2 comes
  // from the wheel template, because the node gives none of its own.
  EXPECT_EQ(front->transform()->position(), Vector3(0, 1, 2));
  EXPECT_EQ(front->transform()->localScale(), Vector3(2, 2, 2));
}

TEST_F(AssetTest, BrokenTemplatesAreReportedWithTheirPlaceAndLeaveNothing) {
  struct Case {
    const char* name;
    const char* json;
    const char* logged;
  };
  // Each log text pins down the place or the cause, such as A/B.components[0] for the first
  // component of B under A. The self-including row works because its JSON is saved as bad.json and
  // names "bad"; a limit on nesting stops it.
  const Case cases[] = {
      {"unknown type", R"({"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]})",
       "A/B.components[0]: unknown component type \"Nope\""},
      {"unknown field", R"({"name":"A","components":[{"type":"Spinner","sped":1}]})", "has no field \"sped\""},
      {"bad value", R"({"name":"A","components":[{"type":"Spinner","speed":"fast"}]})",
       "A.components[0].speed: expected a number"},
      {"broken reference", R"({"name":"A","components":[{"type":"Spinner","target":"Missing/Child"}]})",
       "no object at path \"Missing/Child\""},
      {"missing nested template", R"({"name":"A","children":[{"template":"Parts/none"}]})",
       "missing or malformed template \"Parts/none\""},
      {"self-including template", R"({"name":"A","children":[{"template":"bad"}]})", "nest too deep"},
      {"malformed JSON", R"({"name": "A", "components": [ )", "malformed JSON"},
      {"unknown key", R"({"name":"A","colour":[1,1,1]})", "unknown key \"colour\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row rewrites the same file, so a cached parse of the previous row must not be used.
    templates->ClearCache();
    Write("Templates/bad.json", c.json);
    LogCapture log;
    size_t before = engine.objectCount();
    g_Awakes = 0;
    EXPECT_EQ(templates->Instantiate("bad"), nullptr);
    // A frame lets pending destruction finish before the objects are counted, and would also
    // reveal a late Awake.
    engine.Frame(0.01f);
    EXPECT_EQ(engine.objectCount(), before);
    EXPECT_EQ(g_Awakes, 0);
    EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().back().text);
    EXPECT_TRUE(log.Contains("bad.json")) << "the file is named";
  }
}

TEST_F(AssetTest, RefusesPathsOutsideTheRoot) {
  LogCapture log;
  // In turn: a step above the root, an absolute path, a path that enters a folder and then climbs
  // two levels, a backslash, and an empty path. Each must log its own refusal.
  for (const char* p : {"../etc/passwd", "/etc/passwd", "a/../../b", "a\\b", ""}) {
    EXPECT_FALSE(resources->Resolve(p, AssetKind::Text).has_value()) << p;
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "Refused"), 5);
}

TEST_F(AssetTest, BackgroundSceneLoadHoldsAtNinetyPercent) {
  Write("Scenes/one.json", R"({"objects":[{"name":"First"}]})");
  Write("Scenes/two.json", R"({"objects":[{"name":"Second","components":[{"type":"Spinner"}]}]})");
  ASSERT_TRUE(scenes->LoadScene("one"));
  GameObject* keep = engine.CreateGameObject("Keep");
  engine.DontDestroyOnLoad(keep);
  std::vector<std::string> loaded;
  // Subscribed after the first scene was loaded, so only "two" is recorded.
  auto sub = scenes->sceneLoaded.Subscribe([&](const std::string& n) { loaded.push_back(n); });

  auto op = scenes->LoadSceneAsync("two");
  op->allowSceneActivation = false;
  // However many frames pass, the operation waits at 0.9 while activation is not allowed, and the
  // old scene stays in place.
  for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60.f);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(g_Awakes, 0) << "nothing of the new scene exists before activation";
  EXPECT_NE(GameObject::Find("First"), nullptr);

  bool completed = false;
  auto sub2 = op->completed.Subscribe([&] { completed = true; });
  op->allowSceneActivation = true;
  // One frame is enough to activate the scene, raise both events and remove the old objects, apart
  // from the one marked to survive.
  engine.Frame(1.f / 60.f);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.f);
  EXPECT_EQ(loaded, (std::vector<std::string>{"two"}));
  EXPECT_EQ(GameObject::Find("First"), nullptr);
  EXPECT_NE(GameObject::Find("Second"), nullptr);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_EQ(scenes->activeSceneName(), "two");
}

TEST_F(AssetTest, AMissingOrBrokenSceneKeepsTheCurrentOne) {
  Write("Scenes/one.json", R"({"objects":[{"name":"First"}]})");
  // X is valid and comes before the faulty Y, so finding no X shows that a scene that fails part
  // way leaves nothing behind.
  Write("Scenes/broken.json", R"({"objects":[{"name":"X"},{"name":"Y","components":[{"type":"Nope"}]}]})");
  ASSERT_TRUE(scenes->LoadScene("one"));
  LogCapture log;
  EXPECT_FALSE(scenes->LoadScene("broken"));
  // A missing scene still returns an operation, which ends as both done and failed.
  auto op = scenes->LoadSceneAsync("absent");
  for (int i = 0; i < 3; ++i) engine.Frame(0.01f);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(GameObject::Find("First"), nullptr);
  EXPECT_EQ(GameObject::Find("X"), nullptr);
  EXPECT_EQ(scenes->activeSceneName(), "one");
  EXPECT_TRUE(log.Contains("Missing scene \"absent\""));
}

TEST_F(AssetTest, ASceneLoadedAgainReadsTheFileAsItIsNow) {
  // Loading the same scene again may reuse what was parsed, but only while the file reads the
  // same: a rewrite of the same size at once after, a broken one, the good one back; another
  // scene loaded in between each time, as a match goes to the blank scene and back.
  struct Step {
    const char* text;    // null: load what is there unchanged
    const char* expect;  // the object built, or null when the load must fail
  };
  // AAAA and BBBB give files of equal size, so size alone cannot reveal the change. The broken
  // text has one bracket too many, and the last row shows that a failure does not block a later
  // good file.
  const Step steps[] = {
      {R"({"objects":[{"name":"AAAA"}]})", "AAAA"}, {nullptr, "AAAA"},
      {R"({"objects":[{"name":"BBBB"}]})", "BBBB"}, {R"({"objects":[{"name":"BBBB"}]]})", nullptr},
      {R"({"objects":[{"name":"AAAA"}]})", "AAAA"},
  };
  Write("Scenes/between.json", R"({"objects":[{"name":"Between"}]})");
  for (bool async : {false, true}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::string(async ? "in the background: " : "at once: ") + (step.text ? step.text : "unchanged"));
      if (step.text) Write("Scenes/again.json", step.text);
      LogCapture log;
      bool ok = false;
      if (async) {
        auto op = scenes->LoadSceneAsync("again");
        for (int i = 0; i < 4 && !op->isDone(); ++i) engine.Frame(0.01f);
        ASSERT_TRUE(op->isDone());
        ok = !op->failed();
      } else {
        ok = scenes->LoadScene("again");
      }
      engine.Frame(0.01f);  // the scene replaced is destroyed at the end of a frame
      EXPECT_EQ(ok, step.expect != nullptr);
      if (step.expect) {
        EXPECT_NE(GameObject::Find(step.expect), nullptr);
        // The other name must be gone, as a stale parse would have built that object instead.
        EXPECT_EQ(GameObject::Find(std::string(step.expect) == "AAAA" ? "BBBB" : "AAAA"), nullptr);
      } else {
        EXPECT_TRUE(log.Contains("malformed JSON"));
      }
      // Makes another scene the active one before each repeat, also after a step whose load
      // failed.
      ASSERT_TRUE(scenes->LoadScene("between"));
      engine.Frame(0.01f);
    }
  }
}

}  // namespace
