// The quads the render pass gets, without GL: placement in screen pixels, group fades through
// nested groups, image modes, and effects drawn behind their graphic.
#include "UiTestUtil.h"

#include <functional>

#include "engine/render/Texture2D.h"

using namespace uitest;

namespace {

// Each Build call fills a new list, so tests can change the scene, call it again and see the quads
// for the state at that moment.
class DrawList : public UiFixture {
 protected:
  std::vector<UiQuad> Build() {
    UiDrawList list;
    BuildUiDrawList(*eng, list);
    return list.quads;
  }
  // Takes the minimum and maximum over the corners, so the order in which a quad lists them does
  // not matter. The result is position and size: corners from (300,250) to (500,350) give {300,
  // 250, 200, 100}.
  static Rect Bounds(const UiQuad& q) {
    Vector2 lo = q.pos[0], hi = q.pos[0];
    for (auto& p : q.pos) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
};

TEST_F(DrawList, GroupsFadeDownTheTreeUnlessAGroupIgnoresItsParents) {
  GameObject* canvas = MakeCanvas("Canvas");
  canvas->AddComponent<CanvasGroup>()->alpha(0.5f);
  Image* outer = MakeImage("Outer", canvas, {0, 0}, {200, 200}, {1, 1, 1, 0.8f});
  Image* inner = MakeImage("Inner", outer->gameObject(), {0, 0}, {100, 100});
  inner->gameObject()->AddComponent<CanvasGroup>()->alpha(0.5f);  // after the image on its object
  Image* own = MakeImage("Own", outer->gameObject(), {0, 0}, {50, 50});
  auto* g = own->gameObject()->AddComponent<CanvasGroup>();
  g->ignoreParentGroups(true);
  g->alpha(0.9f);
  auto quads = Build();
  ASSERT_EQ(quads.size(), 3u);
  // Groups multiply down the tree, but an image's own alpha stays with that image. Outer is 0.8 *
  // 0.5 = 0.4; Inner is 1 * 0.5 * 0.5 = 0.25, untouched by Outer's 0.8; Own drops the canvas's 0.5
  // and keeps its group's 0.9.
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);
  EXPECT_FLOAT_EQ(quads[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(quads[2].color.a, 0.9f);
  // The same answers outside the drawing walk.
  EXPECT_FLOAT_EQ(inner->finalColor().a, 0.25f);
  EXPECT_FLOAT_EQ(own->finalColor().a, 0.9f);
  // Fully faded graphics give no quads at all.
  canvas->GetComponent<CanvasGroup>()->alpha(0.f);
  EXPECT_EQ(Build().size(), 1u) << "only the one ignoring its parents";
}

TEST_F(DrawList, TheKeptWalkFollowsEveryChangeOfTheHierarchy) {
  // The graphics of a canvas are found once and kept until the hierarchy changes shape; every
  // kind of change must show in the next walk.
  GameObject* canvas = MakeCanvas("Canvas");
  Image* a = MakeImage("A", canvas, {0, 0}, {10, 10});
  Image* b = MakeImage("B", canvas, {0, 0}, {10, 10});
  GameObject* nest = MakeRect("Nest", canvas, {0, 0}, {10, 10});
  Image* c = MakeImage("C", nest, {0, 0}, {10, 10});
  auto* group = canvas->AddComponent<CanvasGroup>();
  // Joins the names in walk order, so one string comparison checks both which graphics are present
  // and how they are ordered.
  auto names = [&] {
    std::string out;
    for (Graphic* g : canvas->GetComponent<Canvas>()->GraphicsInDrawOrder()) out += g->gameObject()->name();
    return out;
  };
  EXPECT_EQ(names(), "ABC");
  b->enabled(false);
  EXPECT_EQ(names(), "AC");
  b->enabled(true);
  // A moves behind Nest, whose child C is visited in Nest's place, which gives B, C, A.
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "BCA");
  nest->SetActive(false);
  EXPECT_EQ(names(), "BA");
  nest->SetActive(true);
  // D is added to a nested parent, so it must appear after C but still before A, not at the end of
  // the canvas.
  MakeImage("D", nest, {0, 0}, {10, 10});
  EXPECT_EQ(names(), "BCDA");
  eng->Destroy(c->gameObject());
  // The walk is checked after a frame has run, once the requested destruction has been carried
  // out.
  eng->Frame(1.f / 60.f);
  EXPECT_EQ(names(), "BDA");
  // The object behind this pointer is gone, so it is cleared to keep later steps from using it.
  c = nullptr;
  auto* own = nest->AddComponent<Canvas>();
  EXPECT_EQ(names(), "BDA") << "a nested canvas without its own sorting draws with its parent";
  own->overrideSorting(true);
  EXPECT_EQ(names(), "BA") << "with its own sorting it is a layer of its own";
  own->overrideSorting(false);
  // B joins Nest as its last child, after D, and Nest now comes before A: D, B, A.
  b->transform()->SetParent(nest->transform());
  EXPECT_EQ(names(), "DBA");
  // Group values are read afresh on every walk.
  group->alpha(0.5f);
  {
    // The walk's result is dropped here; it runs so that the colour read after it inside the same
    // pass reflects the group's current alpha. The second block repeats this with 0.25, which a
    // value kept from the first pass would fail.
    UiPassScope pass;
    canvas->GetComponent<Canvas>()->GraphicsInDrawOrder();
    EXPECT_FLOAT_EQ(a->finalColor().a, 0.5f);
  }
  group->alpha(0.25f);
  {
    UiPassScope pass;
    canvas->GetComponent<Canvas>()->GraphicsInDrawOrder();
    EXPECT_FLOAT_EQ(a->finalColor().a, 0.25f);
  }
}

TEST_F(DrawList, OnlyChangesInTheUiTreesRenewTheKeptWalk) {
  // The kept walks and layout passes follow uiStructureVersion: every change at or under a UI
  // node must move it, and the scene's own objects coming and going must not.
  struct Plain : Component {};
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {10, 10});
  GameObject* world = eng->CreateGameObject("World");
  GameObject* prop = eng->CreateGameObject("Prop", world->transform());
  // A world object carrying a canvas of its own (a plain transform on top).
  GameObject* holder = eng->CreateGameObject("Holder", world->transform());
  GameObject* label = MakeCanvas("Label");
  label->transform()->SetParent(holder->transform());
  // A canvas on a plain transform, with a plain child.
  GameObject* plainCanvas = eng->CreateGameObject("PlainCanvas");
  plainCanvas->AddComponent<Canvas>();
  GameObject* plainChild = eng->CreateGameObject("PlainChild", plainCanvas->transform());
  // Filled by the first scene row and used by later ones, so the rows must run in the order they
  // are listed.
  GameObject* spare = nullptr;
  const std::vector<std::pair<const char*, std::function<void()>>> sceneChanges = {
      {"a root object made", [&] { spare = eng->CreateGameObject("Spare"); }},
      {"a child made in the scene", [&] { eng->CreateGameObject("Part", prop->transform()); }},
      {"a component added in the scene", [&] { prop->AddComponent<Plain>(); }},
      {"a scene component disabled", [&] { prop->GetComponent<Plain>()->enabled(false); }},
      {"a scene object deactivated", [&] { prop->SetActive(false); }},
      {"a scene object moved in the scene", [&] { prop->transform()->SetParent(spare->transform()); }},
      {"a scene object reordered", [&] { prop->transform()->SetAsFirstSibling(); }},
      {"a scene object destroyed", [&] {
         // By now prop has been moved under spare, so this removes a parent together with its
         // child. No later row uses either of them.
         eng->Destroy(spare);
         eng->Frame(1.f / 60.f);
       }},
  };
  // These rows also build on each other: the second finds the Dot made by the first through
  // GetChild(0), and World is moved out of Panel before the last row destroys Panel. Panel is its
  // canvas's sole child when it is reordered, so the version must move even though its place stays
  // the same.
  const std::vector<std::pair<const char*, std::function<void()>>> uiChanges = {
      {"a plain child made under a rect", [&] { eng->CreateGameObject("Dot", panel->transform()); }},
      {"a component added under a rect", [&] { panel->transform()->GetChild(0)->gameObject()->AddComponent<Plain>(); }},
      {"a rect disabled", [&] { panel->GetComponent<RectTransform>()->enabled(false); }},
      {"a rect reordered", [&] { panel->transform()->SetAsFirstSibling(); }},
      {"a scene object holding a canvas moved", [&] { holder->transform()->SetParent(nullptr); }},
      {"a scene object holding a canvas deactivated", [&] { holder->SetActive(false); }},
      {"a scene object moved under a rect", [&] { world->transform()->SetParent(panel->transform()); }},
      {"a scene object moved out of the UI", [&] { world->transform()->SetParent(nullptr); }},
      {"a component added under a canvas on a plain transform", [&] { plainChild->AddComponent<Image>(); }},
      {"a child deactivated under a canvas on a plain transform", [&] { plainChild->SetActive(false); }},
      {"a UI object destroyed", [&] {
         eng->Destroy(panel);
         eng->Frame(1.f / 60.f);
       }},
  };
  // The general version must grow for each row, which proves that the change was noticed at all;
  // the equal UI version then shows that it was kept apart from the UI trees.
  for (auto& [what, change] : sceneChanges) {
    uint64_t all = eng->structureVersion(), ui = eng->uiStructureVersion();
    change();
    EXPECT_GT(eng->structureVersion(), all) << what;
    EXPECT_EQ(eng->uiStructureVersion(), ui) << what;
  }
  for (auto& [what, change] : uiChanges) {
    uint64_t ui = eng->uiStructureVersion();
    change();
    EXPECT_GT(eng->uiStructureVersion(), ui) << what;
  }
  // The kept walk of the canvas on a plain transform sees its child's new image come back.
  plainChild->SetActive(true);
  // The rows above gave PlainChild its Image and then deactivated it, so once it is active again
  // the walk must hold exactly that one graphic.
  std::vector<Graphic*> drawn = plainCanvas->GetComponent<Canvas>()->GraphicsInDrawOrder();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->gameObject(), plainChild);
}

