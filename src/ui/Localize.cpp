/*
 * Keeps a list of the enabled Localize components so that a reload of the text table can reach
 * them all. Enabling adds a component and hooks the table, disabling removes it, and both paths
 * end in OnLocalize.
 */
#include "ui/Localize.h"

#include <algorithm>
#include <vector>

#include "data/TextSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace {
std::vector<Localize*>& Live() {
  static std::vector<Localize*> v;
  return v;
}
}  // namespace

void Localize::pKey(const std::string& k) {
  m_Key = k;
  if (m_Started) OnLocalize();
}

void Localize::pValue(const std::string& v) {
  if (auto* text = dynamic_cast<engine::Text*>(m_Target.get())) text->text(v);
}

void Localize::OnEnable() {
  if (!m_Target) m_Target = GetComponent<engine::Graphic>();
  // Hear reloads of the text table (once per table instance).
  static TextSystem* hooked = nullptr;
  if (TextSystem::isInstanceExist() && hooked != &TextSystem::instance()) {
    hooked = &TextSystem::instance();
    hooked->pOnTextsChanged().Subscribe([] { RelocalizeAll(); }).Release();
  }
  Live().push_back(this);
  // On the first enable Start has not run yet and does the lookup itself; later enables do it
  // here.
  if (m_Started) OnLocalize();
}

void Localize::OnDisable() {
  auto& v = Live();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Localize::Start() {
  m_Started = true;
  OnLocalize();
}

void Localize::OnLocalize() {
  auto* text = dynamic_cast<engine::Text*>(m_Target.get());
  // The shown text is saved as the key before it is overwritten, so later lookups do not use a
  // translation as key.
  if (m_Key.empty() && text) m_Key = text->text();
  if (m_Key.empty() || !text) return;
  if (!TextSystem::isInstanceExist()) return;
  std::string value = TextSystem::instance().pGameText().GetData(m_Key);
  if (!value.empty()) text->text(value);
}

void Localize::RelocalizeAll() {
  // A copy, because a component enabled or disabled during the walk changes Live() and would
  // invalidate its iterators.
  std::vector<Localize*> copy = Live();
  for (Localize* l : copy) l->OnLocalize();
}
