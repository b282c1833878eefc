/*
 * Fetches the blank root page, shows it if it is not visible, and returns its transform, or null
 * without a page.
 */
#include "ui/UIPBlankRoot.h"

engine::Transform* UIPBlankRoot::RootTransform() {
  UIPBlankRoot* p = UISystem::instance().CreateAndGetUIPage<UIPBlankRoot>("UIPage/");
  if (!p) return nullptr;
  if (!p->pVisible()) p->Show();
  return p->gameObject() ? p->gameObject()->transform() : nullptr;
}
