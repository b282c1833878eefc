// CGXMLNode, CGXMLNodeList: the linked element tree the tree reader builds beside its maps.
//
// A document holder (a CGXMLNode without map or name) owns the top-level elements; each node
// owns its children. mParentNode and mNextNode are plain links into the same tree (valid while
// the holder lives). The next-node link follows the parser's rule: a new element becomes the
// next node of its parent's last child, or of the parent itself when it is the first child, so
// the holder's next node is the first top-level element and an element that is the last child
// of its parent and has children keeps its first child as its next node. Links always point to
// later elements, so every walk along them ends. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/XMLNode.h"

class CGXMLNode {
 public:
  CGXMLNode() = default;
  /// Tears the subtree down without recursion, so deeply nested input cannot exhaust the stack.
  ~CGXMLNode();
  CGXMLNode(const CGXMLNode&) = delete;
  CGXMLNode& operator=(const CGXMLNode&) = delete;

  void SetNode(XMLNodePtr node) { mNode = std::move(node); }
  const XMLNodePtr& GetNode() const { return mNode; }
  void SetNextNode(CGXMLNode* node) { mNextNode = node; }
  CGXMLNode* GetNextNode() const { return mNextNode; }
  void SetIndex(int index) { mIndex = index; }
  int GetIndex() const { return mIndex; }
  /// The element name; nullopt on the document holder.
  void SetName(std::optional<std::string> name) { mName = std::move(name); }
  const std::optional<std::string>& GetName() const { return mName; }
  void SetParentNode(CGXMLNode* node) { mParentNode = node; }
  CGXMLNode* GetParentNode() const { return mParentNode; }

  const std::vector<std::unique_ptr<CGXMLNode>>& GetChildList() const { return mChildren; }
  int GetChildCount() const { return static_cast<int>(mChildren.size()); }
  /// Takes ownership of `child` and appends it; returns it.
  CGXMLNode* AddChildNode(std::unique_ptr<CGXMLNode> child);
  /// Last child, or null.
  CGXMLNode* GetLastChildNode() const { return mChildren.empty() ? nullptr : mChildren.back().get(); }
  /// First child, or null.
  CGXMLNode* GetFirstChildNode() const { return mChildren.empty() ? nullptr : mChildren.front().get(); }
  /// Whether any direct child has that name.
  bool FindChildNode(const std::string& childName) const;

  /// The element's "_text"; "" when there is no map or no text.
  std::string GetValue() const;
  /// The element's "@" + attr when it is a non-empty string, else "" (a valueless attribute
  /// stored as true reads as "").
  std::string GetAttribute(const std::string& attr) const;

 private:
  XMLNodePtr mNode;
  std::optional<std::string> mName;
  int mIndex = 0;
  CGXMLNode* mParentNode = nullptr;
  CGXMLNode* mNextNode = nullptr;
  std::vector<std::unique_ptr<CGXMLNode>> mChildren;
};

/// A stack of element links with the Push/Pop contract of XMLNodeList.
class CGXMLNodeList {
 public:
  int Push(CGXMLNode* item) {
    m_Items.push_back(item);
    return static_cast<int>(m_Items.size());
  }
  /// Removes and returns the last item, or null when empty.
  CGXMLNode* Pop() {
    if (m_Items.empty()) return nullptr;
    CGXMLNode* last = m_Items.back();
    m_Items.pop_back();
    return last;
  }
  int Count() const { return static_cast<int>(m_Items.size()); }

 private:
  std::vector<CGXMLNode*> m_Items;
};
