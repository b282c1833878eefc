// InputField: a one-line text box (player names, codes).
//
// A click focuses it (the event system selects it and TextInput is asked to run); while focused
// each frame's typed text is appended (filtered by contentType, cut at characterLimit code points;
// 0 = no limit), Backspace removes the last code point, Return or a press elsewhere ends the edit
// (onEndEdit), Escape ends it too. The text shows in textComponent; placeholder shows while the
// text is empty; a caret (a thin image in the text's colour, made on first focus as the text's
// child "Caret") blinks after the last character while focused. Main thread only.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

class InputField : public Selectable, public IPointerClickHandler, public IDeselectHandler {
 public:
  const std::string& text() const { return m_Text; }
  /// Sets the text (filtered and cut like typing); fires onValueChanged when it changes.
  void text(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return m_Focused; }
  void ActivateInputField();
  void DeactivateInputField();

  void Start() override { Refresh(); }
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  std::string m_Text;
  int m_CharacterLimit = 0;
  ContentType m_ContentType = ContentType::Standard;
  bool m_ReadOnly = false;
  Ref<Text> m_TextComponent;
  Ref<Graphic> m_Placeholder;

 private:
  std::string Filter(const std::string& current, const std::string& typed) const;
  void Set(const std::string& value, bool notify);
  void Refresh();
  /// Shows the blinking caret after the text while focused (a child of the text object).
  void UpdateCaret();
  bool m_Focused = false;
  Ref<Image> m_Caret;
  double m_FocusTime = 0.0;
};

}  // namespace engine
