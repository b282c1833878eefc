// Layout of every page and cell template, in every language, on a phone held upright and on
// desktop windows: each text fits its box at the size it is drawn (best fit included, and not
// shrunk under 18 reference pixels) with a glyph for every character in the game's font;
// interactive widgets stay on screen, do not overlap, are not partly hidden by other pictures
// and are at least 88 reference pixels each way. The contents the code fills in are the longest
// the game produces (every bot name in the knock-out line, every character name).
//
// A small broken page shows that each check finds what it is for.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "support/MatchFixture.h"
#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/TextSystem.h"
#include "engine/assets/Templates.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "ui/Localize.h"
#include "util/Format.h"

namespace {

constexpr float kMinTouch = 88.f;  // reference pixels
constexpr float kSlack = 0.5f;
constexpr int kMinReadable = 18;  // reference pixels: the smallest text best fit may shrink to

struct Screen {
  const char* name;
  int w, h;
};
const Screen kScreens[] = {{"portrait 720x1280", 720, 1280}, {"landscape 1280x720", 1280, 720},
                           {"wide 2560x1440", 2560, 1440}};
const ELangType kLangs[] = {ELangType::CHS, ELangType::ZHT, ELangType::ENG};

/// What the code writes into the texts it fills itself, longest cases first. Keyed by template
/// name and the text's path under it. A text with a Localize key, or with text of its own in the
/// template, needs no entry.
using Samples = std::function<std::vector<std::string>()>;
std::string S(const char* key) { return GameConfig::GetString(key); }

std::vector<std::string> AllBotNameLines() {
  std::vector<std::string> out{S("tip_lose"), S("tip_win")};
  for (const auto& lang : PlayerCountryAndNameConfigMgr::GetAllNameConfig()) {
    for (const std::string& name : lang->m_Names) out.push_back(GameConfig::GetString("tip_killby", {name}));
  }
  return out;
}
std::vector<std::string> AllBotNames() {
  std::vector<std::string> out;
  for (const auto& lang : PlayerCountryAndNameConfigMgr::GetAllNameConfig()) {
    for (const std::string& name : lang->m_Names) out.push_back(name);
  }
  return out;
}
/// The match's short lines: a bot joined (every bot name), the stage starts to shrink.
std::vector<std::string> MatchLines() {
  std::vector<std::string> out{GameConfig::GetString("UIPGame.stage_shrink")};
  for (const std::string& name : AllBotNames()) out.push_back(GameConfig::GetString("UIPGame.bot_joined", {name}));
  return out;
}
std::vector<std::string> AllCharacterNames() {
  std::vector<std::string> out;
  for (const auto& c : CharacterConfigMgr::GetAllConfig(false)) out.push_back(GameConfig::GetString(c->m_Name));
  return out;
}
std::string HighestPrice() {
  int most = 0;
  for (const auto& c : CharacterConfigMgr::GetAllConfig(false)) most = std::max(most, c->m_Coin);
  return std::to_string(most);
}
const std::string kInfoLine = "Player ID:4294967295  v10.20.30(1000000)";

const std::map<std::string, Samples>& CodeTexts() {
  static const std::map<std::string, Samples> table = {
      {"UIPMain:Panel/ImgCoin/Text", [] { return std::vector<std::string>{"9999999"}; }},
      {"UIPMain:Panel/InputField/Text",
       [] { return std::vector<std::string>{"WWWWWWWWWWWW", "鑫鑫鑫鑫鑫鑫鑫鑫鑫鑫鑫鑫", S("default_player_name")}; }},
      {"UIPMain:Panel2/ImgAlive/Txt", [] { return std::vector<std::string>{"12"}; }},
      {"UIPMain:Panel2/ImgKill/Txt", [] { return std::vector<std::string>{S("UIPResult.kills") + "  11"}; }},
      {"UIPMain:Panel2/ImgBuff/Txt",
       [] { return std::vector<std::string>{S("UIPGame.buff_speed_up"), S("UIPGame.buff_slow_down"), S("UIPGame.buff_spring")}; }},
      {"UIPMain:Panel2/LineFeed/Line0", MatchLines},
      {"UIPMain:Panel2/LineFeed/Line1", MatchLines},
      {"UIPMain:Panel2/LineFeed/Line2", MatchLines},
      {"UIPMain:PanelCharacter/ImgBg/TxtName", AllCharacterNames},
      {"UIPMain:PanelCharacter/ImgBg/ImgCoin/Text", [] { return std::vector<std::string>{"9999999"}; }},
      {"UIPMain:PanelCharacter/ImgBg/ImgOK/ImgCoin/Text", [] { return std::vector<std::string>{HighestPrice()}; }},
      {"UIPMain:PanelCharacter/ImgBg/ImgInfo/Text",
       [] {
         return std::vector<std::string>{S("get_character_watch_video_tip"),
                                         FormatText("{0}\n{1}/{2}", S("get_character_watch_video_tip"), 2, 3),
                                         FormatText("{0}\n{1}/{2}", S("get_character_win_games_tip"), 10, 10)};
       }},
      {"UIPGameFinish:TxtKillBy", AllBotNameLines},
      {"UIPGameFinish:LblRank", [] { return std::vector<std::string>{S("UIPResult.rank")}; }},
      {"UIPGameFinish:LblKill", [] { return std::vector<std::string>{S("UIPResult.kills")}; }},
      {"UIPGameFinish:LblCoin", [] { return std::vector<std::string>{S("UIPResult.coins")}; }},
      {"UIPGameFinish:TxtRank", [] { return std::vector<std::string>{"12"}; }},
      {"UIPGameFinish:TxtKill", [] { return std::vector<std::string>{"11"}; }},
      {"UIPGameFinish:TxtCoin", [] { return std::vector<std::string>{"+99999"}; }},
      {"UIPGameFinish:GroupBtns/BtnDoubleReward/Text", [] { return std::vector<std::string>{"+99999"}; }},
      {"UIPSettings:TxtInfo", [] { return std::vector<std::string>{kInfoLine}; }},
      {"UIPUpgrade:TxtTip",
       [] { return std::vector<std::string>{S("UIPUpgrade.forceupgradetip"), S("UIPUpgrade.upgradetip")}; }},
      {"UIPUpgrade:TxtInfo", [] { return std::vector<std::string>{kInfoLine}; }},
      {"UIPDebug:TxtFPS", [] { return std::vector<std::string>{"240 FPS"}; }},
      {"UIPLoading:TxtLoading",
       [] {
         return std::vector<std::string>{S("UIPLoading.loading") + " 100%", S("UIPLoading.failed"),
                                         S("UIPLoading.failed_all")};
       }},
      {"UIPLoading:BtnContinue/Label", [] { return std::vector<std::string>{S("UIPLoading.another_stage")}; }},
      {"UIPTip:Panel/TxtTip",
       [] {
         return std::vector<std::string>{S("UIPTips.how_to_play") + "\n" + S("UIPTips.computer_players") + "\n\n" +
                                         S("UIPTips.props")};
       }},
      {"UICoinEffectInChest:TxtCoin", [] { return std::vector<std::string>{"+500"}; }},
      {"UICountry:TxtPlayerName", AllBotNames},
      {"UIKillOneTip:Text", [] { return std::vector<std::string>{"+ 99"}; }},
      {"UIGetCoinEffect:TxtCoin", [] { return std::vector<std::string>{"+990"}; }},
      {"UIFlyCoinEffect:TxtCoin", [] { return std::vector<std::string>{"+99999"}; }},
  };
  return table;
}

// [SECTION] The checks

/// One template instance laid out on the current screen, checked in the current language.
class LayoutCheck {
 public:
  LayoutCheck(engine::GameObject* root, std::string name, bool onScreen, float canvasScale)
      : m_Root(root), m_Name(std::move(name)), m_OnScreen(onScreen), m_Scale(canvasScale) {}

