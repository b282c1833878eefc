/*
 * Offers a chest that a rewarded video opens, and pays out the coins drawn. ShowWithData stores
 * the finish callback, shows the page and renders a chest model into a texture. The open click
 * plays the video, credits the coins and schedules the coin effect and the hide. Both ways out end
 * in OnHide, which frees the picture, runs the callback, hands the prize to the result page and
 * deletes this page.
 */
#include "screens/UIPChestAfterGame.h"

#include "data/PlayerMgr.h"
#include "engine/assets/Templates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "match/LayerIdx.h"
#include "match/MatchData.h"
#include "match/RenderTextureCtrl.h"
#include "screens/UICoinEffectInChest.h"
#include "screens/UIPGameFinish.h"
#include "screens/RewardedVideo.h"
#include "ui/PageWidgets.h"
#include "ui/UIBlockOP.h"
#include "ui/UIFloatTips.h"


// Walks the running sums 50, 75, 90, 100 and takes the first one above r: r = 49 gives 100 coins,
// r = 50 gives 200 and r = 99 gives 500. The strict comparison gives each row exactly its weight
// in draws.
int UIPChestAfterGame::GenerateCoinNumInChest(engine::Random& random) {
  int total = 0;
  for (int w : kWeights) total += w;
  int r = random.Range(0, total);
  int sum = 0;
  for (size_t i = 0; i < std::size(kWeights); ++i) {
    sum += kWeights[i];
    if (sum > r) return kCoins[i];
  }
  return 100;
}

UIPChestAfterGame* UIPChestAfterGame::ShowWithData(std::function<void()> onFinish) {
  UIPChestAfterGame* p = UISystem::instance().CreateAndGetUIPage<UIPChestAfterGame>("UIPage/");
  if (!p) {
    // Without a page the callback still runs, so the caller's flow goes on.
    if (onFinish) onFinish();
    return nullptr;
  }
  p->m_OnFinishCB = std::move(onFinish);
  p->AnimationShow();
  p->MakeChestPicture();
  return p;
}

void UIPChestAfterGame::MakeChestPicture() {
  DropRenderUnit();
  engine::GameObject* chest = engine::InstantiateTemplate("baoxiang");
  if (!chest) {
    engine::Debug::LogError("UIPChestAfterGame", "Can not create the chest model baoxiang");
    return;
  }
  m_Chest = chest;
  // Close enough to the camera that our chest model fills about half of the picture.
  m_RenderTextureUnit = RenderTextureCtrl::CreateRenderTextureUnit(512, 512, chest, {0.f, -0.3f, 22.f},
                                                                   {0.f, 250.f, 0.f});
  RenderTextureCtrl::StageLightSeesRenderLayer(true);
  if (m_RawImg && m_RenderTextureUnit) m_RawImg->renderTexture(m_RenderTextureUnit->rt);
}

// Runs from OnHide, from OnDestroy and before a new picture is made. It clears its references as
// it goes, so a repeated call finds nothing left to destroy.
void UIPChestAfterGame::DropRenderUnit() {
  if (m_Chest) engine::Tween::KillAll(m_Chest.get());
  if (m_RenderTextureUnit) {
    m_RenderTextureUnit->Destroy();
    m_RenderTextureUnit.reset();
  }
  m_Chest = nullptr;
  if (m_RawImg) m_RawImg->renderTexture(nullptr);
}

void UIPChestAfterGame::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("BtnOpenByVideo")) return;  // a page without its template: state only
  using namespace pagewidgets;
  m_BtnOpen = Find(r, "BtnOpenByVideo");
  m_TxtNoThanks = Find(r, "TxtNoThanks");
  m_AwardOutPos = Find(r, "AwardOutPos");
  m_RawImg = Get<engine::RawImage>(r, "RawImage");
  BindClick(r, "BtnOpenByVideo", [this] { OnClickOpen(); }, m_Subs);
  BindClick(r, "TxtNoThanks", [this] { OnClickNoThanks(); }, m_Subs);
}

