// SoundContent: a sound addressed by name and type; AudioSourceContent: an existing audio source
// to be driven as a sound of a type.
#pragma once

#include <string>

#include "audio/SoundDefine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

class SoundContent {
 public:
  SoundContent() = default;
  SoundContent(std::string name, ESoundType type) : m_Name(std::move(name)), m_Type(type) {}

  /// Equal when the types and the names (exact, case-sensitive) are equal.
  bool operator==(const SoundContent& o) const { return m_Type == o.m_Type && m_Name == o.m_Name; }
  /// "[name:" + name + " type:" + type name + "]", e.g. [name:Wow type:Game].
  std::string ToString() const { return "[name:" + m_Name + " type:" + SoundDefine::TypeName(m_Type) + "]"; }
  /// The resource path: the type's folder followed by the name.
  std::string ResPath() const { return SoundDefine::ResPath(m_Type, m_Name); }

  std::string m_Name;
  ESoundType m_Type = ESoundType::UI;
};

class AudioSourceContent {
 public:
  AudioSourceContent() = default;
  AudioSourceContent(engine::AudioSource* source, ESoundType type) : m_AudioSource(source), m_Type(type) {}

  /// "[name:" + the source's object name + " type:" + type name + "]" ("" for a source that is gone).
  std::string ToString() const {
    engine::AudioSource* s = m_AudioSource.get();
    return "[name:" + (s ? s->objectName() : std::string()) + " type:" + SoundDefine::TypeName(m_Type) + "]";
  }

  engine::Ref<engine::AudioSource> m_AudioSource;
  ESoundType m_Type = ESoundType::UI;
};
