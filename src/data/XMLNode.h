// XMLNode, XMLNodeList: the map tree the tree reader (XMLParser) builds.
//
// An XMLNode is a hash map from string keys to values, one per element (and one for the document
// root):
//   "_text"        the element's text, untrimmed (string; starts as "")
//   "_name"        the element's name (string; absent on the document root)
//   "@" + name     an attribute's value (string), or true for a valueless attribute closed by "/>"
//   child name     an XMLNodeList of the children of that name, in document order
// Nodes and lists are shared (std::shared_ptr); a null pointer reads as "no node".
// Read-only after parsing; main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

class XMLNode;
class XMLNodeList;
using XMLNodePtr = std::shared_ptr<XMLNode>;
using XMLNodeListPtr = std::shared_ptr<XMLNodeList>;

/// An ordered list of nodes; also used as a stack.
class XMLNodeList {
 public:
  /// Appends and returns the new count.
  int Push(XMLNodePtr item);
  /// Removes and returns the last item, or null when empty.
  XMLNodePtr Pop();
  int Count() const { return static_cast<int>(m_Items.size()); }
  XMLNodePtr At(int index) const;
  const std::vector<XMLNodePtr>& items() const { return m_Items; }

 private:
  std::vector<XMLNodePtr> m_Items;
};

class XMLNode : public std::enable_shared_from_this<XMLNode> {
 public:
  /// What a key can hold; monostate means "nothing" (a missing key or a walk that failed).
  using Value = std::variant<std::monostate, std::string, bool, XMLNodeListPtr, XMLNodePtr>;

  XMLNode() = default;
  /// Releases the children without recursion (deeply nested input cannot exhaust the stack).
  ~XMLNode();
  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;

  /// Resolves `path` (parts separated by '>'; list steps take a decimal index) and returns the
  /// value only when it is a string, else "" with `found` false.
  std::string GetValue(std::string_view path, bool* found = nullptr) const;
  XMLNodePtr GetNode(std::string_view path) const;
  XMLNodeListPtr GetNodeList(std::string_view path) const;
  /// The raw walk: a key lookup in the current node and, when that yields a list, an index into
  /// the list from the next part. A lookup that yields anything else ends the walk with it.
  Value GetObject(std::string_view path) const;

  // Direct access for the parser and the cursor.
  const Value* Find(const std::string& key) const;
  void Set(const std::string& key, Value value) { m_Map[key] = std::move(value); }
  void AppendText(std::string_view text);
  size_t size() const { return m_Map.size(); }

 private:
  std::unordered_map<std::string, Value> m_Map;
};
