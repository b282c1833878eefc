// Widgets driven through the event system: sliders follow the finger, toggles in a group keep
// one on, input fields take typed text within their rules, layout groups stack their children,
// and pages built from templates work like pages built in code.
#include "UiTestUtil.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {

// Checks widget behaviour on a headless 800x600 screen whose y axis points up, so a rect at {0, 0}
// under the canvas is centred on (400, 300) and the expected rectangles are derived from there. A
// test builds a small tree in code or from a template, wires references such as the fill, label or
// group by hand, then sends clicks, drags, text or direct values and compares widget state and
// screen rectangles. Fed text and edit keys are checked only after a further step of the driver.
// GoogleTest constructs a new fixture for each test, so no engine, focus or selection carries
// over.
class Widgets : public UiFixture {};

TEST_F(Widgets, SliderFollowsTheFingerAndMovesItsFill) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeImage("Volume", canvas, {0, 0}, {200, 20})->gameObject();  // x 300..500
  GameObject* fill = MakeRect("Fill", go, {0, 0}, {0, 0});
  // The downcast relies on MakeRect having added a RectTransform, which transform() then returns.
  auto* fillRt = static_cast<RectTransform*>(fill->transform());
  // With a size of zero the anchors alone shape the fill: full height, and a width equal to
  // anchorMax.x of the parent's. The slider can therefore show its value by moving that one
  // number.
  fillRt->anchorMin({0, 0});
  fillRt->anchorMax({0, 1});
  auto* slider = go->AddComponent<Slider>();
  slider->m_FillRect = fillRt;
  slider->m_MinValue = 0;
  slider->m_MaxValue = 10;
  std::vector<float> seen;
  auto sub = slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
  ui->Step();

  // The track spans x 300 to 500, so 350 is a quarter of the way: 0.25 of the range 0 to 10 gives
  // 2.5, and the fill's right anchor becomes 0.25.
  ui->ClickAt({350, 300});
  EXPECT_NEAR(slider->value(), 2.5f, 0.01f);
  EXPECT_NEAR(fillRt->anchorMax().x, 0.25f, 0.001f);
  ui->Drag({350, 300}, {600, 300}, 4);  // past the end: clamps
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  EXPECT_TRUE(RectNear(fillRt->screenRect(), {300, 290, 200, 20}));
  slider->m_WholeNumbers = true;
  slider->value(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
  // NaN compares false with everything, so a plain min/max clamp could let it through. The value
  // before this is 3, so landing on 0 is a real change and must also reach the subscriber as the
  // last value seen.
  slider->value(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value(), 0.f) << "a broken value lands on the minimum";
  EXPECT_FALSE(seen.empty());
  EXPECT_FLOAT_EQ(seen.back(), 0.f);
}

TEST_F(Widgets, TogglesInAGroupKeepExactlyOneOn) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* group = canvas->AddComponent<ToggleGroup>();
  Toggle* tabs[3];
  Image* checks[3];
  for (int i = 0; i < 3; ++i) {
    std::string name = "Tab" + std::to_string(i);
    // Tab centres fall at x 250, 400 and 550 with a width of 100, so the tabs do not overlap and a
    // click at one centre cannot hit its neighbour.
    GameObject* go = MakeImage(name, canvas, {-150.f + 150.f * static_cast<float>(i), 0}, {100, 50})->gameObject();
    checks[i] = MakeImage("Check", go, {0, 0}, {20, 20});
    tabs[i] = go->AddComponent<Toggle>();
    tabs[i]->m_Group = group;
    tabs[i]->m_Graphic = checks[i];
    // The state is written straight to the field, and the first step then has to bring the check
    // images in line with it.
    tabs[i]->m_IsOn = i == 0;
  }
  ui->Step();
  EXPECT_FALSE(checks[1]->enabled());
  ASSERT_TRUE(ui->Click("Canvas/Tab1"));
  EXPECT_TRUE(tabs[1]->isOn());
  EXPECT_FALSE(tabs[0]->isOn());
  EXPECT_TRUE(checks[1]->enabled());
  EXPECT_FALSE(checks[0]->enabled());
  // Clicking the one that is on leaves it on (the group needs one).
  ASSERT_TRUE(ui->Click("Canvas/Tab1/Check"));
  EXPECT_TRUE(tabs[1]->isOn());
  EXPECT_EQ(group->ActiveToggles().size(), 1u);
  // The same click that left the tab on above now turns it off, so the group may end with none on.
  group->m_AllowSwitchOff = true;
  ASSERT_TRUE(ui->Click("Canvas/Tab1"));
  EXPECT_TRUE(group->ActiveToggles().empty());
}