void UIPChestAfterGame::OnShow() {
  pagewidgets::SetActive(m_TxtNoThanks.get(), false);
  engine::Ref<engine::GameObject> self = gameObject();
  // The way out appears a moment later, so the offer is seen first.
  engine::Tween::DelayedCall(2.f, [this, self] {
    if (!self || !pVisible()) return;
    // OnClickOpen switches the open button off, so an inactive button means the chest is being
    // opened and the way out stays hidden.
    if (m_BtnOpen && m_BtnOpen->activeSelf()) pagewidgets::SetActive(m_TxtNoThanks.get(), true);
  }, gameObject());
}

void UIPChestAfterGame::OnClickOpen() {
  // m_Opening is not reset on this page, so a second tap cannot start another video. A page whose
  // chest picture could not be made ignores the tap.
  if (!pVisible() || !m_RenderTextureUnit || m_Opening) return;
  m_Opening = true;
  pagewidgets::SetActive(m_BtnOpen.get(), false);
  pagewidgets::SetActive(m_TxtNoThanks.get(), false);
  // The reference turns null once the page object is destroyed; the delayed steps below test it
  // before they touch any member.
  engine::Ref<engine::GameObject> self = gameObject();
  RewardedVideo::Get().Show([this, self](EAdRes res) {
    if (!self) return;
    if (res != EAdRes::Success) {
      UISystem::instance().pFloatTips()->Show_GT("rewarded_video_cantplay");
      AnimationHide();
      return;
    }
    UIBlockOP::instance().Begin(0.2f, [this, self] {
      if (!self) return;
      PlayerMgr& profile = PlayerMgr::instance();
      profile.pOpenChestCount(PlayerMgr::CountUp(profile.pOpenChestCount()));
      if (m_Chest) {
        if (auto* anim = m_Chest->GetComponentInChildren<engine::Animator>()) anim->SetBool("open", true);
      }
      engine::Engine* e = engine::Engine::Current();
      m_CoinAward = e ? GenerateCoinNumInChest(e->random()) : kCoins[0];
      // The coins enter the profile here, before any animation. The effect and the result page
      // show them later but do not credit them again.
      match::ProfileAddCoin(m_CoinAward);
      engine::Tween::DelayedCall(1.5f, [this, self] {
        if (!self) return;
        engine::Vector3 at = m_AwardOutPos ? m_AwardOutPos->transform()->position() : engine::Vector3(0.f);
        at.x -= 0.5f;
        m_CoinEffect = UICoinEffectInChest::Create(at, m_CoinAward);
      }, gameObject());
      // Both delays count from the same moment, so the effect made at 1.5 s has 2 s before the
      // page hides.
      engine::Tween::DelayedCall(3.5f, [this, self] {
        if (self && pVisible()) AnimationHide();
      }, gameObject());
    });
  });
}

bool UIPChestAfterGame::pClosable() const { return m_TxtNoThanks && m_TxtNoThanks->activeInHierarchy(); }

void UIPChestAfterGame::OnClickNoThanks() {
  if (!pVisible()) return;
  AnimationHide();
}

void UIPChestAfterGame::OnHide() {
  DropRenderUnit();
  RenderTextureCtrl::StageLightSeesRenderLayer(false);
  // Moved into a local first, so the callback cannot be run twice from the member.
  auto onFinish = std::move(m_OnFinishCB);
  m_OnFinishCB = nullptr;
  // Must come before the prize is handed over: the callback from ShowWithWin turns the continue
  // button on, and OnGetCoinFromChest then hides it again until its count-up ends.
  if (onFinish) onFinish();
  if (m_CoinAward > 0) {
    UICoinEffectInChest* fx = m_CoinEffect;
    m_CoinEffect = nullptr;
    if (UIPGameFinish* result = UISystem::instance().GetUIPage<UIPGameFinish>()) {
      result->OnGetCoinFromChest(m_CoinAward, fx);
    } else if (fx) {
      fx->DoDestroy();
    }
  }
  // Comes last because the steps above still read this page's members.
  UISystem::instance().DeleteUIPage(this);
}

void UIPChestAfterGame::OnDestroy() {
  DropRenderUnit();
  UIPageCore::OnDestroy();
}
