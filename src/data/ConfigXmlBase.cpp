/*
 * Moves a three-link cursor (P, C, K) through the element tree and reads names, text and
 * attributes at each link. FindNode and FindChildNode rely on Walk and take the new position from
 * the element found; IntoNode and OutNode shift the links one level down or up. A typical read
 * finds an element, calls IntoNode, repeats FindNode until it fails and then calls OutNode.
 */
#include "data/ConfigXmlBase.h"

namespace {
CGXMLNode* ParentOf(CGXMLNode* n) { return n ? n->GetParentNode() : nullptr; }
}  // namespace

void ConfigXmlBase::Close() {
  mXmlRootNode.reset();
  SetPos(nullptr, nullptr, nullptr);
}

bool ConfigXmlBase::IsValid() const { return mXmlRootNode && mXmlRootNode->GetChildCount() > 0; }

void ConfigXmlBase::ResetPos() { SetPos(nullptr, nullptr, nullptr); }
void ConfigXmlBase::ResetCurPos() { SetPos(mCurParentNode, nullptr, nullptr); }
void ConfigXmlBase::ResetChildPos() { SetPos(mCurParentNode, mCurNode, nullptr); }

CGXMLNode* ConfigXmlBase::Walk(CGXMLNode* parent, CGXMLNode* cur, const std::string& name) const {
  // Starting after C, not at it, lets repeated calls step through a list: with childless children
  // a and b and no C, the first call finds a, the second b, the third nothing.
  CGXMLNode* node = cur ? cur->GetNextNode() : parent ? parent->GetFirstChildNode() : mXmlRootNode.get();
  if (name.empty()) return node;
  for (; node; node = node->GetNextNode()) {
    const auto& n = node->GetName();
    if (n && *n == name) return node;
  }
  return nullptr;
}

bool ConfigXmlBase::FindNode(const std::string& name) {
  if (!IsValid()) return false;
  CGXMLNode* found = Walk(mCurParentNode, mCurNode, name);
  if (!found) return false;
  SetPos(found->GetParentNode(), found, nullptr);
  return true;
}

bool ConfigXmlBase::ResetCPFindNode(const std::string& name) {
  SetPos(mCurParentNode, nullptr, nullptr);
  return FindNode(name);
}

bool ConfigXmlBase::FindChildNode(const std::string& name) {
  if (!IsValid()) return false;
  // On a fresh cursor this lands on the document holder, so the walk below begins at the first
  // top-level element.
  if (!mCurNode) FindNode();
  CGXMLNode* found = Walk(mCurNode, mCurChildNode, name);
  if (!found) return false;
  // The chain can run on into the children of a last child, so the parent is taken from the match
  // and may differ from the old C.
  SetPos(ParentOf(found->GetParentNode()), found->GetParentNode(), found);
  return true;
}

bool ConfigXmlBase::IntoNode() {
  if (!mCurNode) return false;
  SetPos(mCurNode, mCurChildNode, nullptr);
  return true;
}

bool ConfigXmlBase::OutNode() {
  if (mCurParentNode) {
    // Keeping the old C as K lets IntoNode undo this step: (P, C, null) becomes (P's parent, P, C)
    // and then (P, C, null) again.
    SetPos(mCurParentNode->GetParentNode(), mCurParentNode, mCurNode);
    return true;
  }
  if (!mCurNode) return false;
  CGXMLNode* parent = mCurNode->GetParentNode();
  SetPos(ParentOf(parent), parent, mCurNode);
  return true;
}

std::string ConfigXmlBase::GetNodeName() const {
  return mCurNode && mCurNode->GetName() ? *mCurNode->GetName() : std::string();
}
std::string ConfigXmlBase::GetChildNodeName() const {
  return mCurChildNode && mCurChildNode->GetName() ? *mCurChildNode->GetName() : std::string();
}
std::string ConfigXmlBase::GetData() const { return mCurNode ? mCurNode->GetValue() : std::string(); }
std::string ConfigXmlBase::GetChildData() const {
  return mCurChildNode ? mCurChildNode->GetValue() : std::string();
}
std::string ConfigXmlBase::GetAttrib(const std::string& attr) const {
  return mCurNode ? mCurNode->GetAttribute(attr) : std::string();
}
std::string ConfigXmlBase::GetChildAttrib(const std::string& attr) const {
  return mCurChildNode ? mCurChildNode->GetAttribute(attr) : std::string();
}
std::string ConfigXmlBase::GetParentAttrib(const std::string& attr) const {
  return mCurParentNode ? mCurParentNode->GetAttribute(attr) : std::string();
}
std::string ConfigXmlBase::GetRootAttrib(const std::string& attr) const {
  return mXmlRootNode ? mXmlRootNode->GetAttribute(attr) : std::string();
}
