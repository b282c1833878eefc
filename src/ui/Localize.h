// Localize: on a text widget, replaces its text with the game text of its key. The key is the
// template's "key" field, or else the text the widget showed first. Looked up when the component
// starts, each time it is enabled again, and whenever the text table is reloaded (a language
// change). An image target is accepted and left as it is. Main thread only.
#pragma once

#include <string>

#include "engine/core/Engine.h"

#include "engine/ui/Graphic.h"

class Localize : public engine::Component {
 public:
  const std::string& pKey() const { return m_Key; }
  void pKey(const std::string& k);
  engine::Graphic* pTarget() const { return m_Target.get(); }
  /// Writes the target's text (nothing for an image or no target).
  void pValue(const std::string& v);
  /// Looks the key up now.
  void OnLocalize();
  /// Every live Localize looks its key up again (called after the text table changed).
  static void RelocalizeAll();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  engine::Ref<engine::Graphic> m_Target;
  std::string m_Key;
  bool m_Started = false;
};
