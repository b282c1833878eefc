#include "data/SimpleXml.h"

#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "util/ConvertHelper.h"

namespace {

constexpr std::string_view kCData = "<![CDATA[";


/// First position at or after `from` holding one of the three characters, or `s.size()`.
/// Sixteen bytes at a time where SSE2 exists (every x86-64); the same answer either way.
size_t FindAny3(std::string_view s, size_t from, char a, char b, char c) {
  const size_t n = s.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
  while (i + 16 <= n) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc));
    const int mask = _mm_movemask_epi8(hit);
    if (mask) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    i += 16;
  }
#endif
  while (i < n && s[i] != a && s[i] != b && s[i] != c) ++i;
  return i;
}

/// Position of `needle` in `text` at or after `from`, or npos.
size_t FindFrom(std::string_view text, std::string_view needle, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  return text.find(needle, from);
}

}  // namespace

// [SECTION] Rows

std::optional<std::string_view> SimpleXml::Row::Find(std::string_view name) const {
  for (const Attr* a = m_Begin; a != m_End; ++a) {
    if (a->first == name) return a->second;
  }
  return std::nullopt;
}

SimpleXml::Row SimpleXml::GetRow(int nodeIdx) const {
  if (nodeIdx < 0 || nodeIdx >= GetNodeCount()) return Row(nullptr, nullptr);
  const size_t first = m_RowStart[static_cast<size_t>(nodeIdx)];
  const size_t last = static_cast<size_t>(nodeIdx) + 1 < m_RowStart.size()
                          ? m_RowStart[static_cast<size_t>(nodeIdx) + 1]
                          : m_Attrs.size();
  return Row(m_Attrs.data() + first, m_Attrs.data() + last);
}

// [SECTION] Loading

bool SimpleXml::Parse(const std::string& filePath, bool /*needLoad*/, bool showError) {
  engine::Resources* resources = engine::Resources::Current();
  std::optional<std::string> text;
  if (resources && resources->Exists(filePath, engine::AssetKind::Text)) {
    text = resources->LoadText(filePath, engine::AssetKind::Text);
  }
  if (!text) {
    if (showError) engine::Debug::LogError("SimpleXml", "!!" + filePath + " is not TextAsset");
    return false;
  }
  ParseOwned(std::move(*text));
  return true;
}

void SimpleXml::ParseText(std::string_view text) { ParseOwned(std::string(text)); }

void SimpleXml::ParseOwned(std::string text) {
  if (text.empty()) return;
  m_Texts.push_back(std::make_unique<std::string>(std::move(text)));
  const std::string& kept = *m_Texts.back();
  // Table rows run to a few attributes per 100 bytes; reserving once avoids regrowing the list (and copying it).
  m_Attrs.reserve(m_Attrs.size() + kept.size() / 16);
  m_RowStart.reserve(m_RowStart.size() + kept.size() / 96);
  Scan(kept);
}

// [SECTION] Flat scan
//
// The scan follows the reader's rules position by position, in their order of precedence (a "<?"
// opens a declaration even inside a comment, CDATA section or tag; "<!" opens a comment even
// inside CDATA). Where a state only ends at known markers it jumps to the next of them, which
// gives the same result as stepping over every character in between.

