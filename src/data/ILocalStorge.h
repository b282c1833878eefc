// ILocalStorge: an object that can be kept in the stored settings as one text and restored.
#pragma once

#include <string>

class ILocalStorge {
 public:
  virtual ~ILocalStorge() = default;
  /// Restores the object from its stored text; false when the text is not usable.
  virtual bool UnSerialize(const std::string& serData) = 0;
  /// The text form stored by SimpleLSManager::SetObject / SetDictionary.
  virtual std::string ToString() const = 0;
};
