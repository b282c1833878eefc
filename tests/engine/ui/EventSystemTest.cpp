// Pointer events through the real event system: which widget a touch reaches (canvas order,
// sibling order, raycast targets, canvas groups), clicks by path, and drags.
#include "UiTestUtil.h"

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"

using namespace uitest;

namespace {

/// Writes every pointer event it gets into a shared log as "name:event".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // Not owned. It must be set before the first event arrives, because Note writes through it
  // unchecked; Record does this in the same step as adding the component.
  std::vector<std::string>* log = nullptr;
  // Copies of each drag event, so a test can compare the position and delta of every step after
  // the whole gesture is over.
  std::vector<PointerEventData> drags;
  void Note(const char* what) { log->push_back(objectName() + ":" + what); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& e) override {
    Note("drag");
    drags.push_back(e);
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
};

class Events : public UiFixture {
 protected:
  // The added component handles presses, clicks and drags alike, so the object becomes a stopping
  // point for events that would otherwise go on to a parent.
  Recorder* Record(Graphic* g) {
    auto* r = g->gameObject()->AddComponent<Recorder>();
    r->log = &log;
    return r;
  }
  /// Name of the object that took a tap at `p`, or "".
  std::string TapTarget(Vector2 p) {
    // Starts from an empty log, so an earlier tap cannot answer for this one. Anything a test
    // still needs from the log must be read before calling this.
    log.clear();
    ui->ClickAt(p);
    for (auto& line : log) {
      // The suffix ":click" has 6 characters: "FrontBox:click" has 14, and the first 8 are
      // returned. Requiring more than 6 leaves out a line with no name before the colon.
      if (line.size() > 6 && line.substr(line.size() - 6) == ":click") return line.substr(0, line.size() - 6);
    }
    return "";
  }
  // Shared by the recorders of a test, so the order of its lines is the order of events across
  // objects.
  std::vector<std::string> log;
};

TEST_F(Events, TouchesReachTheFrontMostGraphic) {
  GameObject* back = MakeCanvas("Back", 0);
  GameObject* front = MakeCanvas("Front", 5);
  Record(MakeImage("BackBox", back, {0, 0}, {200, 200}));
  // Covers x 400..500 on screen, inside BackBox's 300..500. A tap at x = 450 can therefore reach
  // either one, and a tap at x = 330 just BackBox.
  Image* frontBox = MakeImage("FrontBox", front, {50, 0}, {100, 100});
  Record(frontBox);
  Image* low = MakeImage("Low", back, {-200, 0}, {100, 100});
  // Low spans x 150..250 and High 170..270, so x = 225 lies in both and x = 155 in Low alone.
  Image* high = MakeImage("High", back, {-180, 0}, {100, 100});  // later sibling: drawn on top
  Record(low);
  Record(high);

  EXPECT_EQ(TapTarget({450, 300}), "FrontBox") << "higher sorting order wins";
  EXPECT_EQ(TapTarget({330, 300}), "BackBox") << "outside the front box";
  EXPECT_EQ(TapTarget({225, 300}), "High") << "later sibling is on top";
  EXPECT_EQ(TapTarget({155, 300}), "Low") << "only the lower one is there";

  // Raycast targets off and groups that let pointers through pass the touch on.
  frontBox->raycastTarget(false);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox");
  frontBox->raycastTarget(true);
  // The group sits on the canvas object, so it applies to FrontBox below it without any change to
  // the image's own raycast flag.
  front->AddComponent<CanvasGroup>()->blocksRaycasts(false);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox");
  // A group that ignores its parents decides for itself again; a disabled graphic takes nothing.
  auto* own = frontBox->gameObject()->AddComponent<CanvasGroup>();
  // The new group blocks by default. Cut off from the canvas's group, it makes FrontBox take
  // touches again although the parent still lets them through.
  own->ignoreParentGroups(true);
  EXPECT_EQ(TapTarget({450, 300}), "FrontBox");
  frontBox->enabled(false);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox");
  frontBox->enabled(true);
  // A disabled group must lose both its settings and its power to shut out the parents, so the
  // canvas's group lets the touch through again.
  own->enabled(false);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox") << "the parents' group counts again";
  // Canvas order changes at run time.
  front->GetComponent<CanvasGroup>()->blocksRaycasts(true);
  // A canvas whose hit tester is switched off takes no touches.
  front->AddComponent<GraphicRaycaster>()->enabled(false);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox");
  front->GetComponent<GraphicRaycaster>()->enabled(true);
  EXPECT_EQ(TapTarget({450, 300}), "FrontBox");
  // Moves Front below Back, whose order is 0. Nothing else changes between the two taps, so the
  // new order alone must decide the target.
  front->GetComponent<Canvas>()->sortingOrder(-1);
  EXPECT_EQ(TapTarget({450, 300}), "BackBox");
  EXPECT_EQ(TapTarget({700, 500}), "") << "empty screen";
}

TEST_F(Events, EventsBubbleToTheNearestHandler) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* panel = MakeImage("Panel", canvas, {0, 0}, {300, 300});
  Record(panel);
  // An icon without handlers inside the panel: its touches go to the panel.
  MakeImage("Icon", panel->gameObject(), {0, 0}, {50, 50});
  // The hit test finds Icon first; the click then climbs from it to the nearest ancestor with a
  // handler.
  EXPECT_EQ(TapTarget({400, 300}), "Panel");
  // An inactive child neither draws nor blocks.
  Image* cover = MakeImage("Cover", canvas, {0, 0}, {300, 300});
  Record(cover);
  cover->gameObject()->SetActive(false);
  EXPECT_EQ(TapTarget({400, 300}), "Panel");
  // Cover is a later sibling of Panel with the same rect, so it takes the touch as soon as it is
  // active.
  cover->gameObject()->SetActive(true);
  EXPECT_EQ(TapTarget({400, 300}), "Cover");
}

