// Finding things in a match: the player's ball wears a marker and a character no bot wears, and
// the countdown stays clear of it in portrait and landscape.
#include <algorithm>

#include "support/MatchFixture.h"
#include "data/PlayerMgr.h"
#include "data/PropConfigMgr.h"
#include "match/Ball.h"
#include "match/GameConfig.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/LabelLayout.h"
#include "screens/UICountry.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

class Readability : public MatchFixture {
 protected:
  /// The screen box around the player's ball and the marker under and over it.
  bool BallBox(Rect& box) {
    engine::GameObject* ball = GM().m_Ball.get();
    if (!ball) return false;
    Vector3 p = ball->transform()->position();
    float s = ball->transform()->localScale().x;
    const Vector3 corners[] = {p + Vector3{-0.9f * s, 0.f, 0.f}, p + Vector3{0.9f * s, 0.f, 0.f},
                               p + Vector3{0.f, 0.f, -0.9f * s}, p + Vector3{0.f, 0.f, 0.9f * s},
                               p + Vector3{0.f, 2.3f * s, 0.f}};
    Vector2 lo{1e9f}, hi{-1e9f};
    for (const Vector3& c : corners) {
      Vector2 sc;
      if (!UISystem::WorldToScreen(c, sc)) return false;
      lo = glm::min(lo, sc);
      hi = glm::max(hi, sc);
    }
    box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
};

TEST_F(Readability, TheCountdownNeverCoversThePlayersBall) {
  const char* sizes[] = {"720x1280", "1280x720", "1080x2400", "2400x1080", "1024x768"};
  for (const char* size : sizes) {
    SCOPED_TRACE(size);
    m_ExtraArgs = {"--size", size};
    Boot(1);
    UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
    ASSERT_NE(main, nullptr);
    auto* img = main->countdownImage() ? dynamic_cast<engine::RectTransform*>(main->countdownImage()) : nullptr;
    ASSERT_NE(img, nullptr);
    auto* graphic = img->gameObject()->GetComponent<engine::Image>();
    ASSERT_NE(graphic, nullptr);
    main->PlayGame();
    int shownFrames = 0, goFrames = 0;
    // From the first digit until the "go" picture has gone, every frame.
    RunUntil([&] {
      if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
      if (GameMgr::m_Gaming) ++goFrames;
      if (graphic->enabled()) {
        ++shownFrames;
        Rect ball;
        EXPECT_TRUE(BallBox(ball));
        Rect digit = img->screenRect();
        EXPECT_FALSE(Overlap(digit, ball)) << "the countdown (" << digit.x << "," << digit.y << " " << digit.width
                                           << "x" << digit.height << ", scale " << img->localScale().x
                                           << ") covers the ball (" << ball.x << "," << ball.y << " " << ball.width
                                           << "x" << ball.height << ")";
      }
      return goFrames > 0 && !graphic->enabled();
    }, 60 * 40);
    EXPECT_GT(shownFrames, 60 * 3) << "the countdown was not seen";
    TearDown();
    SetUp();
  }
}

TEST_F(Readability, BotsNeverWearThePlayersCharacterAndOnlyThePlayerIsMarked) {
  // About 90 bots in all: drawn from every character, some would wear the player's.
  const int characters[] = {1, 5, 14};
  for (int i = 0; i < 12; ++i) {
    int id = characters[i % 3];
    uint64_t seed = 1 + static_cast<uint64_t>(i / 3);
    SCOPED_TRACE("character " + std::to_string(id) + ", seed " + std::to_string(seed));
    Boot(1, seed);
    PlayerMgr::instance().m_CharacterId = id;
    GM().ChangeCharacter(id);
    StartMatchAndWaitForGo();
    ASSERT_TRUE(GM().pBall().m_Model);
    // The player's model is named by its template path, a bot's by the template's own name.
    auto look = [](const std::string& name) { return name.substr(name.rfind('/') + 1); };
    std::string mine = look(GM().pBall().m_Model->name());
    int bots = 0;
    for (EnemyBall* bot : LiveBots()) {
      ASSERT_TRUE(bot->body().m_Model);
      EXPECT_NE(look(bot->body().m_Model->name()), mine);
      EXPECT_EQ(bot->transform()->Find("Pusher/MarkerRing"), nullptr) << "a bot wears the player's marker";
      ++bots;
    }
    EXPECT_GT(bots, 5);
    engine::Transform* ring = GM().m_Ball->transform()->Find("Pusher/MarkerRing");
    engine::Transform* arrow = GM().m_Ball->transform()->Find("Pusher/MarkerArrow");
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(ring->gameObject()->activeInHierarchy());
    // The arrow keeps facing the camera however the ball turns.
    Vector3 before = arrow->eulerAngles();
    GM().m_Ball->transform()->eulerAngles(Vector3{0.f, 130.f, 0.f});
    Frame();
    EXPECT_LT(glm::length(arrow->forward() - engine::math::Euler(before) * engine::math::Forward()), 1e-3f);
    TearDown();
    SetUp();
  }
}

}  // namespace

