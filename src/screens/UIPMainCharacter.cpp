// The main page's character shop: the panel, the carousel of models drawn into a texture, the
// drag that browses it, and buying, video unlocks and win unlocks.
#include <algorithm>
#include <cmath>

#include "data/PlayerMgr.h"
#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "match/LayerIdx.h"
#include "match/RenderTextureCtrl.h"
#include "screens/UIPMain.h"
#include "service/KXAds.h"
#include "service/KXGame.h"
#include "screens/RewardedVideo.h"
#include "service/KXGameGates.h"
#include "ui/EventListeners.h"
#include "ui/PageWidgets.h"
#include "ui/PlayTween.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"
#include "util/Format.h"

// Runs the character shop from opening to closing: models are built once under a kept root, filmed
// by a camera into a texture, and moved as a row with one model selected. Drags and keys change
// the selected index, SnapCharacters moves the row to match, and RefreshCharacterPrice then
// updates the labels and button and grants characters whose goal is reached. The action button
// uses, buys or plays a video for the selected character. The config, transform, spin, colour and
// dark lists share one index, so they must stay the same length and order.
bool UIPMain::IS_ON_CHOOSE_CHARACTER = false;
std::function<void()> UIPMain::OpenSettingsPage;

namespace {

// The open flag is static and outlives any page object, so a reset has to clear it explicitly. A
// flag left at true would make OnClickCharacter refuse to open the panel.
struct RegisterReset {
  RegisterReset() {
    engine::ResetRegistry::Register("UIPMain", [] { UIPMain::IS_ON_CHOOSE_CHARACTER = false; });
  }
} registerReset;

// Gives null when there is no player profile, so callers must test the result before using it.
PlayerMgr* Profile() { return PlayerMgr::isInstanceExist() ? &PlayerMgr::instance() : nullptr; }

// The id of the first character earned by wins or videos but not owned yet, or 0.
int EarnedCharacterId(const PlayerMgr& profile) {
  int idx = profile.HasGotButNotGiveCharacterIdx();
  if (idx < 0) return 0;
  // The profile reports a position in the full character list, while the carousel uses the store
  // list, where the same position may hold another character. Converting to an id makes the result
  // usable with both.
  auto all = CharacterConfigMgr::GetAllConfig(false);
  return idx < static_cast<int>(all.size()) ? all[idx]->m_Id : 0;
}

// Shows nothing when the UI system or its tips are absent. The fixed line gets text already looked
// up in GameConfig, while the other form is handed the key itself.
void ShowTip(const std::string& key, bool fixedLine) {
  if (!UISystem::isInstanceExist() || !UISystem::instance().pFloatTips()) return;
  UIFloatTips* tips = UISystem::instance().pFloatTips();
  if (fixedLine) {
    tips->ShowFixedLine(GameConfig::GetString(key));
  } else {
    tips->Show_GT(key);
  }
}

}  // namespace

// [SECTION] Widgets