TEST_F(Events, ButtonsClickByPathAndRespectInteractable) {
  GameObject* canvas = MakeCanvas("UIPMain");
  GameObject* panel = MakeRect("Panel", canvas, {0, 0}, {400, 400});
  Image* img = MakeImage("BtnPlay", panel, {0, -100}, {200, 80});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  // The callback refers to the local counter, so the subscription is declared after it and is
  // destroyed before it.
  auto sub = button->onClick.Subscribe([&] { ++clicks; });

  // A path may start below the canvas or with the canvas's own name; both forms must find the same
  // button.
  EXPECT_TRUE(ui->Click("Panel/BtnPlay"));
  EXPECT_TRUE(ui->Click("UIPMain/Panel/BtnPlay"));
  EXPECT_EQ(clicks, 2);

  // Not interactable (own flag, then a group above): no click, and the disabled tint shows.
  button->interactable(false);
  // A true result says that the touch reached the button, not that the button acted on it; the
  // unchanged count shows that no click was raised.
  EXPECT_TRUE(ui->Click("Panel/BtnPlay"));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(img->tint(), button->m_DisabledColor);
  button->interactable(true);
  // The button's own flag is back on, so this group on its parent is what stops the click.
  panel->AddComponent<CanvasGroup>()->interactable(false);
  EXPECT_TRUE(ui->Click("Panel/BtnPlay"));
  EXPECT_EQ(clicks, 2);
  // Lifted again so that the refusal below is caused by the popup and not by a button that cannot
  // be used.
  panel->GetComponent<CanvasGroup>()->interactable(true);

  // Something on top: the helper says so instead of clicking through.
  {
    LogCapture capture;
    // Spans x 100..700 over the full 600-pixel height. As a later sibling of Panel it lies on top
    // of the button, which is centred at (400,200).
    MakeImage("Popup", canvas, {0, 0}, {600, 600});
    EXPECT_FALSE(ui->Click("Panel/BtnPlay"));
    EXPECT_FALSE(ui->Click("Panel/NoSuchButton"));
    // One line for the covered button and one for the path that matches nothing.
    EXPECT_EQ(capture.Lines().size(), 2u);
  }
  EXPECT_EQ(clicks, 2);
}

TEST_F(Events, PressedTintWhileHeldAndReleaseOutsideIsNoClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Btn", canvas, {0, 0}, {100, 100});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->onClick.Subscribe([&] { ++clicks; });
  input->FeedTouch(1, TouchPhase::Began, {400, 300});
  // The fed touch is handled during a step, so the pressed state is checked after it.
  ui->Step();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(img->tint(), button->m_PressedColor);
  // Slide off by less than a drag would need, then away, release outside.
  input->FeedTouch(1, TouchPhase::Moved, {700, 300});
  ui->Step();
  // The button spans x 350..450, so the finger is lifted far outside it. Release must clear the
  // press and restore the normal tint even though no click follows.
  input->FeedTouch(1, TouchPhase::Ended, {700, 300});
  ui->Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(img->tint(), button->m_NormalColor);
}

