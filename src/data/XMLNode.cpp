/*
 * Implements the map tree's storage and its path lookups. GetObject does the walking, and
 * GetValue, GetNode and GetNodeList run it and keep the result only if it has their type. Nodes
 * and lists are handed out as shared pointers, so a result outlives the tree it came from.
 */
#include "data/XMLNode.h"

#include <charconv>

// [SECTION] XMLNodeList

int XMLNodeList::Push(XMLNodePtr item) {
  m_Items.push_back(std::move(item));
  return static_cast<int>(m_Items.size());
}

XMLNodePtr XMLNodeList::Pop() {
  if (m_Items.empty()) return nullptr;
  XMLNodePtr last = std::move(m_Items.back());
  m_Items.pop_back();
  return last;
}

XMLNodePtr XMLNodeList::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_Items[static_cast<size_t>(index)];
}

// [SECTION] XMLNode

const XMLNode::Value* XMLNode::Find(const std::string& key) const {
  auto it = m_Map.find(key);
  return it == m_Map.end() ? nullptr : &it->second;
}

// Text arrives in pieces when child elements interrupt it, so the pieces are joined in order; a
// missing or non-string entry is replaced.
void XMLNode::AppendText(std::string_view text) {
  Value& v = m_Map["_text"];
  if (auto* s = std::get_if<std::string>(&v)) {
    s->append(text);
  } else {
    v = std::string(text);
  }
}

XMLNode::Value XMLNode::GetObject(std::string_view path) const {
  // The node must already be owned by a shared_ptr, otherwise this call throws.
  std::shared_ptr<const XMLNode> node = shared_from_this();
  XMLNodeListPtr list;
  size_t pos = 0;
  while (true) {
    const size_t cut = path.find('>', pos);
    const std::string_view part = path.substr(pos, cut == std::string_view::npos ? std::string_view::npos : cut - pos);
    // Steps alternate between a key and an index, and a set list means an index comes next. For
    // "a>0>@id", "a" yields the list, "0" its first node, and "@id" that node's attribute.
    if (!list) {
      const Value* v = node->Find(std::string(part));
      if (!v) return std::monostate{};
      if (auto* l = std::get_if<XMLNodeListPtr>(v); l && *l) {
        list = *l;
      } else {
        return *v;
      }
    } else {
      int index = -1;
      auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
      // The whole part must be a number: "1x" and an empty part fail here, while "-1" converts and
      // is then refused by At.
      if (ec != std::errc() || ptr != part.data() + part.size()) return std::monostate{};
      XMLNodePtr next = list->At(index);
      if (!next) return std::monostate{};
      node = next;
      list.reset();
    }
    if (cut == std::string_view::npos) break;
    pos = cut + 1;
  }
  if (list) return list;
  return std::const_pointer_cast<XMLNode>(node);
}

std::string XMLNode::GetValue(std::string_view path, bool* found) const {
  Value v = GetObject(path);
  if (auto* s = std::get_if<std::string>(&v)) {
    if (found) *found = true;
    return *s;
  }
  if (found) *found = false;
  return {};
}

XMLNodePtr XMLNode::GetNode(std::string_view path) const {
  Value v = GetObject(path);
  if (auto* n = std::get_if<XMLNodePtr>(&v)) return *n;
  return nullptr;
}

XMLNodeListPtr XMLNode::GetNodeList(std::string_view path) const {
  Value v = GetObject(path);
  if (auto* l = std::get_if<XMLNodeListPtr>(&v)) return *l;
  return nullptr;
}

XMLNode::~XMLNode() {
  // Children owned only through this node are moved to a work list and released one by one.
  std::vector<XMLNodePtr> work;
  auto steal = [&work](std::unordered_map<std::string, Value>& map) {
    for (auto& [key, value] : map) {
      // A list that someone else also holds is left intact, since its nodes must survive this one.
      if (auto* l = std::get_if<XMLNodeListPtr>(&value); l && *l && l->use_count() == 1) {
        while (XMLNodePtr n = (*l)->Pop()) work.push_back(std::move(n));
      }
    }
  };
  steal(m_Map);
  while (!work.empty()) {
    XMLNodePtr node = std::move(work.back());
    work.pop_back();
    // A count of 1 means only the work list keeps this node alive. Its children move out first, so
    // its own destructor finds those lists empty and does not descend.
    if (node.use_count() == 1) steal(node->m_Map);
  }
}