void UIPMain::BindCharacterPanel() {
  using namespace pagewidgets;
  engine::GameObject* r = gameObject();
  m_PanelCharacter = Find(r, "PanelCharacter");
  // Without the panel in the template nothing below is bound, and OnClickCharacter refuses to open
  // the shop for the same reason. Each of the other widgets may be missing on its own.
  if (!m_PanelCharacter) return;
  m_PanelCard = Find(r, "PanelCharacter/ImgBg");
  if (m_PanelCard) m_PlayTweenClosePanelCharacter = PlayTween::GetPlayTween(m_PanelCard.get(), 0);
  if (engine::GameObject* raw = Find(r, "PanelCharacter/ImgBg/RawImage")) {
    m_RawImgCharacter = raw->GetComponent<engine::RawImage>();
  }
  m_ImgCharacterOK = Find(r, "PanelCharacter/ImgBg/ImgOK");
  m_PriceMark = Find(r, "PanelCharacter/ImgBg/ImgOK/ImgCoin");
  m_ImgAd = Find(r, "PanelCharacter/ImgBg/ImgOK/ImgAd");
  m_ImgUse = Find(r, "PanelCharacter/ImgBg/ImgOK/ImgUse");
  m_InfoBox = Find(r, "PanelCharacter/ImgBg/ImgInfo");
  m_ImgState = Find(r, "PanelCharacter/ImgBg/ImgState");
  m_StateInUse = Find(r, "PanelCharacter/ImgBg/ImgState/InUse");
  m_StateLocked = Find(r, "PanelCharacter/ImgBg/ImgState/Locked");
  m_TxtCoinCharacterPanel = Get<engine::Text>(r, "PanelCharacter/ImgBg/ImgCoin/Text");
  m_TxtCoinPrice = Get<engine::Text>(r, "PanelCharacter/ImgBg/ImgOK/ImgCoin/Text");
  m_TxtGetTip = Get<engine::Text>(r, "PanelCharacter/ImgBg/ImgInfo/Text");
  m_TxtCharacterName = Get<engine::Text>(r, "PanelCharacter/ImgBg/TxtName");
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* go = Find(r, "PanelCharacter/ImgBg/moving/ImgMovingIcon" + std::to_string(i + 1));
    auto* rt = go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
    m_MovingIcon[i].rect = rt;
    // The position set in the template is remembered because TickMovingIcons sends the icon back
    // to it after each run.
    if (rt) m_MovingIcon[i].start = rt->anchoredPosition();
  }
  BindClick(r, "PanelCharacter/ImgBg/ImgClose", [this] { OnClickClosePanelCharacter(); }, m_Subs);
  BindClick(r, "PanelCharacter/ImgBg/ImgOK", [this] { OnClickCharacterOK(); }, m_Subs);
  // The panel's first child takes the carousel's drags.
  engine::Transform* panel = m_PanelCharacter->transform();
  if (panel->childCount() > 0) {
    engine::GameObject* dragArea = panel->GetChild(0)->gameObject();
    EventBeginDragListener::Get(dragArea)->onBeginDrag = [this](auto&, engine::GameObject*) {
      OnBeginDragCharacterSelect();
    };
    EventDragListener::Get(dragArea)->onDrag = [this](engine::PointerEventData& e, engine::GameObject*) {
      OnDragCharacterSelect(e.delta.x);
    };
    EventEndDragListener::Get(dragArea)->onEndDrag = [this](auto&, engine::GameObject*) { OnEndDragCharacterSelect(); };
  }
  SetActive(m_PanelCharacter.get(), false);
}

// [SECTION] Opening and closing the panel

void UIPMain::OnClickCharacter() {
  // Opens only from the visible menu, once at a time, and only with a profile, because the coin
  // label below reads the profile without a further test.
  if (!pVisible() || !m_PanelShown || IS_ON_CHOOSE_CHARACTER || !m_PanelCharacter || !Profile()) return;
  pagewidgets::SetText(m_TxtCoinCharacterPanel.get(), std::to_string(Profile()->pCoin()));
  m_PanelCharacter->SetActive(true);
  if (m_PlayTweenClosePanelCharacter) {
    // One tween plays both ways, forward to open and backward to close, so callbacks left by the
    // other direction must go first. Otherwise finishing the opening could run the closing work
    // and hide the panel.
    m_PlayTweenClosePanelCharacter->RemoveAllOnFinished();
    m_PlayTweenClosePanelCharacter->AddOnFinished(this, [this](PlayTween*) {
      if (m_PlayTweenClosePanelCharacter) m_PlayTweenClosePanelCharacter->RemoveAllOnFinished();
      // Ends the block that OnPanelCharacterShow began. An id of 0 means no block is held, so it
      // is cleared here to keep the block from being ended twice.
      if (m_UIBlockId != 0) UIBlockOP::instance().End(m_UIBlockId);
      m_UIBlockId = 0;
    });
    m_PlayTweenClosePanelCharacter->Play(true);
  } else if (m_PanelCard) {
    m_PanelCard->transform()->localScale(engine::Vector3(1.f));
  }
  KXAds::HideSmallWindowsAds();
  OnPanelCharacterShow();
  // Without an opening tween nothing would end the block.
  if (!m_PlayTweenClosePanelCharacter && m_UIBlockId != 0) {
    UIBlockOP::instance().End(m_UIBlockId);
    m_UIBlockId = 0;
  }
}

