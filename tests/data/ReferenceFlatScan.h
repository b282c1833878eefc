// A word-for-word reading of the flat reader's rules over 16-bit units, one position at a time
// and without any shortcut. Tests and the fuzz target compare SimpleXml (which scans UTF-8 bytes
// and jumps over comments and text) against it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "util/Utf16.h"

namespace reference {

using Row = std::map<std::string, std::string>;

// Splits the attribute text of one tag into a row and appends it to rows. Up to '=' the scan
// gathers a name; after it, units are skipped until a double quote opens the value. So v='1' w="2"
// yields v with the value 2, because the single-quoted part and w are passed over during the wait
// for that quote.
inline void ParseAttr(std::u16string_view s, std::vector<Row>& rows) {
  const size_t n = s.size();
  auto at = [&](size_t i) -> char16_t { return i < n ? s[i] : u'~'; };
  Row row;
  bool afterEquals = false, inQuote = false, inCData = false;
  long start = -1, end = -1;
  std::u16string name;
  // Both bounds are inclusive. A start of -1 means nothing was gathered, as with x="", and an
  // empty CDATA block leaves end before start; both give an empty string.
  auto text = [&](long a, long b) -> std::u16string {
    if (a < 0 || b < a) return {};
    return std::u16string(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a + 1)));
  };
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (!afterEquals) {
      if (c == u' ') continue;
      if (c == u'=') {
        name = text(start, end);
        start = -1;
        afterEquals = true;
        continue;
      }
      if (start == -1) start = static_cast<long>(i);
      end = static_cast<long>(i);
    }
    if (c == u'"' && !inQuote) {
      inQuote = true;
      continue;
    }
    if (!inQuote) continue;
    if (c == u'"' && !inCData) {
      row[util::FromUtf16(name)] = util::FromUtf16(text(start, end));
      afterEquals = inQuote = inCData = false;
      start = -1;
      continue;
    }
    if (c == u'<' && at(i + 1) == u'!' && start == -1) {
      // The marker counts only if at least one more unit follows it. Otherwise just the '<' is
      // dropped and the '!' after it begins the value.
      if (i + 9 < n && s.substr(i, 9) == u"<![CDATA[") {
        start = static_cast<long>(i + 9);
        inCData = true;
        i += 8;
      }
      continue;
    }
    if (inCData && c == u']' && at(i + 1) == u']' && at(i + 2) == u'>') {
      inCData = false;
      i += 2;
      continue;
    }
    if (start == -1) start = static_cast<long>(i);
    end = static_cast<long>(i);
  }
  // Text that holds more than spaces gives a row even if no attribute was completed; a quote still
  // open here loses its value.
  if (!row.empty() || s.find_first_not_of(u' ') != std::u16string_view::npos) rows.push_back(std::move(row));
}

inline std::vector<Row> Scan(std::string_view utf8) {
  const std::u16string s = util::ToUtf16(utf8);
  std::vector<Row> rows;
  const size_t n = s.size();
  auto at = [&](size_t i) -> char16_t { return i < n ? s[i] : u'~'; };
  auto prev = [&](size_t i) -> char16_t { return i > 0 ? s[i - 1] : u'~'; };
  bool inDecl = false, inComment = false, inCData = false, inTag = false, inTagName = false;
  long attrStart = -1, attrEnd = -1;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = s[i];
    // The order of these checks decides which state wins: a declaration can open inside a comment,
    // a CDATA block or a tag, and it hides their endings until its own ?>.
    if (inDecl) {
      if (c == u'?' && at(i + 1) == u'>') {
        inDecl = false;
        ++i;
      }
      continue;
    }
    if (c == u'<' && at(i + 1) == u'?') {
      inDecl = true;
      ++i;
      continue;
    }
    if (inComment) {
      if (c == u'-' && prev(i) == u'-' && at(i + 1) == u'>') {
        inComment = false;
        ++i;
      }
      continue;
    }
    // This is also reached inside a tag, so a CDATA block in an attribute value hides its '>' from
    // the tag end check below.
    if (c == u'<' && at(i + 1) == u'!') {
      if (i + 9 < n && s.substr(i, 9) == u"<![CDATA[") {
        inCData = true;
        i += 8;
      } else {
        inComment = true;
      }
      continue;
    }
    if (inCData) {
      if (c == u']' && at(i + 1) == u']' && at(i + 2) == u'>') {
        inCData = false;
        i += 2;
      }
      continue;
    }
    if (!inTag) {
      if (c == u'<') inTag = inTagName = true;
      continue;
    }
    if (inTagName) {
      if (c == u' ') {
        inTagName = false;
        attrStart = -1;
      } else if (c == u'>') {
        inTag = inTagName = false;
      }
      continue;
    }
    // For '/>' the tag ends at the slash; the '>' is then passed over as text outside a tag.
    if (c == u'>' || (c == u'/' && at(i + 1) == u'>')) {
      if (attrStart >= 0 && attrEnd >= attrStart) {
        ParseAttr(std::u16string_view(s).substr(static_cast<size_t>(attrStart), static_cast<size_t>(attrEnd - attrStart + 1)),
                  rows);
      }
      inTag = false;
      attrStart = attrEnd = -1;
      continue;
    }
    if (attrStart == -1) attrStart = static_cast<long>(i);
    attrEnd = static_cast<long>(i);
  }
  return rows;
}

}  // namespace reference
