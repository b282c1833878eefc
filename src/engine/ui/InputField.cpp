/*
 * Keeps the text of a one-line box and turns each frame's typed input into edits while focused.
 * Code through Set and typing through Update both run Filter, then Refresh to push the result to
 * the text component and placeholder, then onValueChanged where it applies. ActivateInputField
 * opens the typing path; a deselect, a disable or an ending key closes it through
 * DeactivateInputField, which fires onEndEdit. UpdateCaret follows the focus flag and the end of
 * the text.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/TextInput.h"

namespace engine {

// Starts from `current` as it is and appends the typed code points that pass, so only `typed` is
// checked. For a DecimalNumber, "1.5" plus ".2" gives "1.52": the second dot is dropped and the
// digit after it stays.
std::string InputField::Filter(const std::string& current, const std::string& typed) const {
  std::string out = current;
  size_t count = Utf8Length(current);
  bool hasDot = current.find('.') != std::string::npos;
  for (char32_t cp : DecodeUtf8(typed)) {
    // The limit counts code points, not bytes, so a two-byte letter uses one place.
    if (m_CharacterLimit > 0 && count >= static_cast<size_t>(m_CharacterLimit)) break;
    if (cp < 0x20 || cp == 0x7F || cp == 0xFFFD) continue;  // control bytes and broken input never enter
    bool ok = true;
    switch (m_ContentType) {
      case ContentType::Standard: break;
      case ContentType::IntegerNumber: ok = (cp >= U'0' && cp <= U'9') || (cp == U'-' && out.empty()); break;
      case ContentType::DecimalNumber:
        ok = (cp >= U'0' && cp <= U'9') || (cp == U'-' && out.empty()) || (cp == U'.' && !hasDot);
        if (cp == U'.' && ok) hasDot = true;
        break;
      case ContentType::Alphanumeric:
        ok = (cp >= U'0' && cp <= U'9') || (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z');
        break;
    }
    if (!ok) continue;
    out += EncodeUtf8(cp);
    ++count;
  }
  return out;
}

void InputField::text(const std::string& value) { Set(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Set(value, false); }

void InputField::Set(const std::string& value, bool notify) {
  std::string filtered = Filter("", value);
  bool changed = filtered != m_Text;
  m_Text = std::move(filtered);
  Refresh();
  if (changed && notify) onValueChanged.Invoke(m_Text);
}

void InputField::Refresh() {
  // A one-line box: its text and hint never wrap onto a second line (best fit shrinks them).
  if (Text* t = m_TextComponent.get()) {
    t->singleLine(true);
    t->text(m_Text);
  }
  if (Graphic* p = m_Placeholder.get()) {
    if (auto* hint = dynamic_cast<Text*>(p)) hint->singleLine(true);
    p->enabled(m_Text.empty());
  }
}

void InputField::ActivateInputField() {
  if (m_Focused || m_ReadOnly || !IsInteractable()) return;
  m_Focused = true;
  m_FocusTime = engine().time().realtimeSinceStartup();
  if (auto* ti = engine().system<TextInput>()) ti->RequestTextInput(true);
  if (auto* es = engine().system<EventSystem>()) es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
  if (!m_Focused) return;
  // Cleared before the calls below: UpdateCaret then hides the caret, and a nested call through
  // OnDeselect returns at the guard, so onEndEdit fires once per edit.
  m_Focused = false;
  UpdateCaret();
  if (auto* ti = engine().system<TextInput>()) ti->RequestTextInput(false);
  if (auto* es = engine().system<EventSystem>(); es && es->currentSelectedGameObject() == gameObject()) {
    es->SetSelectedGameObject(nullptr);
  }
  onEndEdit.Invoke(m_Text);
}

void InputField::OnDeselect(BaseEventData&) { DeactivateInputField(); }

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::UpdateCaret() {
  Text* t = m_TextComponent.get();
  Image* caret = m_Caret.get();
  if (!m_Focused || !t) {
    if (caret) caret->enabled(false);
    return;
  }
  if (!caret) {
    GameObject* go = engine().CreateGameObject("Caret", t->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->pivot({0.f, 1.f});
    caret = go->AddComponent<Image>();
    caret->raycastTarget(false);
    m_Caret = caret;
  }
  auto* rt = static_cast<RectTransform*>(caret->transform());
  Vector3 end = t->EndCaret();  // x, top, height in the text's rect space
  Rect r = t->rectTransform()->rect();
  // The width is 8% of the height but at least 1 unit: height 40 gives 3.2, height 10 gives 1.
  rt->sizeDelta({std::max(1.f, end.z * 0.08f), end.z});
  // The caret's pivot is its top-left corner, so it hangs down from this point. Subtracting the
  // centre turns rect space into an offset from the middle of the text's rect.
  rt->anchoredPosition(Vector2(end.x, end.y) - r.center() + Vector2(1.f, 0.f));
  caret->m_Color = t->m_Color;
  // On for a little over half a second, off for as long, from the moment of focus.
  double phase = engine().time().realtimeSinceStartup() - m_FocusTime;
  caret->enabled(std::fmod(phase, 1.06) < 0.53);
}

void InputField::Update() {
  Selectable::Update();
  UpdateCaret();
  if (!m_Focused) return;
  TextInput* ti = engine().system<TextInput>();
  if (!ti) return;
  std::string next = m_Text;
  bool end = false;
  if (!ti->frameText().empty()) next = Filter(next, ti->frameText());
  for (EditKey k : ti->frameKeys()) {
    if (k == EditKey::Backspace) PopUtf8(next);
    if (k == EditKey::Return || k == EditKey::Escape) end = true;
  }
  // Compared after both typing and keys, so a letter typed and erased within one frame fires no
  // event.
  if (next != m_Text) {
    m_Text = std::move(next);
    Refresh();
    UpdateCaret();
    onValueChanged.Invoke(m_Text);
  }
  // Runs last, so onEndEdit comes after this frame's typed text has been taken in.
  if (end) DeactivateInputField();
}

}  // namespace engine