TEST_F(DrawList, ImageModesCoverTheirRect) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto tex = std::make_shared<Texture2D>(30, 30);
  Image* sliced = MakeImage("Sliced", canvas, {0, 0}, {200, 100});  // (300,250)-(500,350)
  sliced->SetTexture(tex);
  sliced->m_Type = ImageType::Sliced;
  // Ten pixels off each side of the 30-pixel texture leave a 10-pixel middle, so the cuts fall at
  // one third and two thirds of the texture.
  sliced->m_Border = {10, 10, 10, 10};
  auto quads = Build();
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_TRUE(RectNear(Bounds(quads[0]), {300, 250, 10, 10})) << "corners keep their border size";
  // Index 4 is the centre of the three by three grid: 200 - 2 * 10 = 180 wide and 100 - 2 * 10 =
  // 80 high, starting 10 pixels in from the corner at (300,250).
  EXPECT_TRUE(RectNear(Bounds(quads[4]), {310, 260, 180, 80})) << "the middle stretches";
  EXPECT_NEAR(quads[4].uv[0].x, 10.f / 30.f, 1e-5f);

  sliced->m_Type = ImageType::Filled;
  sliced->m_FillMethod = FillMethod::Horizontal;
  // A quarter of the 200-pixel width is 50 pixels. The texture coordinates must be cut at 0.25
  // too, or the whole picture would be squeezed into the visible strip.
  sliced->fillAmount(0.25f);
  quads = Build();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_TRUE(RectNear(Bounds(quads[0]), {300, 250, 50, 100}));
  EXPECT_NEAR(quads[0].uv[2].x, 0.25f, 1e-5f);
  sliced->m_FillOrigin = 1;  // from the right
  // The same 50 pixels now end at the right edge, x = 500, so they start at 450.
  EXPECT_TRUE(RectNear(Bounds(Build()[0]), {450, 250, 50, 100}));

  // Radial: a quarter from the top, clockwise, covers the top-right quarter.
  sliced->m_FillMethod = FillMethod::Radial360;
  // The fill amount is still 0.25 from the horizontal case.
  sliced->m_FillOrigin = 2;
  quads = Build();
  ASSERT_FALSE(quads.empty());
  // A radial fill may be made of several quads, so the check joins their bounds and does not
  // depend on how the shape is divided.
  Rect all = Bounds(quads[0]);
  for (auto& q : quads) {
    Rect b = Bounds(q);
    float x0 = std::min(all.x, b.x), y0 = std::min(all.y, b.y);
    all = {x0, y0, std::max(all.xMax(), b.xMax()) - x0, std::max(all.yMax(), b.yMax()) - y0};
  }
  // The rect's centre is (400,300) and y grows upwards, so the top-right quarter spans x 400..500
  // and y 300..350.
  EXPECT_TRUE(RectNear(all, {400, 300, 100, 50}));
  sliced->fillAmount(0.f);
  EXPECT_TRUE(Build().empty());
  // NaN compares false with every number and can slip through a plain range check; the stored
  // amount must still read as 0.
  sliced->fillAmount(std::nanf(""));
  EXPECT_EQ(sliced->fillAmount(), 0.f);
}

TEST_F(DrawList, ShadowsAndOutlinesDrawBehindTheirGraphic) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Badge", canvas, {0, 0}, {40, 40}, {1, 0, 0, 1});
  auto* shadow = img->gameObject()->AddComponent<Shadow>();
  // The 40-pixel badge starts at (380,280), so this offset puts the copy at (383,277): right and
  // down, as y grows upwards.
  shadow->m_EffectDistance = {3, -3};
  auto quads = Build();
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_TRUE(RectNear(Bounds(quads[0]), {383, 277, 40, 40})) << "the copy first, moved";
  EXPECT_EQ(quads[0].color, Color(0, 0, 0, 0.5f));
  EXPECT_EQ(quads[1].color, Color(1, 0, 0, 1));
  // With the shadow off, the five quads counted below are the outline's four copies plus the
  // graphic itself.
  shadow->enabled(false);
  img->gameObject()->AddComponent<Outline>();
  EXPECT_EQ(Build().size(), 5u);
}

}  // namespace
