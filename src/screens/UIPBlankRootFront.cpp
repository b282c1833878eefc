/*
 * Finds or creates one shared page through the UI system and shows it if hidden, so callers get a
 * visible parent or null.
 */
#include "screens/UIPBlankRootFront.h"

UIPBlankRootFront* UIPBlankRootFront::instance() {
  if (!UISystem::isInstanceExist()) return nullptr;
  UIPBlankRootFront* p = UISystem::instance().CreateAndGetUIPage<UIPBlankRootFront>("UIPage/");
  if (p && !p->pVisible()) p->Show();
  return p;
}

engine::Transform* UIPBlankRootFront::RootTransform() {
  UIPBlankRootFront* p = instance();
  return p && p->gameObject() ? p->gameObject()->transform() : nullptr;
}