TEST_F(Events, DragsBeginPastTheThresholdAndCarryDeltas) {
  GameObject* canvas = MakeCanvas("Canvas");
  Recorder* pad = Record(MakeImage("Pad", canvas, {0, 0}, {400, 400}));
  // Three equal steps over 60 pixels put the finger at x = 320, 340 and 360.
  ui->Drag({300, 300}, {360, 300}, 3);
  // Each 20-pixel step is past the 10-pixel threshold, so the first move begins and drags.
  const std::vector<std::string> want = {"Pad:down", "Pad:begin", "Pad:drag", "Pad:drag", "Pad:drag",
                                         "Pad:up",   "Pad:click", "Pad:end"};
  // The click still comes after the release, because the pad took both the press and the drag and
  // the finger is still over it. The end of the drag is reported last.
  EXPECT_EQ(log, want);
  ASSERT_EQ(pad->drags.size(), 3u);
  EXPECT_EQ(pad->drags[0].pressPosition, Vector2(300, 300));
  EXPECT_TRUE(pad->drags[0].dragging);
  EXPECT_EQ(pad->drags[2].position, Vector2(360, 300));
  // The delta covers a single step, here from 340 to 360, and not the 60 pixels since the press.
  EXPECT_EQ(pad->drags[2].delta, Vector2(20, 0));

  // A wiggle under the threshold is a tap.
  log.clear();
  // Five pixels in total stay below the threshold of 10, so neither a begin nor an end may be
  // logged.
  ui->Drag({300, 300}, {305, 300}, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"Pad:down", "Pad:up", "Pad:click"}));
}

TEST_F(Events, ADragTakenByTheListUnderAButtonCancelsTheClick) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* list = MakeImage("List", canvas, {0, 0}, {400, 400});
  auto* listRec = list->gameObject()->AddComponent<Recorder>();
  listRec->log = &log;
  Image* cellImg = MakeImage("Cell", list->gameObject(), {0, 0}, {200, 60});
  auto* cell = cellImg->gameObject()->AddComponent<Button>();
  int clicks = 0;
  auto sub = cell->onClick.Subscribe([&] { ++clicks; });
  // Steps of 15 pixels pass the threshold on the first move. The button takes no drags, so the
  // gesture goes to the list above it, and the button's press is dropped.
  ui->Drag({400, 300}, {400, 360}, 4);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(cell->isPressed());
  // The press itself went to the button, so the list's first event is the begin of the drag and
  // not a down.
  EXPECT_EQ(log.front(), "List:begin");
  EXPECT_EQ(log.back(), "List:end");
  // The cancellation belongs to that one gesture: a plain tap on the same button must click again.
  ui->ClickAt({400, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Events, PointerOverUiForTouchesAndTheMouse) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeImage("Box", canvas, {0, 0}, {100, 100});
  input->FeedTouch(3, TouchPhase::Began, {400, 300});
  // The box spans x 350..450 and y 250..350, so this finger is off the UI while finger 3 is on it.
  // Each must get its own answer.
  input->FeedTouch(4, TouchPhase::Began, {10, 10});
  ui->Step();
  EXPECT_TRUE(events->IsPointerOverUI(3));
  EXPECT_FALSE(events->IsPointerOverUI(4));
  EXPECT_FALSE(events->IsPointerOverUI(9)) << "an unknown finger is over nothing";
  input->FeedTouch(3, TouchPhase::Ended, {400, 300});
  input->FeedTouch(4, TouchPhase::Ended, {10, 10});
  // Both fingers are lifted and no mouse button is pressed, so the answer has to come from the
  // mouse's position alone.
  input->FeedMouseMove({420, 310});
  ui->Step();
  EXPECT_TRUE(events->IsPointerOverUI(Input::kMouseFinger));
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(Input::kMouseFinger));
  canvas->SetActive(false);
  // No step runs after the canvas is switched off; the query itself must see the change.
  EXPECT_FALSE(events->IsPointerOverUI(Input::kMouseFinger));
}