namespace {

TEST_F(Readability, BunchedLabelsStackAndKeepOffTheCounters) {
  m_ExtraArgs = {"--size", "720x1280"};
  Boot(1);
  StartMatchAndWaitForGo();
  Frame();  // the page shows its in-match counters
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  std::vector<Rect> counters = main->CounterRects();
  ASSERT_GE(counters.size(), 2u) << "balls alive and knock-outs";
  engine::Camera* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  float groundY = GM().m_Ball->transform()->position().y;
  // The ball position whose label (at the ball plus its offset) shows at `screen`.
  auto ballFor = [&](Vector2 screen, const Vector3& offset) {
    engine::Ray r = cam->ScreenPointToRay(screen);
    float t = (groundY + offset.y - r.origin.y) / r.direction.y;
    Vector3 p = r.GetPoint(t) - offset;
    p.y = groundY;
    return p;
  };
  std::vector<EnemyBall*> bots = LiveBots();
  ASSERT_GE(bots.size(), 6u);
  Rect alive = counters[0];
  Vector2 heap{360.f, 760.f};
  for (size_t i = 0; i < bots.size(); ++i) {
    auto* label = dynamic_cast<UICountry*>(bots[i]->m_UICountry.get());
    ASSERT_NE(label, nullptr);
    // Two under the balls-alive counter, the rest in one heap over the middle of the view.
    Vector2 at = i < 2 ? alive.center() : heap + Vector2{static_cast<float>(i % 3) * 6.f, static_cast<float>(i % 2) * 4.f};
    bots[i]->transform()->position(ballFor(at, label->m_Offset));
  }
  Frame();
  UICountry::ArrangeAll();  // as a frame that draws the UI does (a headless one skips it)
  int shown = 0, hidden = 0, lifted = 0;
  std::vector<Rect> drawn;
  for (EnemyBall* bot : bots) {
    auto* label = dynamic_cast<UICountry*>(bot->m_UICountry.get());
    ASSERT_NE(label, nullptr);
    auto* rt = dynamic_cast<engine::RectTransform*>(label->transform());
    ASSERT_NE(rt, nullptr);
    if (label->m_Alpha <= 0.f) {
      ++hidden;
      continue;
    }
    ++shown;
    if (label->m_Lift > 0.f) ++lifted;
    Rect r = rt->screenRect();
    for (const Rect& c : counters) EXPECT_FALSE(LabelLayout::Overlap(r, c)) << (label->m_TxtPlayerName ? label->m_TxtPlayerName->text() : std::string()) << " shows through a counter";
    for (const Rect& d : drawn) EXPECT_FALSE(LabelLayout::Overlap(r, d)) << (label->m_TxtPlayerName ? label->m_TxtPlayerName->text() : std::string()) << " overlaps another label";
    drawn.push_back(r);
  }
  EXPECT_GE(hidden, 2) << "the labels under the counter, and the heap's top, are hidden";
  EXPECT_GE(lifted, 2) << "the heap's labels stack";
  EXPECT_GE(shown, 3);
}

}  // namespace