void SimpleXml::Scan(std::string_view s) {
  const size_t n = s.size();
  auto at = [&](size_t i) -> char { return i < n ? s[i] : '~'; };

  bool inDecl = false;
  bool inComment = false;
  bool inCData = false;
  bool inTag = false;
  bool inTagName = false;
  long attrStart = -1;
  long attrEnd = -1;

  size_t i = 0;
  while (i < n) {
    if (inDecl) {  // only "?>" ends it
      const size_t end = FindFrom(s, "?>", i);
      if (end == std::string_view::npos) break;
      inDecl = false;
      i = end + 2;
      continue;
    }
    if (inComment) {  // ends at a '-' preceded by '-' and followed by '>'; "<?" still opens a declaration
      const size_t end = FindFrom(s, "-->", i > 0 ? i - 1 : 0);
      // Only a "<?" before the end matters; search no further than that.
      const size_t limit = end == std::string_view::npos ? n : end + 1;
      const size_t decl = s.substr(0, limit).find("<?", i);
      if (decl != std::string_view::npos) {
        inDecl = true;
        i = decl + 2;
        continue;
      }
      if (end == std::string_view::npos) break;
      inComment = false;
      i = end + 3;
      continue;
    }
    const char c = s[i];
    if (c == LT) {
      const char c1 = at(i + 1);
      if (c1 == QMARK) {
        inDecl = true;
        i += 2;
        continue;
      }
      if (c1 == EXCLAMATION) {
        if (i + 9 < n && s.compare(i, kCData.size(), kCData) == 0) {
          inCData = true;
          i += 9;
        } else {
          inComment = true;
          i += 1;
        }
        continue;
      }
    }
    if (inCData) {  // consumed up to "]]>", or to a '<' that may open a declaration or comment
      if (c == SQR && at(i + 1) == SQR && at(i + 2) == GT) {
        inCData = false;
        i += 3;
        continue;
      }
      size_t j = i + 1;
      while (j < n && s[j] != LT && s[j] != SQR) ++j;
      i = j;
      continue;
    }
    if (!inTag) {
      if (c == LT) {
        inTag = true;
        inTagName = true;
        ++i;
        continue;
      }
      // Element text: only the next '<' matters.
      const void* next = std::memchr(s.data() + i, LT, n - i);
      if (!next) break;
      i = static_cast<size_t>(static_cast<const char*>(next) - s.data());
      continue;
    }
    if (inTagName) {
      if (c == SPACE) {
        inTagName = false;
        attrStart = -1;
        // The common shape (name="value" pairs up to '>' or "/>") in one pass; anything else
        // is read by the general steps below from the same place.
        if (const size_t end = ScanPlainAttrs(s, i + 1); end != std::string_view::npos) {
          inTag = false;
          i = end;
          continue;
        }
      } else if (c == GT) {
        inTag = false;
        inTagName = false;
      } else {  // the name runs on to the next space, '>' or '<'
        i = FindAny3(s, i + 1, SPACE, GT, LT);
        continue;
      }
      ++i;
      continue;
    }
    // Attribute part.
    if (c == GT || (c == SLASH && at(i + 1) == GT)) {
      if (attrStart >= 0 && attrEnd >= attrStart) {
        ParseAttr(s.substr(static_cast<size_t>(attrStart), static_cast<size_t>(attrEnd - attrStart + 1)));
      }
      inTag = false;
      attrStart = -1;
      attrEnd = -1;
      i += (c == SLASH) ? 2 : 1;
      continue;
    }
    // Any other character belongs to the attribute text, up to the next '<', '>' or '/'.
    if (attrStart == -1) attrStart = static_cast<long>(i);
    const size_t j = FindAny3(s, i + 1, LT, GT, SLASH);
    attrEnd = static_cast<long>(j - 1);
    i = j;
  }
}

// [SECTION] Attribute scan

size_t SimpleXml::ScanPlainAttrs(std::string_view s, size_t from) {
  // Only text whose reading cannot depend on anything but these rules: names without ' ', '=',
  // '"', '<', '>' or '/', each followed at once by '="', a value without '<' or '>' closed by
  // '"', single spaces or none between pairs, and '>' or "/>" at the end. Such text is what
  // Scan would collect as the tag's attribute text and ParseAttr would read pair by pair, with
  // the same rows as a result.
  const size_t n = s.size();
  const size_t rowFirst = m_Attrs.size();
  size_t i = from;
  auto fail = [&] {
    m_Attrs.resize(rowFirst);
    return std::string_view::npos;
  };
  for (;;) {
    while (i < n && s[i] == SPACE) ++i;
    if (i >= n) return fail();
    if (s[i] == GT || (s[i] == SLASH && i + 1 < n && s[i + 1] == GT)) {
      if (m_Attrs.size() > rowFirst) m_RowStart.push_back(static_cast<uint32_t>(rowFirst));
      return i + (s[i] == SLASH ? 2 : 1);
    }
    const size_t nameStart = i;
    while (i < n) {
      const char c = s[i];
      if (c == SPACE || c == EQUALS || c == QUOTE || c == LT || c == GT || c == SLASH) break;
      ++i;
    }
    if (i == nameStart || i + 2 >= n || s[i] != EQUALS || s[i + 1] != QUOTE) return fail();
    const std::string_view name = s.substr(nameStart, i - nameStart);
    const size_t valueStart = i + 2;
    const size_t close = FindAny3(s, valueStart, QUOTE, LT, GT);
    if (close >= n || s[close] != QUOTE || close == valueStart) return fail();
    AddAttr(rowFirst, name, s.substr(valueStart, close - valueStart));
    i = close + 1;
  }
}


void SimpleXml::AddAttr(size_t rowFirst, std::string_view name, std::string_view value) {
  for (size_t k = rowFirst; k < m_Attrs.size(); ++k) {
    if (m_Attrs[k].first == name) {
      m_Attrs[k].second = value;  // a repeated name keeps the last value
      return;
    }
  }
  m_Attrs.emplace_back(name, value);
}

