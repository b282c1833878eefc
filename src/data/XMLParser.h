// XMLParser: the tree reader. Builds a map tree (XMLNode) and, alongside it, a linked element
// tree (CGXMLNode) under a document holder; ConfigXml is the cursor over the linked tree.
//
// Rules worth knowing (the reader is small on purpose and the game's files are written to it):
//   - no validation: a closing tag closes the open element whatever its name; a closing tag with
//     nothing open is ignored;
//   - attribute values may be in double or single quotes (either closes the value);
//   - "<![CDATA[...]]>" outside a quoted value appends its content to the element text;
//   - element text is never trimmed (the whitespace between elements lands in the parent's
//     "_text"); no entity decoding;
//   - a self-closing tag needs a space before "/>"; without it the '/' joins the element name
//     and the element stays open until the next closing tag;
//   - an element whose name is a reserved key ("_text", "_name" or beginning with '@') is kept in
//     the linked tree but not listed in its parent's map, so it cannot replace the text or an
//     attribute.
// Works on the UTF-8 bytes; every character the rules look at is ASCII. Never throws.
#pragma once

#include <string_view>

#include "data/CGXMLNode.h"
#include "data/XMLNode.h"

class XMLParser {
 public:
  XMLParser();

  /// Parses `content`, hangs every top-level element under the holder `curCGNode` (which must
  /// not be null) and returns the root map. Empty content returns a root with "_text" = "".
  XMLNodePtr Parse(std::string_view content, CGXMLNode* curCGNode);

  // The character codes the scanner looks at (instance fields, as the flat reader's constants).
  char LT, GT, SPACE, QUOTE, QUOTE2, SLASH, QMARK, EQUALS, EXCLAMATION, DASH, SQR;
};