  std::vector<std::string> Run() {
    // Start scales are animation states (a card that pops open from 0): measure at rest.
    Walk(m_Root, "", [](engine::GameObject* go, const std::string&) { go->transform()->localScale({1, 1, 1}); });
    Walk(m_Root, "", [this](engine::GameObject* go, const std::string& path) {
      auto* text = go->GetComponent<engine::Text>();
      if (text) CheckText(go, text, path);
      if (go->GetComponent<engine::Selectable>()) m_Interactive.push_back({go, path});
      if (Drawn(go, text)) m_Drawn.push_back({go, path});
    });
    CheckInteractive();
    return m_Problems;
  }

 private:
  struct Widget {
    engine::GameObject* go;
    std::string path;
  };

  static void Walk(engine::GameObject* go, const std::string& path,
                   const std::function<void(engine::GameObject*, const std::string&)>& fn) {
    fn(go, path);
    for (engine::Transform* c : go->transform()->children()) {
      Walk(c->gameObject(), path.empty() ? c->gameObject()->name() : path + "/" + c->gameObject()->name(), fn);
    }
  }

  void Problem(const std::string& path, const std::string& what) {
    m_Problems.push_back(m_Name + ":" + (path.empty() ? "<root>" : path) + ": " + what);
  }

  /// The widget's rect in reference pixels of the root canvas (origin at the screen's corner).
  engine::Rect CanvasRect(engine::GameObject* go) const {
    engine::Rect r = static_cast<engine::RectTransform*>(go->transform())->screenRect();
    return {r.x / m_Scale, r.y / m_Scale, r.width / m_Scale, r.height / m_Scale};
  }