// The order matters: the models' root must exist before the camera unit is made for it, and the
// camera must exist before PlaceCharacters asks for its right axis. The price comes last because
// it depends on the selection made while building the models.
void UIPMain::OnPanelCharacterShow() {
  IS_ON_CHOOSE_CHARACTER = true;
  // The time is far longer than any opening, so in practice the block lasts until its id is ended
  // by the opening tween's callback, or by OnClickCharacter when there is no tween.
  m_UIBlockId = UIBlockOP::instance().Begin(99999.f);
  RenderTextureCtrl::StageLightSeesRenderLayer(true);
  CreateCharacterGOList();
  if (m_RenderTextureUnit) {
    if (m_CharacterRootGO) engine::Tween::KillAll(m_CharacterRootGO.get());
    m_RenderTextureUnit->m_GOTransform = nullptr;  // the root is kept; only the camera and texture go
    m_RenderTextureUnit->Destroy();
    m_RenderTextureUnit.reset();
  }
  engine::Vector2 size = pPixelSize();
  // The texture is 512 wide and takes its height from the page's shape: a 1920 by 1080 page gives
  // 512 * 0.5625 = 288. A page with no width yet falls back to a square, and the height passed on
  // is at least 1.
  int h = size.x > 0.f ? static_cast<int>(512.f * (size.y / size.x)) : 512;
  m_RenderTextureUnit = RenderTextureCtrl::CreateRenderTextureUnit(512, std::max(1, h), m_CharacterRootGO.get(),
                                                                   {0.f, -0.27f, 32.03f}, {0.f, 250.f, 0.f});
  if (m_RawImgCharacter && m_RenderTextureUnit) {
    m_RawImgCharacter->renderTexture(m_RenderTextureUnit->rt);
    // The texture has the page's shape; show the middle part that fits the picture's shape
    // instead of stretching the models.
    auto* boxRect = dynamic_cast<engine::RectTransform*>(m_RawImgCharacter->gameObject()->transform());
    engine::Vector2 box = boxRect ? boxRect->rect().size() : engine::Vector2(1.f);
    float texAspect = 512.f / static_cast<float>(std::max(1, h));
    float boxAspect = box.y > 0.f ? box.x / box.y : texAspect;
    if (texAspect > boxAspect) {
      // The texture is wider than the picture, so the sides are cut equally. With a 512 by 288
      // texture (aspect 1.78) and a square picture, w is 0.5625 and the visible part starts at
      // 0.219.
      float w = boxAspect / texAspect;
      m_RawImgCharacter->m_UvRect = {(1.f - w) * 0.5f, 0.f, w, 1.f};
    } else {
      // A page taller than the picture (a phone held upright): only a band of the texture's
      // height shows, so the camera opens up by as much to keep the models as large in the
      // picture as on a wide screen, whole and with their neighbours in view.
      float hh = texAspect / boxAspect;
      m_RawImgCharacter->m_UvRect = {0.f, (1.f - hh) * 0.5f, 1.f, hh};
      if (engine::Camera* cam = m_RenderTextureUnit->camera.get()) {
        constexpr float kDegToRad = 3.14159265f / 180.f;
        // The visible height shrinks with the tangent of half the view angle, not with the angle
        // itself, so the division is done on the tangent. With hh = 0.5 and a field of view of 60
        // degrees, 0.577 becomes 1.155 and the new angle is about 98 degrees.
        float halfTan = std::tan(cam->fieldOfView() * 0.5f * kDegToRad) / hh;
        cam->fieldOfView(2.f * std::atan(halfTan) / kDegToRad);
      }
    }
  }
  PlaceCharacters();
  RefreshCharacterPrice();
}

