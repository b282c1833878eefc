/*
 * Builds, queries and tears down the element tree: children are appended in order and owned here,
 * while text and attributes are looked up in the map attached to the node.
 */
#include "data/CGXMLNode.h"

CGXMLNode* CGXMLNode::AddChildNode(std::unique_ptr<CGXMLNode> child) {
  mChildren.push_back(std::move(child));
  return mChildren.back().get();
}

bool CGXMLNode::FindChildNode(const std::string& childName) const {
  for (const auto& c : mChildren) {
    if (c->mName && *c->mName == childName) return true;
  }
  return false;
}

std::string CGXMLNode::GetValue() const {
  if (!mNode) return {};
  const XMLNode::Value* v = mNode->Find("_text");
  if (!v) return {};
  if (auto* s = std::get_if<std::string>(v)) return *s;
  return {};
}

std::string CGXMLNode::GetAttribute(const std::string& attr) const {
  if (!mNode) return {};
  const XMLNode::Value* v = mNode->Find("@" + attr);
  if (!v) return {};
  if (auto* s = std::get_if<std::string>(v)) return *s;
  return {};
}

CGXMLNode::~CGXMLNode() {
  std::vector<std::unique_ptr<CGXMLNode>> work = std::move(mChildren);
  while (!work.empty()) {
    std::unique_ptr<CGXMLNode> node = std::move(work.back());
    work.pop_back();
    // The children leave the node before it is destroyed at the end of this pass, so its own
    // destructor finds nothing to descend into.
    for (auto& c : node->mChildren) work.push_back(std::move(c));
    node->mChildren.clear();
  }
}
