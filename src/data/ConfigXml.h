// ConfigXml: a tree-reader cursor over one text resource, plus FindAndEnterNode.
#pragma once

#include <string>

#include "data/BaseConfigXml.h"

class ConfigXml : public BaseConfigXml {
 public:
  ConfigXml() = default;
  explicit ConfigXml(const std::string& filePath) { Open(filePath, false); }
  ConfigXml(const std::string& filePath, bool needLoad) { Open(filePath, needLoad); }

  using ConfigXmlBase::Open;
  /// Closes, loads the text resource `filePath` and parses it into a new document. A missing
  /// resource logs "!!" + path + " is not TextAsset", leaves the cursor closed and returns false.
  /// `needLoad` is ignored.
  bool Open(const std::string& filePath, bool needLoad);
  /// Parses `text` into a new document (what Open does after loading).
  void OpenText(std::string_view text);

  /// FindChildNode(nodeName) and, with a current node, enters it: position (C, K, null). On
  /// failure steps out (OutNode), logs "Can't found node-" / "Can't Enter node-" + name, false.
  bool FindAndEnterNode(const std::string& nodeName);
};
