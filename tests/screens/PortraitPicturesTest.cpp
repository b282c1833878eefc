// The pages on a phone held upright, in simplified and traditional Chinese: the game booted
// offscreen in a portrait window, each page opened the way a player opens it, and on each its
// main text really drawn (the frame with the text differs from the frame with it switched off,
// in the text's own rect). With SUMOROLL_PICTURE_DIR set the frames are written there as PNGs
// (docs/screenshots/ holds a set). Skipped only when no GL context can be made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/SdlVideoDriver.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "screens/UIPSettings.h"
#include "support/FrameGrab.h"
#include "support/MatchFixture.h"

namespace {

constexpr int kW = 405, kH = 720;  // 9:16, the height of the landscape pictures

class PortraitPictures : public MatchFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  bool BootOffscreen(const std::string& lang) {
    m_Host = std::make_unique<engine::Host>();
    m_Host->SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
    std::string dir = m_Dir.string(), assets = SUMOROLL_ASSET_DIR;
    std::string size = std::to_string(kW) + "x" + std::to_string(kH);
    std::vector<std::string> args = {"sumoroll", "--offscreen", "--size", size, "--seed", "7", "--lang", lang,
                                     "--data-dir", dir, "--assets", assets};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    EXPECT_EQ(m_Host->ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", ""), -1);
    {
      engine::LogCapture quiet;
      if (!m_Host->Boot() || !E().system<engine::Renderer>() || !E().system<engine::Renderer>()->glReady()) return false;
    }
    EXPECT_TRUE(AddGameSystems(E(), true));
    m_Grab = &E().AddSystem<FrameGrabAfterUi>(*E().system<engine::Renderer>(), kW, kH);
    CreateRoot(E());
    EXPECT_TRUE(RunUntil([] { return MenuReady(); }, 900)) << "the main page never came up";
    return MenuReady();
  }

  /// Saves the frame as `name`-<lang>.png when asked to, then checks that the text at `path`
  /// under `page` is drawn: switching it off changes enough pixels inside its rect.
  void LookAt(UIPageCore* page, const std::string& path, const std::string& name) {
    ASSERT_NE(page, nullptr) << name;
    Simulate(0.5f);  // past the page's opening
    const char* dir = std::getenv("SUMOROLL_PICTURE_DIR");
    if (dir && *dir) {
      EXPECT_TRUE(m_Grab->Save(std::string(dir) + "/" + name + "-" + GetParam() + ".png"));
    }
    engine::Transform* t = page->gameObject()->transform()->Find(path);
    auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
    ASSERT_NE(text, nullptr) << name << ": " << path;
    ASSERT_FALSE(text->text().empty()) << name << ": " << path;
    engine::Rect r = static_cast<engine::RectTransform*>(t)->screenRect();
    std::vector<Rgb> with;
    for (float y = r.y; y < r.yMax(); y += 1.f) {
      for (float x = r.x; x < r.xMax(); x += 1.f) with.push_back(m_Grab->At({x, y}));
    }
    const std::string shown = text->text();
    text->enabled(false);  // pages rewrite some texts every frame; a switched-off text is not drawn
    Frame();
    int changed = 0;
    size_t i = 0;
    for (float y = r.y; y < r.yMax(); y += 1.f) {
      for (float x = r.x; x < r.xMax(); x += 1.f, ++i) {
        Rgb c = m_Grab->At({x, y});
        if (std::abs(c.r - with[i].r) + std::abs(c.g - with[i].g) + std::abs(c.b - with[i].b) > 90) ++changed;
      }
    }
    text->enabled(true);
    Frame();
    // Even two CJK glyphs at the smallest size ink far more than this.
    EXPECT_GT(changed, 40) << name << ": \"" << shown << "\" changed " << changed << " of " << with.size()
                           << " pixels in its rect";
  }

  FrameGrabAfterUi* m_Grab = nullptr;
};

TEST_P(PortraitPictures, EveryMainPageDrawsItsText) {
  if (!BootOffscreen(GetParam())) GTEST_SKIP() << "no GL context here";
  engine::UiDriver ui(E());
  UIPMain* main = UISystem::instance().GetUIPage<UIPMain>();
  LookAt(main, "Panel/BtnPlay/Label", "menu");

  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgCharacter"));
  Simulate(0.3f);
  ASSERT_TRUE(main->pCharacterPanelOpen());
  LookAt(main, "PanelCharacter/ImgBg/TxtName", "shop");
  ASSERT_TRUE(ui.Click("UIPMain/PanelCharacter/ImgBg/ImgClose"));
  Simulate(0.5f);

  ASSERT_TRUE(ui.Click("UIPMain/Panel/ImgSetting"));
  LookAt(UISystem::instance().GetUIPage<UIPSettings>(), "LblMusic", "settings");
  ASSERT_TRUE(ui.Click("UIPSettings/ImgClose"));
  Simulate(0.5f);

  LookAt(UIPRate::CreateAndShowWithAnimation(), "TxtTitle", "rate");
  Simulate(1.2f);
  ui.ClickAt({4.f, 4.f});  // beside the prompt, once it has been up 1.5 s
  ASSERT_TRUE(RunUntil([] { return UISystem::instance().GetUIPage<UIPRate>() == nullptr; }, 60));

  ASSERT_TRUE(ui.Click("UIPMain/Panel/BtnPlay"));
  ASSERT_TRUE(RunUntil([] { return UIPTip::Exists(); }, 600)) << "the first match shows its tip";
  LookAt(UISystem::instance().GetUIPage<UIPTip>(), "Panel/TxtTip", "tip");
  ASSERT_TRUE(ui.Click("UIPTip/ImgOK"));
  ASSERT_TRUE(RunUntil([] { return GameMgr::m_Gaming; }, 60 * 30));
  Simulate(1.f);

  GM().m_Ball->transform()->position(Void());
  UIPGameFinish* result = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (result = UIPGameFinish::Shown()) != nullptr; }, 240));
  LookAt(result, "TxtKillBy", "result");
}

INSTANTIATE_TEST_SUITE_P(Chinese, PortraitPictures, ::testing::Values("CHS", "ZHT"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