namespace {

bool HasLine(UIPMain* main, const std::string& text) {
  for (const UIPMain::Line& l : main->pLines()) {
    if (l.text == text) return true;
  }
  return false;
}

TEST_F(Readability, LinesTellOfJoiningBotsTheShrinkAndTheBuffWithItsTimer) {
  Boot(1);
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  engine::GameObject* r = main->gameObject();
  main->PlayGame();
  ASSERT_TRUE(RunUntil([] {
    if (UIPTip* tip = UISystem::instance().GetUIPage<UIPTip>()) tip->OnClickClose();
    return !EnemyBall::m_EnemyBallList.empty();
  }, 60 * 30));
  Frame();
  EnemyBall* first = EnemyBall::m_EnemyBallList.front().get();
  std::string joined = GameConfig::GetString("UIPGame.bot_joined", {first->m_CountryAndPlayerName.playerName});
  EXPECT_NE(joined.find(first->m_CountryAndPlayerName.playerName), std::string::npos);
  EXPECT_TRUE(HasLine(main, joined)) << joined;
  auto* line0 = r->transform()->Find("Panel2/LineFeed/Line0");
  ASSERT_NE(line0, nullptr);
  EXPECT_TRUE(line0->gameObject()->activeInHierarchy());
  EXPECT_LE(main->pLines().size(), UIPMain::MAX_LINES);
  ASSERT_TRUE(RunUntil([] { return GameMgr::m_Gaming; }, 60 * 30));

  // Lines go after their time; the shrink is told when it starts, not before.
  Simulate(UIPMain::LINE_TIME + 0.1f);
  EXPECT_TRUE(main->pLines().empty());
  std::string shrink = GameConfig::GetString("UIPGame.stage_shrink");
  // The ball always rolls: it is put back where it started each frame so it stays on the stage.
  engine::Transform* body = GM().pBall().m_Body->transform();
  Vector3 home = body->position();
  auto stayHome = [&](float until) {
    return RunUntil([&] {
      body->position(home);
      return GM().pGameTime() > until;
    }, 60 * 12);
  };
  ASSERT_TRUE(stayHome(9.5f));
  EXPECT_FALSE(HasLine(main, shrink));
  ASSERT_TRUE(stayHome(10.2f));
  ASSERT_FALSE(GM().pDead());
  EXPECT_TRUE(HasLine(main, shrink));

  // A buff shows its badge, its bar runs down with it, and both go when it ends.
  auto hold = [&](float seconds) {
    int frames = std::max(1, static_cast<int>(std::lround(seconds * 60.f)));
    for (int i = 0; i < frames; ++i) {
      body->position(home);
      Frame();
    }
  };
  GM().pBall().AddSpeedBuffer(0.5f, 4.f);
  hold(0.f);
  auto* badge = r->transform()->Find("Panel2/ImgBuff");
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->gameObject()->activeInHierarchy());
  EXPECT_EQ(main->pBuffType(), "SpeedUp");
  auto* icon = badge->Find("Icon")->gameObject()->GetComponent<engine::Image>();
  EXPECT_EQ(icon->sprite(), "UI/icon_buff_speed");
  hold(2.f);
  auto* bar = badge->Find("Bar")->gameObject()->GetComponent<engine::Image>();
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
  hold(2.2f);
  EXPECT_TRUE(main->pBuffType().empty());
  EXPECT_FALSE(badge->gameObject()->activeInHierarchy());
  // A new buff replaces the old badge at once.
  GM().pBall().AddSpringBuffer(0.2f, 3.f);
  hold(0.f);
  EXPECT_EQ(main->pBuffType(), "Spring");
  // A slow-down flag picked up the way the props hand it over.
  PropConfigMgr::UnitPtr slow;
  for (auto& c : PropConfigMgr::GetAllFunctionConfig()) {
    if (c->type() == EPropType::SlowDown) slow = c;
  }
  ASSERT_TRUE(slow);
  GM().pBall().OnBuffGet(BallBuffs::Kind::SlowDown, *slow);
  hold(0.f);
  EXPECT_EQ(main->pBuffType(), "SlowDown");
}

}  // namespace