TEST_F(Events, AKeptHitAnswerGivesWayToEveryChangeItReads) {
  // The event system gives its last answer again while nothing a hit test reads changed; every
  // kind of change must make it look again. Each row changes the scene (after `setup`), the
  // answer must then differ from the one before and equal a fresh event system's, and the same
  // after the row is undone.
  GameObject* holder = eng->CreateGameObject("Holder");  // a plain object above a canvas
  auto* holderGroup = holder->AddComponent<CanvasGroup>();
  // Prepared to let pointers through but disabled, so its row has a single switch to turn. Once
  // enabled it takes both BackBox and InnerBox out of the hits.
  holderGroup->blocksRaycasts(false);
  holderGroup->enabled(false);
  // Built by hand because this canvas needs a plain object as its parent.
  GameObject* back = eng->CreateGameObject("Back", holder->transform());
  back->AddComponent<RectTransform>();
  back->AddComponent<Canvas>();
  Image* backBox = MakeImage("BackBox", back, {0, 0}, {400, 400});
  GameObject* inner = MakeRect("Inner", back, {0, 0}, {200, 200});
  auto* innerCanvas = inner->AddComponent<Canvas>();
  // Has no effect while the nested canvas draws with its parent. In the rows where it sorts on its
  // own, 10 beats Front's 5 and InnerBox comes first.
  innerCanvas->sortingOrder(10);
  Image* innerBox = MakeImage("InnerBox", inner, {0, 0}, {100, 100});
  GameObject* front = MakeCanvas("Front", 5);
  auto* frontGroup = front->AddComponent<CanvasGroup>();
  auto* frontScaler = front->AddComponent<CanvasScaler>();
  GameObject* panel = MakeRect("Panel", front, {0, 0}, {300, 300});
  Image* frontBox = MakeImage("FrontBox", panel, {60, 0}, {100, 100});  // x 410..510 on screen
  auto* boxGroup = frontBox->gameObject()->AddComponent<CanvasGroup>();
  // Spans x 420..440 around the test point, and is inactive so that its row can bring it in on
  // top.
  Image* cover = MakeImage("Cover", front, {30, 0}, {20, 20});
  cover->gameObject()->SetActive(false);
  const Vector2 p{430, 300};

  auto names = [](const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (const RaycastResult& h : hits) out.push_back(h.gameObject->name());
    return out;
  };
  auto fresh = [&] {
    // A new event system has no earlier answer to repeat, so its result is the reference for the
    // current scene.
    EventSystem unkept(*eng);
    return names(unkept.RaycastAll(p));
  };
  ASSERT_EQ(names(events->RaycastAll(p)), (std::vector<std::string>{"FrontBox", "InnerBox", "BackBox"}));
  struct Row {
    const char* what;
    std::function<void()> setup, change, undo;
    // Most rows leave this empty and are checked against the fresh system alone; it pins the exact
    // order where that is worth stating.
    std::vector<std::string> hit = {};  // when given, what the change must hit
  };
  // Each change must alter the hits at (430,300). With canvas scale 0.25, FrontBox is centred at
  // 400 + 60 * 0.25 = 415 and 25 wide, so it ends at 427.5 and is missed. With a 1000-pixel screen
  // the centre moves to 500: FrontBox starts at 510 and InnerBox at 450, which leaves BackBox. The
  // last undo also restores the sibling order, since a reparented BackBox would otherwise land
  // above InnerBox.
  const std::vector<Row> rows = {
      {"raycast target off", {}, [&] { frontBox->raycastTarget(false); }, [&] { frontBox->raycastTarget(true); }},
      {"canvas order", {}, [&] { front->GetComponent<Canvas>()->sortingOrder(-1); },
       [&] { front->GetComponent<Canvas>()->sortingOrder(5); }},
      {"group lets pointers through", {}, [&] { frontGroup->blocksRaycasts(false); },
       [&] { frontGroup->blocksRaycasts(true); }},
      {"group ignoring its parents", [&] { frontGroup->blocksRaycasts(false); },
       [&] { boxGroup->ignoreParentGroups(true); },
       [&] {
         // Takes back the setup as well as the change, because the next row expects the group to
         // block again.
         boxGroup->ignoreParentGroups(false);
         frontGroup->blocksRaycasts(true);
       }},
      {"rect placed elsewhere", {}, [&] { frontBox->rectTransform()->anchoredPosition({200, 0}); },
       [&] { frontBox->rectTransform()->anchoredPosition({60, 0}); }},
      {"parent moved from outside the layout", {}, [&] { panel->transform()->localPosition({150, 0, 0}); },
       [&] { panel->transform()->localPosition({0, 0, 0}); }},
      {"canvas scale", {}, [&] { frontScaler->m_ScaleFactor = 0.25f; }, [&] { frontScaler->m_ScaleFactor = 1.f; }},
      {"screen size", {}, [&] { input->SetScreenSize(1000, 600); }, [&] { input->SetScreenSize(800, 600); }},
      {"group on a plain object above a canvas", {}, [&] { holderGroup->enabled(true); },
       [&] { holderGroup->enabled(false); }},
      {"nested canvas sorting itself", {}, [&] { innerCanvas->overrideSorting(true); },
       [&] { innerCanvas->overrideSorting(false); }},
      {"canvas turned off", {}, [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
      {"nested canvas left on its own by its parent canvas", {}, [&] { back->GetComponent<Canvas>()->enabled(false); },
       [&] { back->GetComponent<Canvas>()->enabled(true); }, {"InnerBox", "FrontBox"}},
      {"graphic shown on top", {}, [&] { cover->gameObject()->SetActive(true); },
       [&] { cover->gameObject()->SetActive(false); }},
      {"graphic disabled", {}, [&] { innerBox->enabled(false); }, [&] { innerBox->enabled(true); }},
      {"graphic moved under another parent", {}, [&] { backBox->transform()->SetParent(panel->transform(), false); },
       [&] { backBox->transform()->SetParent(back->transform(), false); backBox->transform()->SetAsFirstSibling(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.setup) row.setup();
    // Taken after the setup, so the comparison below measures the change alone.
    const std::vector<std::string> before = names(events->RaycastAll(p));
    // Asking twice with nothing changed must give the same list; this is the case where the
    // earlier answer may be reused.
    ASSERT_EQ(names(events->RaycastAll(p)), before);
    row.change();
    const std::vector<std::string> after = names(events->RaycastAll(p));
    // Guards the row itself: if the hits stayed the same, an outdated answer would pass the next
    // check unnoticed.
    EXPECT_NE(after, before) << "the row changes what is hit";
    EXPECT_EQ(after, fresh());
    if (!row.hit.empty()) {
      EXPECT_EQ(after, row.hit);
    }
    row.undo();
    // Undoing is a change too, so the answer from the changed scene must not survive it. The fixed
    // list below then proves that the scene is back at its start for the next row.
    EXPECT_EQ(names(events->RaycastAll(p)), fresh());
    EXPECT_EQ(names(events->RaycastAll(p)), (std::vector<std::string>{"FrontBox", "InnerBox", "BackBox"}));
  }
}

}  // namespace

namespace {

// Handles no press, click or drag, so the test sees enter, exit and select without other events in
// the log.
class Hover : public Component, public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { log->push_back(objectName() + ":enter"); }
  void OnPointerExit(PointerEventData&) override { log->push_back(objectName() + ":exit"); }
  void OnSelect(BaseEventData&) override { log->push_back(objectName() + ":select"); }
};

class HoverEvents : public UiFixture {
 protected:
  // Connects the component to the fixture's log at once, since its handlers write through the
  // pointer unchecked.
  Hover* Watch(GameObject* go) {
    auto* h = go->AddComponent<Hover>();
    h->log = &log;
    return h;
  }
  std::vector<std::string> log;
};

TEST_F(HoverEvents, EnterAndExitFollowTheFingerAcrossNestedObjects) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* panel = MakeImage("Panel", canvas, {0, 0}, {400, 200})->gameObject();  // x 200..600
  GameObject* a = MakeImage("A", panel, {-100, 0}, {100, 100})->gameObject();          // x 250..350
  GameObject* b = MakeImage("B", canvas, {300, 0}, {100, 100})->gameObject();          // x 650..750
  Watch(panel);
  Watch(a);
  Watch(b);
  input->FeedTouch(1, TouchPhase::Began, {300, 300});
  ui->Step();
  // The touch lands on A, and its parent is entered as well, innermost first. Selection goes to A
  // alone.
  EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "Panel:enter", "A:select"}));
  log.clear();
  input->FeedTouch(1, TouchPhase::Moved, {450, 300});  // still on the panel, off A
  ui->Step();
  // Panel was entered before and still contains the finger, so it gets neither an exit nor a
  // second enter.
  EXPECT_EQ(log, (std::vector<std::string>{"A:exit"}));
  log.clear();
  input->FeedTouch(1, TouchPhase::Moved, {700, 300});
  ui->Step();
  // The old object is left before the new one is entered. B is not selected, because the finger
  // slid onto it without a new press.
  EXPECT_EQ(log, (std::vector<std::string>{"Panel:exit", "B:enter"}));
  log.clear();
  input->FeedTouch(1, TouchPhase::Ended, {700, 300});
  ui->Step();
  // A lifted finger hovers over nothing, so release sends an exit even though the position has not
  // changed.
  EXPECT_EQ(log, (std::vector<std::string>{"B:exit"}));
  EXPECT_EQ(events->currentSelectedGameObject(), a) << "selection stays until the next press";
  // Nothing lies at this point, and a press on empty screen clears the selection.
  ui->ClickAt({10, 10});
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

}  // namespace
