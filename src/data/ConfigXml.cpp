/*
 * Loads a text resource into a new element tree and moves the cursor into named elements. Open
 * fetches the text and hands it to OpenText, which parses it under a nameless holder;
 * FindAndEnterNode combines a child search with a step down.
 */
#include "data/ConfigXml.h"

#include "data/XMLParser.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

bool ConfigXml::Open(const std::string& filePath, bool /*needLoad*/) {
  Close();
  engine::Resources* resources = engine::Resources::Current();
  std::optional<std::string> text;
  if (resources && resources->Exists(filePath, engine::AssetKind::Text)) {
    text = resources->LoadText(filePath, engine::AssetKind::Text);
  }
  if (!text) {
    engine::Debug::LogError("ConfigXml", "!!" + filePath + " is not TextAsset");
    return false;
  }
  OpenText(*text);
  return true;
}

void ConfigXml::OpenText(std::string_view text) {
  Close();
  auto holder = std::make_shared<CGXMLNode>();
  mXmlRootNode = holder;
  XMLParser parser;
  parser.Parse(text, holder.get());
}

bool ConfigXml::FindAndEnterNode(const std::string& nodeName) {
  if (FindChildNode(nodeName)) {
    if (mCurNode) {
      // The search left the match as K; this makes it C, so GetAttrib reads the match and
      // FindChildNode searches below it.
      SetPos(mCurNode, mCurChildNode, nullptr);
      return true;
    }
    OutNode();
    engine::Debug::LogError("ConfigXml", "Can't Enter node-" + nodeName);
    return false;
  }
  OutNode();
  engine::Debug::LogError("ConfigXml", "Can't found node-" + nodeName);
  return false;
}
