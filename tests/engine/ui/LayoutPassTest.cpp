// The layout pass runs only when something it reads changed: after a change of every kind of
// input, the canvases' pass (which may skip) must leave the same layout as passes that never skip;
// and every change in the table is one a pass has work for (else the case would prove nothing),
// except the moves of a rect no layout group places, which need no pass at all.
#include "UiTestUtil.h"

#include <functional>
#include <sstream>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutVersion.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

class LayoutPass : public UiFixture {
 protected:
  LayoutPass() { Build(); }

  /// A fresh tree on a canvas of its own (the last one is switched off).
  void Build() {
    if (canvas) canvas->SetActive(false);
    canvas = MakeCanvas("Canvas");
    scaler = canvas->AddComponent<CanvasScaler>();
    panel = Rt(MakeRect("Panel", canvas, {0, 0}, {-100, -100}));
    panel->anchors({0, 0}, {1, 1});  // follows the screen
    // A list as wide as the panel whose rows the group stacks (centred); the fitter gives the
    // list the rows' height.
    list = Rt(MakeRect("List", panel->gameObject(), {0, 0}, {0, 10}));
    list->anchors({0, .5f}, {1, .5f});
    group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding({4, 4, 4, 4});
    group->spacing(2);
    group->childAlignment(TextAnchor::UpperCenter);
    fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit(FitMode::PreferredSize);
    rowA = Rt(MakeRect("RowA", list->gameObject(), {0, 0}, {80, 40}));
    rowB = Rt(MakeRect("RowB", list->gameObject(), {0, 0}, {80, 30}));
    element = rowB->gameObject()->AddComponent<LayoutElement>();
    element->preferredWidth(60);
    element->preferredHeight(25);
    // A row of a word, as wide as its text.
    words = Rt(MakeRect("Words", list->gameObject(), {0, 0}, {200, 50}));
    wordsGroup = words->gameObject()->AddComponent<HorizontalLayoutGroup>();
    wordsGroup->childControlWidth(true);
    word = Rt(MakeRect("Word", words->gameObject(), {0, 0}, {10, 30}))->gameObject()->AddComponent<Text>();
    word->text("Sumo");
    word->fontSize(20);
    // A text row whose height the group takes from the text wrapped in its 120 units.
    line = Rt(MakeRect("Line", list->gameObject(), {0, 0}, {120, 20}))->gameObject()->AddComponent<Text>();
    line->text("roll the ball over the edge of the stage");
    line->fontSize(18);
    lineElement = line->gameObject()->AddComponent<LayoutElement>();
    rowC = Rt(MakeRect("RowC", list->gameObject(), {0, 0}, {80, 20}));
    // A rect no group places, at the panel's bottom-left corner.
    free = Rt(MakeRect("Free", panel->gameObject(), {100, 50}, {40, 40}));
    free->anchors({0, 0});
  }

  static RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

  /// Every rect's place and size as the screen sees them (read without side effects).
  std::string Snapshot() const {
    std::ostringstream out;
    std::function<void(const Transform*)> walk = [&](const Transform* t) {
      if (const auto* rt = dynamic_cast<const RectTransform*>(t)) {
        Rect r = rt->rect();
        Vector3 lp = rt->localPosition();
        out << t->gameObject()->name() << " " << lp.x << "," << lp.y << " " << r.x << "," << r.y << " " << r.width << "x"
            << r.height << "\n";
      }
      for (const Transform* c : t->children()) walk(c);
    };
    walk(canvas->transform());
    return out.str();
  }
  /// Passes that never skip.
  void FullPasses() {
    for (int i = 0; i < 4; ++i) {
      UiPassScope pass;
      LayoutTree(*Rt(canvas));
    }
  }
  /// The canvases' own pass (skips when nothing changed), once a frame for a few frames.
  void CanvasPasses() {
    for (int i = 0; i < 4; ++i) Canvas::ForceUpdateCanvases(*eng);
  }

  GameObject* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  RectTransform *panel = nullptr, *list = nullptr, *rowA = nullptr, *rowB = nullptr, *rowC = nullptr, *words = nullptr,
                *free = nullptr;
  VerticalLayoutGroup* group = nullptr;
  HorizontalLayoutGroup* wordsGroup = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement *element = nullptr, *lineElement = nullptr;
  Text *word = nullptr, *line = nullptr, *freeText = nullptr;
};