  void CheckOnScreen(engine::GameObject* go, const std::string& path) {
    if (!m_OnScreen) return;
    engine::Vector2 screen = engine::Canvas::ScreenSize(*engine::Engine::Current()) / m_Scale;
    engine::Rect r = CanvasRect(go);
    if (r.xMin() < -kSlack || r.yMin() < -kSlack || r.xMax() > screen.x + kSlack || r.yMax() > screen.y + kSlack) {
      std::ostringstream o;
      o << "off screen: (" << r.x << ", " << r.y << ") " << r.width << "x" << r.height << " on " << screen.x << "x"
        << screen.y;
      Problem(path, o.str());
    }
  }

  std::vector<std::string> SamplesFor(engine::GameObject* go, engine::Text* text, const std::string& path) {
    auto it = CodeTexts().find(m_Name + ":" + path);
    if (it != CodeTexts().end()) return it->second();
    if (auto* loc = go->GetComponent<Localize>(); loc && !loc->pKey().empty()) {
      std::string value = TextSystem::instance().pGameText().GetData(loc->pKey());
      if (value.empty()) Problem(path, "text key \"" + loc->pKey() + "\" has no text in this language");
      return {value};
    }
    if (!text->text().empty()) return {text->text()};
    Problem(path, "the code fills this text: give its longest contents in the table of this test");
    return {};
  }