TEST_F(Widgets, InputFieldKeepsItsTextOnOneLine) {
  // Line counts and widths need real glyph measurements, so without a font there is nothing to
  // compare.
  if (!Font::Default().valid()) GTEST_SKIP() << "no font";
  // A 12-character name in a 240-wide box at 32 px: too wide for one line at that size.
  const std::string name = "猫猫猫猫猫猫猫猫猫猫猫猫";
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeImage("NameInput", canvas, {0, 0}, {280, 88})->gameObject();
  auto* label = MakeRect("Text", go, {0, 0}, {240, 76})->AddComponent<Text>();
  auto* plain = MakeRect("Plain", canvas, {0, 200}, {240, 76})->AddComponent<Text>();
  // Both texts get identical settings and box sizes, so any difference in layout comes from the
  // input field owning one of them.
  for (Text* t : {label, plain}) {
    t->fontSize(32);
    t->m_ResizeTextForBestFit = true;
    t->m_ResizeTextMinSize = 14;
    t->m_ResizeTextMaxSize = 32;
  }
  auto* field = go->AddComponent<InputField>();
  field->m_TextComponent = label;
  // The limit equals the length of the name, so nothing is cut and the full width has to fit.
  field->m_CharacterLimit = 12;
  ui->Step();
  field->text(name);
  plain->text(name);
  ui->Step();
  // A plain text of the same size wraps; the field's stays on one line and shrinks to the width.
  EXPECT_EQ(plain->CurrentLayout().lineWidths.size(), 2u);
  TextLayout l = label->CurrentLayout();
  EXPECT_EQ(l.lineWidths.size(), 1u);
  EXPECT_LE(l.size.x, 240.5f);
  EXPECT_LT(label->usedFontSize(), 32);
  // Twelve roughly square glyphs in 240 pixels allow about 20 pixels each, so a size from 18 to 31
  // shows that the text shrank no more than it had to.
  EXPECT_GE(label->usedFontSize(), 18);
}