void UIPMain::OnClickClosePanelCharacter() {
  if (!IS_ON_CHOOSE_CHARACTER) return;
  // A close request during the opening or closing animation is dropped, so the tween is not turned
  // round halfway and its callbacks are not replaced before they run.
  if (m_PlayTweenClosePanelCharacter && m_PlayTweenClosePanelCharacter->IsPlaying()) return;
  if (m_PlayTweenClosePanelCharacter) {
    m_PlayTweenClosePanelCharacter->RemoveAllOnFinished();
    // The light, texture and panel are let go only when the closing tween finishes, because the
    // models are still on view while the card animates away.
    m_PlayTweenClosePanelCharacter->AddOnFinished(this, [this](PlayTween*) {
      if (m_PlayTweenClosePanelCharacter) m_PlayTweenClosePanelCharacter->RemoveAllOnFinished();
      RenderTextureCtrl::StageLightSeesRenderLayer(false);
      if (KXGameGates::CanShowVideoAd()) KXAds::ShowSmallWindowsAds();
      if (m_RenderTextureUnit) {
        m_RenderTextureUnit->m_GOTransform = nullptr;
        m_RenderTextureUnit->Destroy();
        m_RenderTextureUnit.reset();
      }
      pagewidgets::SetActive(m_PanelCharacter.get(), false);
    });
    m_PlayTweenClosePanelCharacter->Play(false);
  } else {
    RenderTextureCtrl::StageLightSeesRenderLayer(false);
    pagewidgets::SetActive(m_PanelCharacter.get(), false);
  }
  // Runs at once, not at the end of the tween, so the shop already counts as closed during the
  // animation and drags the icons, keys and the action button no further.
  OnPanelCharacterHide();
}

// Purchases and grants made in the shop change both the coins and the waiting characters, so the
// menu's counter and red dot are read again from the profile.
void UIPMain::OnPanelCharacterHide() {
  IS_ON_CHOOSE_CHARACTER = false;
  if (PlayerMgr* p = Profile()) {
    m_CharacterRedTip = p->HasGotButNotGiveCharacter();
    m_CoinShown = p->pCoin();
  }
}

// [SECTION] The carousel

bool UIPMain::IsCharacterDark(int idx) const {
  return idx >= 0 && idx < static_cast<int>(m_CharacterDark.size()) && m_CharacterDark[idx];
}

// Starting a spin that is already running does nothing, so repeated calls don't stack tweens on
// one model. Stopping also turns the model back to its unrotated pose, so unselected models all
// face the same way.
void UIPMain::SetCharacterSpin(int idx, bool spin) {
  if (idx < 0 || idx >= static_cast<int>(m_CharacterTransform.size())) return;
  engine::TweenHandle& tween = m_CharacterRotateTweener[idx];
  engine::Transform* t = m_CharacterTransform[idx].get();
  if (spin) {
    if (tween.IsActive() || !t) return;
    tween = engine::Tween::RotateAdd(t, {0.f, 1.f, 0.f}, 360.f, ROTATE_TIME)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Incremental)
                .SetUpdate(true)
                .SetTarget(t);
  } else {
    tween.Kill();
    tween = {};
    if (t) t->localRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  }
}