  void CheckText(engine::GameObject* go, engine::Text* text, const std::string& path) {
    engine::Font& font = engine::Font::Default();
    std::vector<std::string> samples = SamplesFor(go, text, path);
    if (!samples.empty()) CheckOnScreen(go, path);
    const std::string original = text->text();
    const engine::Rect box = static_cast<engine::RectTransform*>(go->transform())->rect();
    for (const std::string& s : samples) {
      for (char32_t cp : engine::DecodeUtf8(s)) {
        if (cp < 0x20 || cp == ' ') continue;
        if (!font.HasGlyph(cp)) {
          std::ostringstream o;
          o << "no glyph for U+" << std::hex << std::uppercase << static_cast<uint32_t>(cp) << " in \"" << s << "\"";
          Problem(path, o.str());
        }
      }
      text->text(s);
      engine::Rect room = box;
      if (SizedByContents(go)) {
        // A box that grows with its text (a size-fitted group) is measured after the layout.
        engine::LayoutTree(*static_cast<engine::RectTransform*>(m_Root->transform()));
        room = static_cast<engine::RectTransform*>(go->transform())->rect();
      }
      engine::TextLayout l = text->CurrentLayout();
      if (l.size.x > room.width + kSlack || l.size.y > room.height + kSlack) {
        std::ostringstream o;
        o << "\"" << s << "\" needs " << l.size.x << "x" << l.size.y << " at size " << text->usedFontSize()
          << " in a box of " << room.width << "x" << room.height;
        Problem(path, o.str());
      } else if (int used = text->usedFontSize(); used < kMinReadable && used < text->fontSize()) {
        // Best fit found room only by shrinking the text past what reads on a phone.
        std::ostringstream o;
        o << "\"" << s << "\" fits only at size " << used << ", under " << kMinReadable;
        Problem(path, o.str());
      }
    }
    text->text(original);
  }

  bool SizedByContents(engine::GameObject* go) const {
    for (engine::Transform* t = go->transform(); t; t = t == m_Root->transform() ? nullptr : t->parent()) {
      if (t->gameObject()->GetComponent<engine::ContentSizeFitter>()) return true;
    }
    return false;
  }

  /// The nearest ancestor-or-self that covers the whole page and takes pointers: widgets under
  /// it and widgets outside it are never pressable together (it is a layer over the rest).
  engine::GameObject* Layer(engine::GameObject* go) const {
    for (engine::Transform* t = go->transform(); t && t != m_Root->transform(); t = t->parent()) {
      auto* rt = dynamic_cast<engine::RectTransform*>(t);
      auto* img = t->gameObject()->GetComponent<engine::Image>();
      if (rt && img && img->raycastTarget() && rt->anchorMin() == engine::Vector2(0, 0) &&
          rt->anchorMax() == engine::Vector2(1, 1) && rt->offsetMin() == engine::Vector2(0, 0) &&
          rt->offsetMax() == engine::Vector2(0, 0)) {
        return t->gameObject();
      }
    }
    return m_Root;
  }

  /// True when the object puts something on screen: a text with contents, a picture or a tint.
  static bool Drawn(engine::GameObject* go, engine::Text* text) {
    if (text) return true;  // every text gets contents (checked above)
    if (auto* img = go->GetComponent<engine::Image>()) return img->enabled() && img->color().a > 0.f;
    return go->GetComponent<engine::RawImage>() != nullptr;
  }

  /// The nearest ancestor-or-self that the template starts hidden (the code shows it in some
  /// state), or null when the whole chain starts shown. Two widgets can be seen together when
  /// they share it.
  engine::GameObject* StateRoot(engine::GameObject* go) const {
    for (engine::Transform* t = go->transform(); t && t != m_Root->transform(); t = t->parent()) {
      if (!t->gameObject()->activeSelf()) return t->gameObject();
    }
    return nullptr;
  }

  static bool Contains(const engine::Rect& outer, const engine::Rect& inner) {
    return inner.xMin() >= outer.xMin() - kSlack && inner.yMin() >= outer.yMin() - kSlack &&
           inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
  }

  static bool IsAncestor(engine::GameObject* a, engine::GameObject* b) {
    for (engine::Transform* t = b->transform()->parent(); t; t = t->parent()) {
      if (t == a->transform()) return true;
    }
    return false;
  }

