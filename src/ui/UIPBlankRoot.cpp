#include "ui/UIPBlankRoot.h"

engine::Transform* UIPBlankRoot::RootTransform() {
  UIPBlankRoot* p = UISystem::instance().CreateAndGetUIPage<UIPBlankRoot>("UIPage/");
  if (!p->isVisible()) p->Show();
  return p->root() ? p->root()->transform() : nullptr;
}