void UIPMain::CreateCharacterGOList() {
  PlayerMgr* profile = Profile();
  engine::Engine* e = engine::Engine::Current();
  if (!profile || !e) return;
  if (!m_CharacterRootGO) {
    // The list is taken once and kept even if the root has to be built again. Whether video
    // characters are offered is therefore settled the first time the shop opens.
    if (!m_ConfigTaken) {
      m_AllCharacterConfig = CharacterConfigMgr::GetStoreConfig(RewardedVideo::Get().IsOffered());
      m_ConfigTaken = true;
    }
    engine::GameObject* root = e->CreateGameObject("character_root");
    // Keeps the root across scene loads, so later openings reuse the models and take the else
    // branch below.
    e->DontDestroyOnLoad(root);
    m_CharacterRootGO = root;
    m_CharacterTransform.clear();
    m_CharacterRotateTweener.clear();
    m_CharacterMaterialOriginalParam.clear();
    m_CharacterDark.clear();
    int earned = EarnedCharacterId(*profile);
    m_CurrShowCharacterIdx = 0;
    for (size_t i = 0; i < m_AllCharacterConfig.size(); ++i) {
      // A character that is earned but not yet owned comes first, so the player sees it straight
      // away; otherwise the one in use is chosen. If the store list holds neither, the first entry
      // stays selected.
      bool take = earned != 0 ? m_AllCharacterConfig[i]->m_Id == earned
                              : m_AllCharacterConfig[i]->m_Id == profile->m_CharacterId;
      if (take) {
        m_CurrShowCharacterIdx = static_cast<int>(i);
        break;
      }
    }
    for (size_t i = 0; i < m_AllCharacterConfig.size(); ++i) {
      const auto& c = m_AllCharacterConfig[i];
      engine::GameObject* model = engine::InstantiateTemplate(c->m_PrefabName, root->transform());
      if (!model) {
        engine::Debug::LogError("UIPMain", "Can not create character model:" + c->m_PrefabName);
        // An empty object stands in for a model that can't be made. Skipping the entry would shift
        // every later model away from its config and colours.
        model = e->CreateGameObject(c->m_PrefabName, root->transform());
      }
      engine::Transform* t = model->transform();
      t->SetParent(root->transform(), false);
      t->localPosition(engine::Vector3(0.f));
      bool selected = static_cast<int>(i) == m_CurrShowCharacterIdx;
      t->localScale(engine::Vector3(selected ? CHARACTER_SHOW_SCALE : CHARACTER_NO_SHOW_SCALE));
      m_CharacterTransform.push_back(t);
      m_CharacterRotateTweener.emplace_back();
      RendererColours colours;
      for (engine::MeshRenderer* mr : model->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // The overrides are copied before the dark colour is set below, because LightCharacter
        // later puts back exactly what was recorded here.
        colours.emplace_back(mr, mr->overrides());
      }
      bool dark = !profile->HasCharacter(c->m_Id);
      if (dark) {
        // Opaque: the carousel's texture is drawn with its alpha, and a model written at alpha
        // 0.2 would show the pale card through it instead of a dark silhouette.
        for (auto& [mr, original] : colours) {
          mr->SetColor("_Color", engine::Color(DARK_CHARACTER, DARK_CHARACTER, DARK_CHARACTER, 1.f));
        }
      }
      m_CharacterMaterialOriginalParam.push_back(std::move(colours));
      m_CharacterDark.push_back(dark);
      // Must come after the transform and its empty tween handle are added, since SetCharacterSpin
      // looks both up by index.
      if (selected) SetCharacterSpin(static_cast<int>(i), true);
    }
  } else {
    // On later openings the carousel stays on the character last shown, unless an earned one is
    // waiting. Only scale and spin are changed here; PlaceCharacters sets the positions
    // afterwards.
    int earned = EarnedCharacterId(*profile);
    for (size_t i = 0; i < m_AllCharacterConfig.size(); ++i) {
      if (m_AllCharacterConfig[i]->m_Id == earned && static_cast<int>(i) != m_CurrShowCharacterIdx) {
        m_CurrShowCharacterIdx = static_cast<int>(i);
        for (size_t k = 0; k < m_CharacterTransform.size(); ++k) {
          bool sel = static_cast<int>(k) == m_CurrShowCharacterIdx;
          if (engine::Transform* t = m_CharacterTransform[k].get()) {
            t->localScale(engine::Vector3(sel ? CHARACTER_SHOW_SCALE : CHARACTER_NO_SHOW_SCALE));
          }
          SetCharacterSpin(static_cast<int>(k), false);
        }
        SetCharacterSpin(m_CurrShowCharacterIdx, true);
        break;
      }
    }
  }
  m_CharacterRootGO->transform()->localScale(engine::Vector3(1.3f));
}

// Puts back the colours recorded before darkening and clears the dark mark. An index out of range
// is ignored, and lighting a model that is already lit does no harm.
void UIPMain::LightCharacter(int idx) {
  if (idx < 0 || idx >= static_cast<int>(m_CharacterMaterialOriginalParam.size())) return;
  for (auto& [mr, original] : m_CharacterMaterialOriginalParam[idx]) {
    if (mr) mr->SetOverrides(original);
  }
  m_CharacterDark[idx] = false;
}

// The row runs along the camera's right axis, so neighbours lie side by side in the picture
// whichever way the camera faces. Without a camera the world's x axis is used.
engine::Vector3 UIPMain::CarouselRight() const {
  if (m_RenderTextureUnit && m_RenderTextureUnit->goCamera) return m_RenderTextureUnit->goCamera->transform()->right();
  return {1.f, 0.f, 0.f};
}

void UIPMain::PlaceCharacters() {
  if (!m_CharacterRootGO) return;
  engine::Vector3 centre = m_CharacterRootGO->transform()->position();
  engine::Vector3 right = CarouselRight();
  for (size_t i = 0; i < m_CharacterTransform.size(); ++i) {
    if (engine::Transform* t = m_CharacterTransform[i].get()) {
      // The index is cast to int before subtracting, as an unsigned result would wrap for models
      // left of the selected one. With index 2 selected, model 0 lands at -5 units and model 3 at
      // +2.5.
      t->position(centre + right * (CHARACTER_GAP * static_cast<float>(static_cast<int>(i) - m_CurrShowCharacterIdx)));
    }
  }
}