  void CheckInteractive() {
    for (const Widget& w : m_Interactive) {
      engine::Rect r = static_cast<engine::RectTransform*>(w.go->transform())->rect();
      if (r.width < kMinTouch - kSlack || r.height < kMinTouch - kSlack) {
        std::ostringstream o;
        o << "touch target " << r.width << "x" << r.height << " is under " << kMinTouch;
        Problem(w.path, o.str());
      }
      CheckOnScreen(w.go, w.path);
    }
    for (size_t i = 0; i < m_Interactive.size(); ++i) {
      for (size_t j = i + 1; j < m_Interactive.size(); ++j) {
        const Widget& a = m_Interactive[i];
        const Widget& b = m_Interactive[j];
        if (IsAncestor(a.go, b.go) || IsAncestor(b.go, a.go) || Layer(a.go) != Layer(b.go)) continue;
        engine::Rect ra = CanvasRect(a.go), rb = CanvasRect(b.go);
        float ox = std::min(ra.xMax(), rb.xMax()) - std::max(ra.xMin(), rb.xMin());
        float oy = std::min(ra.yMax(), rb.yMax()) - std::max(ra.yMin(), rb.yMin());
        if (ox > kSlack && oy > kSlack) {
          std::ostringstream o;
          o << "overlaps " << b.path << " by " << ox << "x" << oy;
          Problem(a.path, o.str());
        }
      }
    }
    // Something else drawn across part of a button hides part of it (or of itself). A backdrop
    // that holds the whole button, or a picture that sits wholly on it, is fine.
    for (const Widget& w : m_Interactive) {
      for (const Widget& g : m_Drawn) {
        // Two buttons over each other are reported above.
        if (g.go->GetComponent<engine::Selectable>() || IsAncestor(g.go, w.go) || IsAncestor(w.go, g.go) || StateRoot(g.go) != StateRoot(w.go) ||
            Layer(g.go) != Layer(w.go)) {
          continue;
        }
        engine::Rect rw = CanvasRect(w.go), rg = CanvasRect(g.go);
        float ox = std::min(rw.xMax(), rg.xMax()) - std::max(rw.xMin(), rg.xMin());
        float oy = std::min(rw.yMax(), rg.yMax()) - std::max(rw.yMin(), rg.yMin());
        if (ox > kSlack && oy > kSlack && !Contains(rg, rw) && !Contains(rw, rg)) {
          std::ostringstream o;
          o << "partly covered by " << g.path << " (" << ox << "x" << oy << ")";
          Problem(w.path, o.str());
        }
      }
    }
  }