TEST_F(Widgets, InputFieldTakesTypedTextWithinItsRules) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeImage("NameInput", canvas, {0, 0}, {300, 50})->gameObject();
  auto* label = MakeRect("Text", go, {0, 0}, {280, 40})->AddComponent<Text>();
  auto* hint = MakeRect("Placeholder", go, {0, 0}, {280, 40})->AddComponent<Text>();
  hint->text("Your name");
  auto* field = go->AddComponent<InputField>();
  field->m_TextComponent = label;
  field->m_Placeholder = hint;
  field->m_CharacterLimit = 4;
  std::string ended;
  auto sub = field->onEndEdit.Subscribe([&](const std::string& s) { ended = s; });
  ui->Step();
  EXPECT_TRUE(hint->enabled());

  // Fed before any focus, this text must be dropped rather than kept: the value checked after the
  // click does not start with it.
  text->FeedText("ab");
  ui->Step();
  EXPECT_EQ(field->text(), "") << "typing reaches only a focused field";
  ASSERT_TRUE(ui->Click("Canvas/NameInput"));
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(text->wantsTextInput());
  EXPECT_EQ(events->currentSelectedGameObject(), go);

  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and b, c and d are hex digits. The limit of 4 counts characters, not bytes: 猫 is three bytes
  // in UTF-8 but uses one place, leaving room for a, b and c.
  text->FeedText("猫a\x01\xFF" "bcd");  // control and broken bytes never enter; the limit cuts
  ui->Step();
  EXPECT_EQ(field->text(), "猫abc");
  EXPECT_EQ(label->text(), "猫abc");
  EXPECT_FALSE(hint->enabled());
  // The caret blinks on right after the last character.
  Transform* caret = label->transform()->Find("Caret");
  // The test builds no caret, so the field has to supply one under its label.
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->gameObject()->GetComponent<Image>()->enabled());
  if (Font::Default().valid()) {
    Rect cr = static_cast<RectTransform*>(caret)->screenRect();
    // The label is 280 wide and centred on 400, so its left edge is 260; the caret sits one pixel
    // past the measured text. Its top is 300 + 40 / 2 = 320.
    EXPECT_NEAR(cr.x, 260.f + Font::Default().Measure("猫abc", label->fontSize()).x + 1.f, 1.f);
    EXPECT_NEAR(cr.yMax(), 320.f, 1.f) << "at the top of the first line";
  }
  ui->Step(40);  // two thirds of a second later it is off
  EXPECT_FALSE(caret->gameObject()->GetComponent<Image>()->enabled());
  // Three keys are queued before a single step, which must apply them all: 猫abc, 猫ab, 猫a, 猫.
  text->FeedEditKey(EditKey::Backspace);
  text->FeedEditKey(EditKey::Backspace);
  text->FeedEditKey(EditKey::Backspace);
  ui->Step();
  EXPECT_EQ(field->text(), "猫") << "backspace takes whole characters";
  text->FeedEditKey(EditKey::Return);
  ui->Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(text->wantsTextInput());
  EXPECT_EQ(ended, "猫");
  ui->Step(40);
  EXPECT_FALSE(caret->gameObject()->GetComponent<Image>()->enabled()) << "no caret once the edit ended";

  // A press elsewhere ends an edit too; numbers-only fields drop letters.
  field->m_ContentType = ContentType::IntegerNumber;
  field->text("");
  ASSERT_TRUE(ui->Click("Canvas/NameInput"));
  text->FeedText("-1a2");
  ui->Step();
  EXPECT_EQ(field->text(), "-12");
  // Cleared so that the check below can only pass on a new end-of-edit event.
  ended.clear();
  // The field covers x 250 to 550 and y 275 to 325, so this press lands well outside it.
  ui->ClickAt({10, 10});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "-12");
}

TEST_F(Widgets, VerticalLayoutStacksChildrenAndTheFitterSizesTheList) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* list = MakeRect("List", canvas, {0, 0}, {300, 10});
  auto* group = list->AddComponent<VerticalLayoutGroup>();
  group->padding({10, 10, 5, 5});
  group->spacing(4);
  // The group sets the row width: 300 less 10 of padding on either side gives 280, whatever the
  // rows' own 50.
  group->childControlWidth(true);
  group->childControlHeight(true);
  group->childForceExpandWidth(true);
  auto* fitter = list->AddComponent<ContentSizeFitter>();
  fitter->verticalFit(FitMode::PreferredSize);
  GameObject* rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = MakeRect("Row" + std::to_string(i), list, {0, 0}, {50, 40});
  // This preferred height overrides the 40 in the row's rect; the other rows have no layout
  // element and keep 40.
  rows[1]->AddComponent<LayoutElement>()->preferredHeight(60);
  GameObject* hidden = MakeRect("Hidden", list, {0, 0}, {50, 40});
  // An inactive child must take neither height nor spacing; counted, it would add 40 + 4 and make
  // the list 202 tall.
  hidden->SetActive(false);
  Canvas::ForceUpdateCanvases(*eng);
  // 5 + 40 + 4 + 60 + 4 + 40 + 5 = 158 tall, centred on the screen.
  auto* listRt = static_cast<RectTransform*>(list->transform());
  EXPECT_TRUE(RectNear(listRt->screenRect(), {250, 300 - 79, 300, 158}));
  // Rows stack downwards from y 374, while a rect's y is its bottom edge. Each offset is thus the
  // sum down to the row's lower side: 40, then 40 + 4 + 60 = 104, then 104 + 4 + 40 = 148.
  float top = 300 + 79 - 5;
  EXPECT_TRUE(RectNear(static_cast<RectTransform*>(rows[0]->transform())->screenRect(), {260, top - 40, 280, 40}));
  EXPECT_TRUE(RectNear(static_cast<RectTransform*>(rows[1]->transform())->screenRect(), {260, top - 104, 280, 60}));
  EXPECT_TRUE(RectNear(static_cast<RectTransform*>(rows[2]->transform())->screenRect(), {260, top - 148, 280, 40}));
}

