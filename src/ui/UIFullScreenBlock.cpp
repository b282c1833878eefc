/*
 * Creates the dark picture behind a modal page, fades it and passes clicks on to the page. Create
 * leaves it inactive; ShowWithPage attaches a page, shows the picture and starts the fade to that
 * page's alpha. The attached page ties the rest together: it stops a repeated show from restarting
 * the fade, receives the click, and is dropped when the component is disabled.
 */
#include "ui/UIFullScreenBlock.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "ui/UIDefine.h"
#include "ui/UIPageCore.h"
#include "ui/UIPageInterface.h"
#include "ui/UISystem.h"
#include "ui/UITweens.h"

engine::GraphicRaycaster* UIBlockBase::pGraphicRaycaster() {
  if (!mGraphicRaycaster) mGraphicRaycaster = GetComponent<engine::GraphicRaycaster>();
  return mGraphicRaycaster.get();
}

UIFullScreenBlock* UIFullScreenBlock::Create(engine::Transform* parent) {
  engine::GameObject* go = CreateNewNode(parent);
  if (!go) return nullptr;
  go->name("UIFullScreenBlock");
  go->layer(ui::kUILayer);
  go->AddComponent<engine::Canvas>();
  auto* img = go->AddComponent<engine::Image>();
  img->sprite(UISystem::pWhiteSpritePath());
  img->color(BG_COLOR);
  auto* block = go->AddComponent<UIFullScreenBlock>();
  block->mImage = img;
  block->Stretch();
  go->SetActive(false);
  return block;
}

// Anchors at the parent's corners with a zero sizeDelta make the size follow the parent.
void UIFullScreenBlock::Stretch() {
  engine::RectTransform* rt = pRectTransform();
  if (!rt) return;
  rt->pivot({0.5f, 0.5f});
  rt->anchors({0.f, 0.f}, {1.f, 1.f});
  rt->sizeDelta({0.f, 0.f});
  rt->anchoredPosition({0.f, 0.f});
  rt->localRotation(engine::Quaternion(1.f, 0.f, 0.f, 0.f));
  rt->localScale({1.f, 1.f, 1.f});
  rt->ApplyLayout();
}

float UIFullScreenBlock::pImageAlpha() const { return mImage ? mImage->color().a : 0.f; }

void UIFullScreenBlock::FadeTo(float alpha, float time) {
  if (!mImage) return;
  engine::Color c = mImage->color();
  c.a = alpha;
  UITweenColor::Begin(gameObject(), time, c);
}

void UIFullScreenBlock::ShowWithPage(UIPageCore* page) {
  if (!page) return;
  // A hidden backdrop fades in from alpha 0. A visible one keeps its present alpha, so a change of
  // page fades from, say, 0.6 to 0.4 without a flash.
  if (!pVisible() && mImage) {
    engine::Color c = mImage->color();
    c.a = 0.f;
    mImage->color(c);
  } else if (mAttachPage.get() == page) {
    return;
  }
  mAttachPage = page;
  BackDark dark = page->pInterface() ? page->pInterface()->mBackDark : BackDark::pDefaultBackDark();
  Show();
  FadeTo(dark.mAlpha, dark.mTime);
}

void UIFullScreenBlock::OnPointerClick(engine::PointerEventData&) {
  UIPageCore* page = mAttachPage.get();
  if (page && page->pVisible() && !page->pIsAnimationShow()) page->OnClickModalBackground();
}

void UIFullScreenBlock::OnDisable() { mAttachPage = nullptr; }