// Brings every model to the slot, size and spin that fit the selected index, so callers must set
// the index first. Without animation the positions jump, but the sizes still ease.
void UIPMain::SnapCharacters(bool animate) {
  if (!m_CharacterRootGO) return;
  engine::Vector3 centre = m_CharacterRootGO->transform()->position();
  engine::Vector3 right = CarouselRight();
  for (size_t i = 0; i < m_CharacterTransform.size(); ++i) {
    engine::Transform* t = m_CharacterTransform[i].get();
    if (!t) continue;
    int idx = static_cast<int>(i);
    bool sel = idx == m_CurrShowCharacterIdx;
    engine::Vector3 slot = centre + right * (CHARACTER_GAP * static_cast<float>(idx - m_CurrShowCharacterIdx));
    engine::Tween::Scale(t, sel ? CHARACTER_SHOW_SCALE : CHARACTER_NO_SHOW_SCALE, 0.18f).SetUpdate(true).SetTarget(t);
    if (animate) {
      auto move = engine::Tween::Move(t, slot, 0.2f).SetUpdate(true).SetTarget(t);
      if (sel) {
        // The selected model's slide stands for the whole row: until it completes, drags, keys and
        // the action button are held off.
        m_CharacterMoving = true;
        move.OnComplete([this] { m_CharacterMoving = false; });
      }
    } else {
      t->position(slot);
    }
    SetCharacterSpin(idx, sel);
  }
  RefreshCharacterPrice();
}

// [SECTION] Dragging

void UIPMain::OnBeginDragCharacterSelect() {
  m_BeginDrag = true;
  m_DragDistance = 0.f;
}

void UIPMain::OnDragCharacterSelect(float dx) {
  if (!m_BeginDrag || m_CharacterMoving) return;
  int last = static_cast<int>(m_CharacterTransform.size()) - 1;
  // Moving right brings in the previous character, so the first one takes no rightward movement,
  // and the last one takes no leftward movement.
  if (dx >= 0.f && m_CurrShowCharacterIdx <= 0) return;
  if (dx <= 0.f && m_CurrShowCharacterIdx >= last) return;
  // Each pixel moves the row 0.02 world units, so about 125 pixels cover one gap of 2.5.
  float step = dx * 0.02f;
  m_DragDistance += step;
  engine::Vector3 move = CarouselRight() * step;
  for (auto& t : m_CharacterTransform) {
    if (t) t->position(t->position() + move);
  }
  if (std::fabs(m_DragDistance) >= CHARACTER_GAP) {
    // A full gap ends the drag early, so one drag passes at most one character and the later end
    // event finds nothing to do. The models are already about in place, which is why they are
    // snapped without a slide.
    m_BeginDrag = false;
    if (m_DragDistance < 0.f) {
      m_CurrShowCharacterIdx = std::min(m_CurrShowCharacterIdx + 1, last);
    } else {
      m_CurrShowCharacterIdx = std::max(m_CurrShowCharacterIdx - 1, 0);
    }
    SnapCharacters(false);
  }
}

bool UIPMain::OnNavigateKey(int dx, int /*dy*/) {
  if (!IS_ON_CHOOSE_CHARACTER || dx == 0) return false;
  // The key counts as handled while the row is busy, and also at either end of the row, so it is
  // not offered elsewhere while the shop is open.
  if (m_CharacterMoving || m_BeginDrag) return true;
  int last = static_cast<int>(m_CharacterTransform.size()) - 1;
  // The inner max covers an empty carousel, where last is -1: std::clamp needs an upper bound no
  // lower than the lower one.
  int next = std::clamp(m_CurrShowCharacterIdx + (dx > 0 ? 1 : -1), 0, std::max(last, 0));
  if (next != m_CurrShowCharacterIdx) {
    m_CurrShowCharacterIdx = next;
    SnapCharacters(true);
  }
  return true;
}