TEST_F(LayoutPass, EveryKindOfChangeIsLaidOutAndNothingElseIs) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<void()> setup = [] {};  // before the tree is first laid out
    bool needsPass = true;                 // false: the change is complete without a pass
    bool needsFont = false;
  };
  const std::vector<Case> cases = {
      // Rect fields, each on a row the group places.
      {"size", [&] { rowA->sizeDelta({80, 55}); }},
      {"anchor min", [&] { rowA->anchorMin({0.2f, 0.3f}); }},
      {"anchor max", [&] { rowA->anchorMax({0.7f, 0.9f}); }},
      {"both anchors", [&] { rowA->anchors({0.5f, 0.5f}); }},
      {"pivot", [&] { rowA->pivot({0.f, 0.f}); }},
      {"anchored position", [&] { rowA->anchoredPosition({33, -21}); }},
      {"offset min", [&] { rowA->offsetMin(rowA->offsetMin() - Vector2(0, 12)); }},
      {"offset max", [&] { rowA->offsetMax(rowA->offsetMax() + Vector2(0, 9)); }},
      {"size along an axis", [&] { rowA->SetSizeWithCurrentAnchors(1, 47); }},
      {"offsets on first layout", [&] { rowA->SetOffsetsOnFirstLayout(Vector2(0, 0), Vector2(80, 61)); }},
      {"moved from outside", [&] { rowA->localPosition({7, 8, 0}); }},
      {"parent's size", [&] { panel->sizeDelta({-300, -100}); }},
      // A rect no group places: its setter lays it out at once.
      {"free rect moved", [&] { free->anchoredPosition({-60, 20}); }, [] {}, false},
      {"free rect moved from outside", [&] { free->localPosition({5, 6, 0}); }, [] {}, false},
      // Layout element, group and fitter settings.
      {"preferred height", [&] { element->preferredHeight(70); }, [&] { group->childControlHeight(true); }},
      {"preferred width", [&] { element->preferredWidth(20); }, [&] { group->childControlWidth(true); }},
      {"ignore layout", [&] { element->ignoreLayout(true); }},
      {"padding", [&] { group->padding({10, 2, 8, 3}); }},
      {"spacing", [&] { group->spacing(9); }},
      {"child alignment", [&] { group->childAlignment(TextAnchor::LowerRight); }},
      {"child control width", [&] { group->childControlWidth(true); }},
      {"child control height", [&] { group->childControlHeight(true); }},
      {"child force expand width", [&] { wordsGroup->childForceExpandWidth(true); }},
      {"child force expand height", [&] { wordsGroup->childForceExpandHeight(true); },
       [&] { wordsGroup->childControlHeight(true); }},
      {"horizontal fit", [&] { fitter->horizontalFit(FitMode::PreferredSize); }},
      {"vertical fit", [&] { fitter->verticalFit(FitMode::PreferredSize); }, [&] { fitter->verticalFit(FitMode::Unconstrained); }},
      // What a text measures.
      {"text", [&] { word->text("Sumo Roll"); }, [] {}, true, true},
      {"text sized by its own fitter", [&] { freeText->text("Sumo Roll"); }, [&] {
         freeText = free->gameObject()->AddComponent<Text>();
         freeText->text("Sumo");
         free->gameObject()->AddComponent<ContentSizeFitter>()->horizontalFit(FitMode::PreferredSize);
       }, true, true},
      {"font size", [&] { word->fontSize(30); }, [] {}, true, true},
      {"bold", [&] { word->bold(true); }, [] {}, true, true},
      {"line spacing", [&] { line->lineSpacing(2.f); }, [&] { group->childControlHeight(true); }, true, true},
      {"single line", [&] { line->singleLine(true); }, [&] { group->childControlHeight(true); }, true, true},
      {"overflow", [&] { line->horizontalOverflow(HorizontalWrapMode::Overflow); }, [&] { group->childControlHeight(true); },
       true, true},
      // The screen and the canvas's scale.
      {"screen size", [&] { input->SetScreenSize(1000, 700); }},
      {"scale", [&] { scaler->m_ScaleFactor = 2.f; }},
      // The hierarchy and its components.
      {"row hidden", [&] { rowB->gameObject()->SetActive(false); }},
      {"row shown", [&] { rowB->gameObject()->SetActive(true); }, [&] { rowB->gameObject()->SetActive(false); }},
      {"element off", [&] { lineElement->enabled(false); }, [&] {
         group->childControlHeight(true);
         lineElement->preferredHeight(90);
       }},
      {"element added", [&] { rowC->gameObject()->AddComponent<LayoutElement>()->ignoreLayout(true); }},
      {"sibling order", [&] { rowC->SetAsFirstSibling(); }},
      {"row taken out", [&] { rowA->SetParent(panel, false); }},
  };
  const bool font = Font::Default().valid();
  for (const Case& c : cases) {
    if (c.needsFont && !font) continue;
    input->SetScreenSize(800, 600);
    Build();
    c.setup();
    CanvasPasses();
    c.change();
    const std::string changed = Snapshot();
    CanvasPasses();
    const std::string cached = Snapshot();
    FullPasses();
    const std::string full = Snapshot();
    EXPECT_EQ(cached, full) << c.name << ": the canvases' pass missed the change";
    if (c.needsPass) {
      EXPECT_NE(changed, full) << c.name << ": a pass has nothing to do after it (the case proves nothing)";
    } else {
      EXPECT_EQ(changed, full) << c.name << ": the setter did not lay the rect out";
    }
  }
}

TEST_F(LayoutPass, APassRunsOnlyAfterAChange) {
  Text* label = free->gameObject()->AddComponent<Text>();  // no layout measures it
  CanvasPasses();
  const uint64_t settled = LayoutVersion::Current();
  // Setting what is already there, moving a rect no group places, scaling and turning one,
  // the string of a text no layout measures: nothing a pass reads.
  label->text("12:00");
  rowA->sizeDelta(rowA->sizeDelta());
  word->text(word->text());
  group->spacing(group->spacing());
  free->anchoredPosition({-20, 10});
  rowA->localScale({2, 2, 1});
  rowA->localEulerAngles({0, 0, 30});
  list->localPosition(list->localPosition());
  EXPECT_EQ(LayoutVersion::Current(), settled);
  // A hit test, which lays the canvases out first, finds the free rect where it now is.
  Image* img = free->gameObject()->AddComponent<Image>();
  CanvasPasses();
  Vector2 centre = free->screenRect().center();
  std::vector<RaycastResult> hits = events->RaycastAll(centre);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().graphic, img);
}

}  // namespace
