// ConfigXmlBase: a read-only cursor over the linked element tree of the tree reader.
//
// The position is three links: P (the parent), C (the current node) and K (the current child),
// all null after construction and after Close(). Navigation walks the next-node links of
// CGXMLNode (see CGXMLNode.h): from (P, C) a walk starts at C's next node when C is set, else at
// P's first child when P is set, else at the document holder; with an empty name the start node
// is the result, otherwise the first node on the chain (the start included) with that name.
// Write operations exist for callers written against a writable store; they change nothing.
// The cursor owns the document (shared with whoever set it). Main thread.
#pragma once

#include <memory>
#include <string>

#include "data/CGXMLNode.h"

class ConfigXmlBase {
 public:
  virtual ~ConfigXmlBase() = default;

  /// Drops the document and the position.
  void Close();
  /// The document exists and has at least one top-level element.
  bool IsValid() const;

  void ResetPos();       ///< (null, null, null)
  void ResetCurPos();    ///< (P, null, null)
  void ResetChildPos();  ///< (P, C, null)

  /// Walks from (P, C); on success the position becomes (found's parent, found, null).
  bool FindNode(const std::string& name);
  bool FindNode() { return FindNode(std::string()); }
  /// (P, null, null), then FindNode(name).
  bool ResetCPFindNode(const std::string& name);
  /// Walks from (C, K) (first FindNode() when C is null); on success the position becomes
  /// (found's grandparent, found's parent, found).
  bool FindChildNode(const std::string& name);
  bool FindChildNode() { return FindChildNode(std::string()); }
  /// (C, K, null); false when C is null.
  bool IntoNode();
  /// (P's parent, P, C) when P is set, else (C's grandparent, C's parent, C); false when both
  /// are null.
  bool OutNode();

  std::string GetNodeName() const;       ///< C's name or ""
  std::string GetChildNodeName() const;  ///< K's name or ""
  std::string GetData() const;           ///< C's text or ""
  std::string GetChildData() const;      ///< K's text or ""
  std::string GetAttrib(const std::string& attr) const;
  std::string GetChildAttrib(const std::string& attr) const;
  std::string GetParentAttrib(const std::string& attr) const;
  /// The holder has no map: always "".
  std::string GetRootAttrib(const std::string& attr) const;

  // Writing is not supported: these accept their arguments and change nothing.
  bool SetData(const std::string&) { return false; }
  bool SetChildData(const std::string&) { return false; }
  bool SetAttrib(const std::string&, const std::string&) { return false; }
  bool SetChildAttrib(const std::string&, const std::string&) { return false; }
  bool SetParentAttrib(const std::string&, const std::string&) { return false; }
  bool AddNode(const std::string&) { return true; }
  bool AddNode(const std::string&, const std::string&) { return true; }
  bool Open(const std::string& /*stream*/) { return true; }
  bool Save(const std::string&) { return true; }
  bool ReadText(const std::string&) { return true; }
  bool ReadTextByte(const std::string&) { return true; }
  bool CreateNew(const std::string&) { return true; }

  /// Replaces the document holder (the position is left as it is).
  void setXmlRootNode(std::shared_ptr<CGXMLNode> node) { mXmlRootNode = std::move(node); }
  const std::shared_ptr<CGXMLNode>& xmlRootNode() const { return mXmlRootNode; }
  CGXMLNode* curParentNode() const { return mCurParentNode; }
  CGXMLNode* curNode() const { return mCurNode; }
  CGXMLNode* curChildNode() const { return mCurChildNode; }

 protected:
  CGXMLNode* Walk(CGXMLNode* parent, CGXMLNode* cur, const std::string& name) const;
  void SetPos(CGXMLNode* p, CGXMLNode* c, CGXMLNode* k) {
    mCurParentNode = p;
    mCurNode = c;
    mCurChildNode = k;
  }

  std::shared_ptr<CGXMLNode> mXmlRootNode;
  CGXMLNode* mCurParentNode = nullptr;
  CGXMLNode* mCurNode = nullptr;
  CGXMLNode* mCurChildNode = nullptr;
};
