/*
 * Holds a match still behind a page by setting the engine's time scale to 0, and gives the old
 * scale back when the page hides or is destroyed. Resume and menu both leave through
 * AnimationHide; the menu choice travels as a flag that OnHide reads, so the match is reset only
 * after RestoreTime has run.
 */
#include "screens/UIPPause.h"

#include "engine/core/Engine.h"
#include "match/GameMgr.h"
#include "screens/UIPSettings.h"
#include "ui/PageWidgets.h"

bool UIPPause::CanPause() {
  return GameMgr::instance && GameMgr::m_Gaming && !GameMgr::instance->pDead() && !GameMgr::instance->m_Win;
}

UIPPause* UIPPause::PauseMatch() {
  if (!CanPause() || !UISystem::isInstanceExist()) return nullptr;
  UIPPause* p = UISystem::instance().CreateAndGetUIPage<UIPPause>("UIPage/");
  if (p) p->AnimationShow();
  return p;
}

UIPPause* UIPPause::Shown() {
  UIPPause* p = UISystem::isInstanceExist() ? UISystem::instance().GetUIPage<UIPPause>() : nullptr;
  return p && p->pVisible() ? p : nullptr;
}

void UIPPause::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r) return;
  using pagewidgets::BindClick;
  BindClick(r, "BtnResume", [this] { OnClickResume(); }, m_Subs);
  BindClick(r, "BtnSettings", [this] { OnClickSettings(); }, m_Subs);
  BindClick(r, "BtnMenu", [this] { OnClickMenu(); }, m_Subs);
}

void UIPPause::OnShow() {
  engine::Engine* e = engine::Engine::Current();
  // A second show while time is stopped must not save again: it would store 0 as the scale to go
  // back to.
  if (!e || m_TimeStopped) return;
  m_TimeScaleBefore = e->time().timeScale();
  e->time().timeScale(0.f);
  m_TimeStopped = true;
}

void UIPPause::OnClickResume() {
  if (pVisible()) AnimationHide();
}

void UIPPause::OnClickSettings() {
  if (pVisible()) UIPSettings::CreateAndShow();
}

void UIPPause::OnClickMenu() {
  if (!pVisible()) return;
  m_QuitToMenu = true;
  AnimationHide();
}

void UIPPause::OnHide() {
  RestoreTime();
  // Copied out first, so nothing here reads the page after DeleteUIPage.
  bool quit = m_QuitToMenu;
  m_QuitToMenu = false;
  UISystem::instance().DeleteUIPage(this);
  // Leaving: the match ends without its coins and the stage starts again from the menu.
  if (quit && GameMgr::instance && GameMgr::m_Gaming) GameMgr::instance->ResetGame(0);
}

void UIPPause::OnDestroy() {
  RestoreTime();  // a page deleted by other means never leaves the game frozen
  UIPageCore::OnDestroy();
}

void UIPPause::RestoreTime() {
  if (!m_TimeStopped) return;
  // Cleared so that OnDestroy after OnHide finds nothing to undo and can't overwrite a scale set
  // in between.
  m_TimeStopped = false;
  if (engine::Engine* e = engine::Engine::Current()) e->time().timeScale(m_TimeScaleBefore);
}