void SimpleXml::ParseAttr(std::string_view s) {
  const size_t rowFirst = m_Attrs.size();
  const size_t n = s.size();
  auto at = [&](size_t i) -> char { return i < n ? s[i] : '~'; };

  bool afterEquals = false;
  bool inQuote = false;
  bool inCData = false;
  long start = -1;
  long end = -1;
  std::string_view name;

  auto text = [&](long from, long to) -> std::string_view {
    if (from < 0 || to < from) return {};
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from + 1));
  };

  for (size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (!afterEquals) {
      if (c == SPACE) continue;
      if (c == EQUALS) {
        name = text(start, end);
        start = -1;
        afterEquals = true;
        continue;
      }
      if (start == -1) start = static_cast<long>(i);
      end = static_cast<long>(i);
      if (c != QUOTE && !inQuote) {  // a name runs on to the next space, '=' or '"'
        const size_t j = FindAny3(s, i + 1, SPACE, EQUALS, QUOTE);
        end = static_cast<long>(j - 1);
        // The common shape name="value": the steps below would take the name at '=', open the
        // value at '"', start it at its first character and close it at the next '"'.
        if (j + 2 < n && s[j] == EQUALS && s[j + 1] == QUOTE && s[j + 2] != QUOTE && s[j + 2] != LT) {
          const size_t close = FindAny3(s, j + 3, QUOTE, QUOTE, QUOTE);
          if (close < n) {
            name = text(start, end);  // kept: a later stray quote closes a value under this name
            AddAttr(rowFirst, name, s.substr(j + 2, close - (j + 2)));
            start = -1;
            i = close;
            continue;
          }
        }
        i = j - 1;
        continue;
      }
    }
    if (c == QUOTE && !inQuote) {
      inQuote = true;
      continue;
    }
    if (!inQuote) {  // outside quotes after '=': ignored up to the next '"'
      i = FindAny3(s, i + 1, QUOTE, QUOTE, QUOTE) - 1;
      continue;
    }
    if (c == QUOTE && !inCData) {
      AddAttr(rowFirst, name, text(start, end));
      afterEquals = false;
      inQuote = false;
      inCData = false;
      start = -1;
      continue;
    }
    if (c == LT && at(i + 1) == EXCLAMATION && start == -1) {
      if (i + 9 < n && s.compare(i, kCData.size(), kCData) == 0) {
        start = static_cast<long>(i + 9);
        inCData = true;
        i += 8;
      }
      continue;
    }
    if (inCData && c == SQR && at(i + 1) == SQR && at(i + 2) == GT) {
      inCData = false;
      i += 2;
      continue;
    }
    if (start == -1) start = static_cast<long>(i);
    end = static_cast<long>(i);
    if (afterEquals) {
      // The value runs on to the next '"' (in CDATA: to the next ']', which may end the section).
      const char stop = inCData ? SQR : QUOTE;
      const size_t j = FindAny3(s, i + 1, stop, stop, stop);
      end = static_cast<long>(j - 1);
      i = j - 1;
    }
  }
  // Every tag with attribute text gives a row, an empty one when no attribute in it is complete
  // ("<t foo>", or a quoted value cut short by '>'); text of spaces alone gives none.
  if (m_Attrs.size() > rowFirst || s.find_first_not_of(SPACE) != std::string_view::npos) {
    m_RowStart.push_back(static_cast<uint32_t>(rowFirst));
  }
}

// [SECTION] Typed getters

std::optional<std::string_view> SimpleXml::Lookup(int nodeIdx, std::string_view attrName) const {
  if (nodeIdx < 0 || nodeIdx >= GetNodeCount()) {
    engine::Debug::LogError("SimpleXml", "Row index " + std::to_string(nodeIdx) + " out of range (" +
                                             std::to_string(GetNodeCount()) + " rows)");
    return std::nullopt;
  }
  return GetRow(nodeIdx).Find(attrName);
}

int SimpleXml::GetAttrib_Int(int nodeIdx, std::string_view attrName, int defaultValue) const {
  auto v = Lookup(nodeIdx, attrName);
  return v ? ConvertHelper::StringToInt(std::string(*v), defaultValue) : defaultValue;
}

uint32_t SimpleXml::GetAttrib_UInt(int nodeIdx, std::string_view attrName, uint32_t defaultValue) const {
  auto v = Lookup(nodeIdx, attrName);
  return v ? ConvertHelper::StringToUInt(std::string(*v), defaultValue) : defaultValue;
}

float SimpleXml::GetAttrib_Float(int nodeIdx, std::string_view attrName, float defaultValue) const {
  auto v = Lookup(nodeIdx, attrName);
  return v ? ConvertHelper::StringToFloat(std::string(*v), defaultValue) : defaultValue;
}

std::string SimpleXml::GetAttrib_String(int nodeIdx, std::string_view attrName,
                                        const std::string& defaultValue) const {
  auto v = Lookup(nodeIdx, attrName);
  return v ? std::string(*v) : defaultValue;
}

std::optional<std::vector<int>> SimpleXml::GetAttrib_IntArray(int nodeIdx, std::string_view attrName,
                                                              int defaultValue, char separator) const {
  auto v = Lookup(nodeIdx, attrName);
  return ConvertHelper::StringToIntArray(v ? std::string(*v) : std::string(), defaultValue, separator);
}

std::optional<std::vector<float>> SimpleXml::GetAttrib_FloatArray(int nodeIdx, std::string_view attrName,
                                                                  float defaultValue, char separator) const {
  auto v = Lookup(nodeIdx, attrName);
  return ConvertHelper::StringToFloatArray(v ? std::string(*v) : std::string(), defaultValue, separator);
}
