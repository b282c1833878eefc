// TextInput: typed text for the UI's input fields, fed by the window driver. It lives with
// the input state so the driver (render) and the widgets (ui) both reach it without a cycle.
//
// The driver (SDL: SDL_TEXTINPUT / SDL_KEYDOWN) calls FeedText with each UTF-8 chunk the
// platform's text input produced (IME compositions arrive as finished text) and FeedEditKey for
// the editing keys; the frame's text and keys change only at BeginFrame, like Input's. While
// wantsTextInput() is true the driver should keep the platform's text input on
// (SDL_StartTextInput) and off otherwise. Header-only so the driver needs no extra library:
//   if (auto* ti = engine.system<engine::TextInput>()) ti->FeedText(ev.text.text);
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class EditKey { Backspace, Delete, Return, Escape };

class TextInput : public EngineSystem {
 public:
  /// Adds typed text (UTF-8) for the next frame.
  void FeedText(const std::string& utf8) { m_FedText += utf8; }
  void FeedEditKey(EditKey k) { m_FedKeys.push_back(k); }

  /// Text typed since the last frame (valid for this frame).
  const std::string& frameText() const { return m_Text; }
  /// Editing keys pressed since the last frame, in order.
  const std::vector<EditKey>& frameKeys() const { return m_Keys; }

  /// True while an input field is focused (the driver turns platform text input on).
  bool wantsTextInput() const { return m_Wanted > 0; }
  void RequestTextInput(bool on) { m_Wanted += on ? 1 : (m_Wanted > 0 ? -1 : 0); }

  void BeginFrame() override {
    m_Text.swap(m_FedText);
    m_FedText.clear();
    m_Keys.swap(m_FedKeys);
    m_FedKeys.clear();
  }

  /// The current engine's text input, or null.
  static TextInput* Current() {
    Engine* e = Engine::Current();
    return e ? e->system<TextInput>() : nullptr;
  }

 private:
  std::string m_FedText, m_Text;
  std::vector<EditKey> m_FedKeys, m_Keys;
  int m_Wanted = 0;
};

}  // namespace engine
