/*
 * Shows a loading percentage until a failure turns the same page into a message with an optional
 * button. m_Failed selects the mode: while it is false OnTick writes the percentage, and while it
 * is true OnTick just listens for Enter. ShowFailure sets it and ClearFailure resets it.
 */
#include "screens/UIPLoading.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "match/GameConfig.h"
#include "ui/PageWidgets.h"

void UIPLoading::OnCreateChild() {
  engine::GameObject* r = gameObject();
  if (!r || !r->transform()->Find("BtnContinue")) return;  // a page without its template: state only
  pagewidgets::BindClick(r, "BtnContinue", [this] { OnClickContinue(); }, m_Subs);
  pagewidgets::SetActive(r->transform()->Find("BtnContinue")->gameObject(), false);
}

void UIPLoading::OnTick(float) {
  engine::GameObject* r = gameObject();
  if (m_Failed) {
    engine::Input* in = engine::Input::Current();
    if (pVisible() && m_OnContinue && in && in->GetKeyDown(engine::Key::Enter)) OnClickContinue();
    // Returning here keeps the percentage from overwriting the failure message.
    return;
  }
  if (!r || !r->transform()->Find("TxtLoading")) return;
  // Limits the shown value to 0..100: -5 shows 0 and 130 shows 100.
  int pct = m_Progress < 0 ? 0 : (m_Progress > 100 ? 100 : m_Progress);
  pagewidgets::SetText(pagewidgets::Get<engine::Text>(r, "TxtLoading"),
                       GameConfig::GetString("UIPLoading.loading") + " " + std::to_string(pct) + "%");
}

void UIPLoading::ShowFailure(const std::string& messageKey, const std::string& buttonKey,
                             std::function<void()> onContinue) {
  m_Failed = true;
  m_MessageKey = messageKey;
  m_OnContinue = std::move(onContinue);
  engine::GameObject* r = gameObject();
  // The failure state is stored above, so it holds even without a page object.
  if (!r) return;
  if (r->transform()->Find("TxtLoading")) pagewidgets::SetTextKey(r, "TxtLoading", messageKey);
  if (engine::Transform* btn = r->transform()->Find("BtnContinue")) {
    pagewidgets::SetActive(btn->gameObject(), static_cast<bool>(m_OnContinue));
    if (m_OnContinue && btn->Find("Label")) pagewidgets::SetTextKey(r, "BtnContinue/Label", buttonKey);
  }
}

void UIPLoading::ClearFailure() {
  m_Failed = false;
  m_MessageKey.clear();
  m_OnContinue = nullptr;
  engine::GameObject* r = gameObject();
  if (engine::Transform* btn = r ? r->transform()->Find("BtnContinue") : nullptr) {
    pagewidgets::SetActive(btn->gameObject(), false);
  }
  // Redraws the percentage at once instead of leaving the old message up until the next tick.
  OnTick(0.f);
}

void UIPLoading::OnClickContinue() {
  if (!m_Failed || !m_OnContinue) return;
  // The member is emptied before the call because the callback may reach ClearFailure or
  // ShowFailure, which overwrite m_OnContinue; the running function must not be destroyed under
  // itself.
  auto next = std::move(m_OnContinue);
  m_OnContinue = nullptr;
  next();  // usually starts a new transit, which clears the message
}