void UIPMain::OnEndDragCharacterSelect() {
  if (!m_BeginDrag || m_CharacterMoving) return;
  m_BeginDrag = false;
  int last = static_cast<int>(m_CharacterTransform.size()) - 1;
  // Half a gap, 1.25 units or about 63 pixels, is enough to change the character. A shorter drag
  // leaves the index alone and SnapCharacters slides the row back.
  if (m_DragDistance >= CHARACTER_GAP * 0.5f) {
    m_CurrShowCharacterIdx = std::max(m_CurrShowCharacterIdx - 1, 0);
  } else if (m_DragDistance <= -CHARACTER_GAP * 0.5f) {
    m_CurrShowCharacterIdx = std::min(m_CurrShowCharacterIdx + 1, last);
  }
  SnapCharacters(true);
}

// [SECTION] Price, unlocks and the action button

void UIPMain::RefreshCharacterPrice() {
  using namespace pagewidgets;
  // More than a display update: a character whose video or win goal has been reached is added to
  // the profile here, when it is the selected one.
  PlayerMgr* profile = Profile();
  if (!profile || m_CurrShowCharacterIdx < 0 || m_CurrShowCharacterIdx >= static_cast<int>(m_AllCharacterConfig.size())) {
    return;
  }
  const CharacterConfigUnit& c = *m_AllCharacterConfig[m_CurrShowCharacterIdx];
  bool owned = profile->HasCharacter(c.m_Id);
  bool inUse = c.m_Id == profile->m_CharacterId;
  bool isDefault = c.m_Id == CharacterConfigMgr::m_DefaultCharacterId;
  // The button is hidden for the character in use and for one still short of its wins. With 10
  // wins needed, 7 hides it and 10 shows it.
  bool actionShown = !inUse && (c.m_WinCnt <= 0 || profile->pWinCount() >= c.m_WinCnt);
  SetActive(m_ImgCharacterOK.get(), actionShown);
  // Without the action button, its place says why: the character is in use, or still locked.
  SetActive(m_ImgState.get(), !actionShown);
  SetActive(m_StateInUse.get(), inUse);
  SetActive(m_StateLocked.get(), !inUse);
  SetActive(m_PriceMark.get(), !owned && c.m_Coin > 0);
  SetActive(m_ImgAd.get(), !owned && c.m_WatchVideoCnt > 0);
  SetActive(m_InfoBox.get(), c.m_Coin <= 0 && !isDefault);
  SetText(m_TxtCharacterName.get(), GameConfig::GetString(c.m_Name));
  // A coin price takes precedence over a video goal, and a video goal over a win goal, so only one
  // way to get the character is described.
  if (c.m_Coin <= 0) {
    if (c.m_WatchVideoCnt > 0) {
      int watched = profile->GetCharacterWatchVideoCount(c.m_Id);
      std::string tip = GameConfig::GetString("get_character_watch_video_tip");
      if (c.m_WatchVideoCnt >= 2) {
        // The count shown is capped at the goal, so 5 videos watched for a goal of 3 reads 3/3. A
        // goal of a single video shows no count.
        tip = FormatText("{0}\n{1}/{2}", tip, std::min(c.m_WatchVideoCnt, watched), c.m_WatchVideoCnt);
      }
      SetText(m_TxtGetTip.get(), tip);
      if (!owned && watched >= c.m_WatchVideoCnt) {
        profile->AddCharacter(c.m_Id);
        // The video mark was set above while the character was not yet owned, so it has to be
        // hidden again. Updating owned lets the use mark appear below in the same pass.
        SetActive(m_ImgAd.get(), false);
        LightCharacter(m_CurrShowCharacterIdx);
        owned = true;
      }
    } else if (c.m_WinCnt > 0) {
      int wins = profile->pWinCount();
      SetText(m_TxtGetTip.get(), FormatText("{0}\n{1}/{2}", GameConfig::GetString("get_character_win_games_tip"),
                                                       std::min(c.m_WinCnt, wins), c.m_WinCnt));
      if (!owned && wins >= c.m_WinCnt) {
        profile->AddCharacter(c.m_Id);
        LightCharacter(m_CurrShowCharacterIdx);
        owned = true;
      }
    }
  } else {
    SetText(m_TxtCoinPrice.get(), std::to_string(c.m_Coin));
  }
  SetActive(m_ImgUse.get(), owned && !inUse);
  // A character that became the player's while its model was made dark is shown lit.
  if (owned && IsCharacterDark(m_CurrShowCharacterIdx)) LightCharacter(m_CurrShowCharacterIdx);
}