  engine::GameObject* m_Root;
  std::string m_Name;
  bool m_OnScreen;
  float m_Scale;
  std::vector<Widget> m_Interactive;
  std::vector<Widget> m_Drawn;
  std::vector<std::string> m_Problems;
};

class Layout : public MatchFixture {
 protected:
  /// Lays `page` out on a screen of w x h and checks it.
  std::vector<std::string> Check(engine::GameObject* page, const std::string& name, bool onScreen) {
    engine::Canvas::ForceUpdateCanvases(E());
    return LayoutCheck(page, name, onScreen, UISystem::instance().pUICanvas()->scaleFactor()).Run();
  }
  void SetScreen(const Screen& s) {
    engine::Input::Current()->SetScreenSize(s.w, s.h);
    Frame();
  }
  static std::vector<std::string> TemplatesIn(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(std::string(SUMOROLL_ASSET_DIR) + "/Templates/" + folder)) {
      if (f.path().extension() == ".json") out.push_back(f.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

std::string Lines(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += "\n  " + s;
  return out;
}

TEST_F(Layout, EveryTemplateFitsInEveryLanguageOnPhoneAndDesktopScreens) {
  Boot(1);
  ASSERT_TRUE(engine::Font::Default().valid()) << "no font: every text would measure as empty";
  struct Folder {
    const char* name;
    bool onScreen;  // cells are placed by the code (over a ball, in flight), pages fill the screen
  };
  const Folder folders[] = {{"UIPage", true}, {"UICell", false}};
  int checked = 0;
  for (const Folder& folder : folders) {
    std::vector<std::string> names = TemplatesIn(folder.name);
    for (const Screen& screen : kScreens) {
      SetScreen(screen);
      for (ELangType lang : kLangs) {
        TextSystem::instance().DoReload(lang);
        for (const std::string& name : names) {
          engine::GameObject* page = engine::InstantiateTemplate(std::string(folder.name) + "/" + name,
                                                                 UISystem::instance().pUIRootRectTransform());
          ASSERT_NE(page, nullptr) << name;
          std::vector<std::string> problems = Check(page, name, folder.onScreen);
          EXPECT_TRUE(problems.empty()) << screen.name << ", " << LangCode(lang) << ":" << Lines(problems);
          E().Destroy(page);
          ++checked;
        }
      }
    }
  }
  EXPECT_GE(checked, 3 * 3 * 12) << "the page templates were not found";
}

TEST_F(Layout, ABrokenPageIsCaughtByEveryCheck) {
  Boot(1);
  TextSystem::instance().DoReload(ELangType::ENG);
  SetScreen(kScreens[0]);
  auto rt = [](float x, float y, float w, float h) {
    return nlohmann::json{{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
  };
  auto button = [&](const char* name, float x, float y, float w, float h) {
    return nlohmann::json{{"name", name},
                          {"components", {rt(x, y, w, h), {{"type", "Image"}}, {{"type", "Button"}}}}};
  };
  auto label = [&](const char* name, float y, float w, const char* value, nlohmann::json extra = nullptr) {
    nlohmann::json comps = {rt(0, y, w, 50), {{"type", "Text"}, {"text", value}, {"fontSize", 32}}};
    if (!extra.is_null()) comps.push_back(extra);
    return nlohmann::json{{"name", name}, {"components", comps}};
  };
  nlohmann::json broken = {
      {"name", "Broken"},
      {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}}},
      {"children",
       {button("BtnA", 0, 0, 200, 120), button("BtnB", 150, 0, 200, 120),  // overlap by 50
        button("BtnSmall", 0, 300, 60, 60),                                     // under 88
        {{"name", "ImgOver"}, {"components", {rt(40, 300, 60, 60), {{"type", "Image"}}}}},  // half over BtnSmall
        button("BtnOff", 400, -500, 200, 120),                                  // past the right edge
        label("TxtLong", 200, 120, "This line is far too long for its box"),
        label("TxtTofu", 400, 400, "Ball \xEE\x80\x80"),                       // U+E000: in no font
        label("TxtKey", 500, 400, "", {{"type", "Localize"}, {"key", "no.such.key"}}),
        label("TxtFilled", 600, 400, ""),
        {{"name", "TxtTiny"},  // fits, but only at a size under 18
         {"components",
          {rt(0, -200, 60, 24),
           {{"type", "Text"}, {"text", "Knockouts"}, {"fontSize", 40}, {"resizeTextForBestFit", true},
            {"resizeTextMinSize", 8}, {"resizeTextMaxSize", 40}}}}}}}};
  engine::GameObject* page = engine::Templates::Current()->Build(broken, UISystem::instance().pUIRootRectTransform(), "test");
  ASSERT_NE(page, nullptr);
  std::vector<std::string> problems = Check(page, "Broken", true);
  const char* expected[] = {"Broken:BtnA: overlaps BtnB",          "Broken:BtnSmall: touch target 60x60",
                            "Broken:BtnSmall: partly covered by ImgOver",
                            "Broken:BtnOff: off screen",           "Broken:TxtLong: \"This line",
                            "Broken:TxtTofu: no glyph for U+E000", "Broken:TxtKey: text key \"no.such.key\"",
                            "Broken:TxtFilled: the code fills this text", "Broken:TxtTiny: \"Knockouts\" fits only at size"};
  for (const char* want : expected) {
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(), [&](const std::string& p) { return p.rfind(want, 0) == 0; }), 1)
        << want << " in:" << Lines(problems);
  }
  EXPECT_EQ(problems.size(), std::size(expected)) << Lines(problems);
  E().Destroy(page);
}

}  // namespace
