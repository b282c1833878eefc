/*
 * Scans the text once, one character at a time, and builds the map tree and the linked tree in
 * step. The flags hold the scanner's state, and the rules are tried in a fixed order, with the
 * first match consuming the character. Text gathers in a buffer that is flushed into the current
 * node when a tag name ends, before the current node changes. Two stacks of equal depth remember
 * the enclosing map node and linked node, so every push and pop must touch both.
 */
#include "data/XMLParser.h"

#include <string>

namespace {
constexpr std::string_view kCData = "<![CDATA[";

// These keys hold the node's own text, name and attributes, so a child list must not be stored
// under them.
bool IsReservedKey(const std::string& name) {
  return name == "_text" || name == "_name" || (!name.empty() && name[0] == '@');
}
}  // namespace

XMLParser::XMLParser()
    : LT(60), GT(62), SPACE(32), QUOTE(34), QUOTE2(39), SLASH(47), QMARK(63), EQUALS(61), EXCLAMATION(33),
      DASH(45), SQR(93) {}

XMLNodePtr XMLParser::Parse(std::string_view s, CGXMLNode* curCGNode) {
  auto root = std::make_shared<XMLNode>();
  root->Set("_text", std::string());
  if (s.empty() || !curCGNode) return root;

  const size_t n = s.size();
  // Lookahead past the end gives '~', which no rule tests for, so the last characters need no
  // bounds checks of their own.
  auto at = [&](size_t i) -> char { return i < n ? s[i] : '~'; };

  XMLNodePtr curNode = root;
  CGXMLNode* curCG = curCGNode;
  XMLNodeList nodeStack;
  CGXMLNodeList cgStack;
  std::string text, elemName, attrName, attrValue;
  bool inDecl = false, inComment = false, inCData = false, inElement = false, collectingName = false,
       collectingAttrName = false, collectingAttrValue = false, quoted = false;

  auto flushText = [&]() {
    if (!text.empty()) {
      curNode->AppendText(text);
      text.clear();
    }
  };
  // Setting the key again replaces the value, so a repeated attribute keeps the last one. Clearing
  // the name tells the end-of-tag rule that nothing is pending.
  auto storeAttr = [&](XMLNode::Value value) {
    curNode->Set("@" + attrName, std::move(value));
    attrName.clear();
    attrValue.clear();
    collectingAttrName = false;
    collectingAttrValue = false;
    quoted = false;
  };
  // Pops back to the enclosing element; with nothing open the root stays current.
  auto pop = [&]() {
    XMLNodePtr prevNode = nodeStack.Pop();
    CGXMLNode* prevCG = cgStack.Pop();
    if (prevNode && prevCG) {
      curNode = std::move(prevNode);
      curCG = prevCG;
    }
  };

  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    const char c1 = at(i + 1);
    // Rule 1: declarations, comments, CDATA.
    if (inDecl) {
      if (c == QMARK && c1 == GT) {
        inDecl = false;
        ++i;
      }
      continue;
    }
    if (c == LT && c1 == QMARK && !quoted) {
      inDecl = true;
      ++i;
      continue;
    }
    if (inComment) {
      if (c == DASH && i > 0 && s[i - 1] == DASH && c1 == GT) {
        inComment = false;
        ++i;
      }
      continue;
    }
    if (c == LT && c1 == EXCLAMATION && !quoted) {
      // The marker is 9 characters long; skipping 8 and letting the loop add one lands on the
      // first content character. Other text starting with "<!" is skipped up to "-->".
      if (i + 9 < n && s.compare(i, kCData.size(), kCData) == 0) {
        inCData = true;
        i += 8;
      } else {
        inComment = true;
      }
      continue;
    }
    if (inCData) {
      // Three characters are compared, so for "a]]]>" the first bracket is kept as content and the
      // text becomes "a]".
      if (c == SQR && c1 == SQR && at(i + 2) == GT) {
        inCData = false;
        i += 2;
      } else {
        text.push_back(c);
      }
      continue;
    }
    // Rule 2: the element name.
    if (inElement && collectingName) {
      if (c == SPACE || c == GT) {
        // A '>' straight after the name ends the tag, while a space leaves it open for attributes.
        inElement = (c == SPACE);
        collectingName = false;
        if (!elemName.empty() && elemName[0] == SLASH) {
          // The text goes to the element being closed, so it must be flushed before the pop makes
          // the parent current.
          flushText();
          pop();
        } else {
          flushText();
          auto node = std::make_shared<XMLNode>();
          node->Set("_text", std::string());
          node->Set("_name", elemName);
          auto cg = std::make_unique<CGXMLNode>();
          cg->SetName(elemName);
          cg->SetNode(node);
          cg->SetParentNode(curCG);
          if (!IsReservedKey(elemName)) {
            const XMLNode::Value* existing = curNode->Find(elemName);
            XMLNodeListPtr list;
            if (existing) {
              if (auto* l = std::get_if<XMLNodeListPtr>(existing)) list = *l;
            } else {
              list = std::make_shared<XMLNodeList>();
              // The map and the local variable share one list, so the push below shows in the map.
              // Two "a" children of one parent end up in the same list.
              curNode->Set(elemName, list);
            }
            if (list) list->Push(node);
          }
          nodeStack.Push(curNode);
          cgStack.Push(curCG);
          // A new element follows its previous sibling, or its parent when it is the first child.
          // The link is set before the move below, after which cg is empty.
          if (CGXMLNode* last = curCG->GetLastChildNode()) {
            last->SetNextNode(cg.get());
          } else {
            curCG->SetNextNode(cg.get());
          }
          curCG = curCG->AddChildNode(std::move(cg));
          curNode = node;
        }
        elemName.clear();
      } else {
        elemName.push_back(c);
      }
      continue;
    }
    // Rule 3: the end of a tag.
    if (inElement && !quoted) {
      // This comes before the attribute rules so that the '/' does not join a name. "<a x/>"
      // stores true for x, while x="" was already stored as an empty string at its closing quote.
      if (c == SLASH && c1 == GT) {
        if (!attrName.empty()) storeAttr(attrValue.empty() ? XMLNode::Value(true) : XMLNode::Value(attrValue));
        attrName.clear();
        attrValue.clear();
        collectingAttrName = collectingAttrValue = false;
        pop();
        inElement = false;
        ++i;
        continue;
      }
      if (c == GT) {
        if (!attrName.empty()) storeAttr(attrValue);
        attrName.clear();
        attrValue.clear();
        collectingAttrName = collectingAttrValue = false;
        inElement = false;
        continue;
      }
    }
    // Rule 4: an attribute name.
    if (collectingAttrName) {
      if (c == SPACE || c == EQUALS) {
        collectingAttrName = false;
        collectingAttrValue = true;
      } else {
        attrName.push_back(c);
      }
      continue;
    }
    // Rule 5: an attribute value.
    if (collectingAttrValue) {
      if (c == QUOTE || c == QUOTE2) {
        if (!quoted) {
          quoted = true;
        } else {
          storeAttr(attrValue);
        }
      } else if (quoted) {
        attrValue.push_back(c);
      } else if (c == SPACE) {
        // Characters outside quotes are not collected, so a space here stores an empty value.
        storeAttr(attrValue);
      }
      continue;
    }
    // Rule 6: inside a tag, between attributes.
    if (inElement) {
      if (c != SPACE) {
        collectingAttrName = true;
        attrName.assign(1, c);
      }
      continue;
    }
    // Rule 7: outside any tag.
    if (c == LT) {
      inElement = true;
      collectingName = true;
      elemName.clear();
    } else {
      text.push_back(c);
    }
  }
  return root;
}