void UIPMain::OnClickCharacterOK() {
  // Waits until the row is at rest, so the click applies to the character the player sees in the
  // middle.
  if (!IS_ON_CHOOSE_CHARACTER || m_BeginDrag || m_CharacterMoving) return;
  if (m_PlayTweenClosePanelCharacter && m_PlayTweenClosePanelCharacter->IsPlaying()) return;
  PlayerMgr* profile = Profile();
  if (!profile || m_CurrShowCharacterIdx < 0 || m_CurrShowCharacterIdx >= static_cast<int>(m_AllCharacterConfig.size())) {
    return;
  }
  CharacterConfigMgr::UnitPtr c = m_AllCharacterConfig[m_CurrShowCharacterIdx];
  int idx = m_CurrShowCharacterIdx;
  if (profile->HasCharacter(c->m_Id)) {
    profile->UseCharacter(c->m_Id);
    OnClickClosePanelCharacter();
    return;
  }
  if (c->m_Coin <= 0) {
    // Characters won by matches, and those whose videos are all watched, are granted by
    // RefreshCharacterPrice, so there is nothing to start here.
    if (c->m_WatchVideoCnt <= 0 || profile->GetCharacterWatchVideoCount(c->m_Id) >= c->m_WatchVideoCnt) return;
    // The character and its index are captured at the click, so the reward goes to the one the
    // video was started for even if the selection has changed since.
    RewardedVideo::Get().Show([this, c, idx](EAdRes res) {
      if (res != EAdRes::Success) {
        ShowTip("rewarded_video_cantplay_for_role", false);
        return;
      }
      UIBlockOP::instance().Begin(0.2f, [this, c, idx] {
        PlayerMgr* p = Profile();
        if (!p) return;
        p->pRoleAdCount(PlayerMgr::CountUp(p->pRoleAdCount()));
        p->AddCharacterWatchVideoCount(c->m_Id, 1);
        // The new view is counted first: with 3 videos needed and 2 watched before, this one makes
        // 3 and unlocks the character. The ownership test keeps it from being added twice.
        if (p->GetCharacterWatchVideoCount(c->m_Id) >= c->m_WatchVideoCnt && !p->HasCharacter(c->m_Id)) {
          p->AddCharacter(c->m_Id);
          LightCharacter(idx);
        }
        RefreshCharacterPrice();
        KXGame::BeginUploadPlayerStatus(false);
      });
    });
    return;
  }
  // Checked before any change, so a purchase can't take the balance below zero. A balance equal to
  // the price is enough.
  if (profile->pCoin() < c->m_Coin) {
    ShowTip("not_enough_coin", true);
    return;
  }
  profile->AddCoin(-c->m_Coin);
  // Buying does not put the character in use. The panel stays open, and the next click takes the
  // owned branch above. Ownership must be recorded before the refresh, which reads it to swap the
  // price for the use mark.
  profile->AddCharacter(c->m_Id);
  RefreshCharacterPrice();
  pagewidgets::SetText(m_TxtCoinCharacterPanel.get(), std::to_string(profile->pCoin()));
  LightCharacter(idx);
  KXGame::BeginUploadPlayerStatus(true);
}

// [SECTION] Decorations

void UIPMain::TickMovingIcons(float dt) {
  if (!IS_ON_CHOOSE_CHARACTER) return;
  for (MovingIcon& icon : m_MovingIcon) {
    if (!icon.rect) continue;
    float step = 35.f * dt;
    icon.moved += step;
    // At 35 units a second along each axis, a run of 590 takes about 17 seconds. Returning to the
    // stored start, not stepping back by a distance, keeps rounding errors from building up over
    // the runs.
    if (icon.moved >= 590.f) {
      icon.moved = 0.f;
      icon.rect->anchoredPosition(icon.start);
    } else {
      engine::Vector2 p = icon.rect->anchoredPosition();
      icon.rect->anchoredPosition({p.x + step, p.y + step});
    }
  }
}