TEST_F(Widgets, PagesFromTemplatesWorkLikePagesBuiltInCode) {
  Resources resources(SUMOROLL_ASSET_DIR);
  Templates templates(resources);
  const char* page = R"({
    "name": "UIPTest",
    "components": [
      { "type": "RectTransform" },
      { "type": "Canvas", "sortingOrder": 3 },
      { "type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [400, 300] } ],
    "children": [
      { "name": "Panel", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "offsetMin": [10, 10], "offsetMax": [-10, -10] },
          { "type": "CanvasGroup", "alpha": 0.5 } ],
        "children": [
          { "name": "BtnPlay", "components": [
              { "type": "RectTransform", "anchoredPosition": [0, -50], "sizeDelta": [100, 40] },
              { "type": "Image", "color": "#30C050", "imageType": "Sliced" },
              { "type": "Button", "targetGraphic": "Panel/BtnPlay", "pressedColor": [0.5, 0.5, 0.5] } ],
            "children": [
              { "name": "Label", "components": [
                  { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                  { "type": "Text", "text": "开始", "fontSize": 18, "alignment": "MiddleCenter", "raycastTarget": false },
                  { "type": "Outline", "effectColor": [0, 0, 0, 1] } ] } ] } ] } ] })";
  GameObject* root = templates.Build(Json::parse(page), nullptr, "test page");
  ASSERT_NE(root, nullptr);
  // Find takes a path below the root, whereas the driver's Click path starts with the root's own
  // name.
  auto* button = root->transform()->Find("Panel/BtnPlay")->gameObject()->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  auto sub = button->onClick.Subscribe([&] { ++clicks; });
  EXPECT_TRUE(ui->Click("UIPTest/Panel/BtnPlay"));
  EXPECT_EQ(clicks, 1);
  // Scale 2 on 800x600: the panel's 10-unit margins are 20 pixels; the button is 200x80.
  auto* panel = static_cast<RectTransform*>(root->transform()->Find("Panel"));
  EXPECT_TRUE(RectNear(panel->screenRect(), {20, 20, 760, 560}));
  auto* btnRt = static_cast<RectTransform*>(button->transform());
  // The centre lies 50 units, or 100 pixels, below the middle of the screen at y 200, so the
  // 80-pixel height starts at 160.
  EXPECT_TRUE(RectNear(btnRt->screenRect(), {300, 160, 200, 80}));
  auto* img = button->GetComponent<Image>();
  EXPECT_FLOAT_EQ(img->finalColor().a, 0.5f) << "the group's alpha fades the page";
  EXPECT_EQ(img->m_Type, ImageType::Sliced);

  // An unknown field is an error naming the file, and nothing is built.
  LogCapture capture;
  // The key "colour" is the unknown field; the valid page above uses "color".
  const char* bad = R"({ "name": "Bad", "components": [ { "type": "Image", "colour": [1, 0, 0] } ] })";
  EXPECT_EQ(templates.Build(Json::parse(bad), nullptr, "bad page"), nullptr);
  // This must stop the test when nothing was logged, since front() on an empty container is
  // undefined.
  ASSERT_FALSE(capture.Lines().empty());
  EXPECT_NE(capture.Lines().front().text.find("bad page"), std::string::npos);
}

}  // namespace
