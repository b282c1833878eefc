// SimpleXml: the flat reader every configuration and text table goes through.
//
// One pass over the text turns every tag that carries attributes into one row (attribute name ->
// raw value) in document order. The reader is deliberately small and strict about its own rules,
// which the game's data files are written to:
//   - only a space (32) ends a tag name; a tab or line break after the name joins the following
//     text up to the next space to the name (those attributes are lost);
//   - between attributes only spaces are skipped; a tab or line break becomes part of the next
//     attribute's name;
//   - only double quotes delimit values; a value that must hold '>' or '"' is written as a CDATA
//     section inside the quotes ("<![CDATA[ ... ]]>");
//   - no entity decoding: "&amp;" stays as written; values are never trimmed;
//   - declarations, comments, closing tags, element text and attribute-less tags give no rows.
// Scanning works on the UTF-8 bytes; every character the rules look at is ASCII, so the rows are
// the same as a scan of the text in 16-bit units would give.
//
// A tag whose attribute text holds no complete attribute ("<t foo>", or a quoted value cut short by
// '>') gives an empty row. Choices of ours where the rules leave it open: attribute text of spaces
// alone ("<b   />") gives no row, and a tag that repeats an attribute name keeps the last value.
//
// Rows point into texts owned by the reader; they stay valid for the reader's lifetime. Main
// thread (or any single thread; the reader has no shared state).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SimpleXml {
 public:
  // Character codes the scanner looks at.
  static constexpr char LT = 60;
  static constexpr char GT = 62;
  static constexpr char SPACE = 32;
  static constexpr char QUOTE = 34;
  static constexpr char QUOTE2 = 39;
  static constexpr char SLASH = 47;
  static constexpr char QMARK = 63;
  static constexpr char EQUALS = 61;
  static constexpr char EXCLAMATION = 33;
  static constexpr char DASH = 45;
  static constexpr char SQR = 93;

  using Attr = std::pair<std::string_view, std::string_view>;

  /// One row: a view of the attributes of one tag.
  class Row {
   public:
    Row(const Attr* begin, const Attr* end) : m_Begin(begin), m_End(end) {}
    const Attr* begin() const { return m_Begin; }
    const Attr* end() const { return m_End; }
    size_t size() const { return static_cast<size_t>(m_End - m_Begin); }
    /// The raw value of `name`, or nullopt when the row has no such attribute.
    std::optional<std::string_view> Find(std::string_view name) const;

   private:
    const Attr* m_Begin;
    const Attr* m_End;
  };

  SimpleXml() = default;
  SimpleXml(const SimpleXml&) = delete;
  SimpleXml& operator=(const SimpleXml&) = delete;

  /// Loads the text resource `filePath` (engine Resources) and appends its rows. A missing
  /// resource logs "!!" + path + " is not TextAsset" (when `showError`) and returns false.
  /// `needLoad` is ignored.
  bool Parse(const std::string& filePath, bool needLoad, bool showError = true);
  /// Appends the rows of `text` (the reader keeps its own copy). Always succeeds.
  void ParseText(std::string_view text);
  /// As ParseText, taking over the text without a copy.
  void ParseOwned(std::string text);

  /// Number of rows read so far.
  int GetNodeCount() const { return static_cast<int>(m_RowStart.size()); }
  /// Row `nodeIdx` (0-based; must be below GetNodeCount()).
  Row GetRow(int nodeIdx) const;

  /// Attribute `attrName` of row `nodeIdx`, converted; `defaultValue` when the row has no such
  /// attribute or the text does not convert (the conversion logs). An out-of-range index gives
  /// the default too (logged).
  int GetAttrib_Int(int nodeIdx, std::string_view attrName, int defaultValue) const;
  uint32_t GetAttrib_UInt(int nodeIdx, std::string_view attrName, uint32_t defaultValue) const;
  float GetAttrib_Float(int nodeIdx, std::string_view attrName, float defaultValue) const;
  /// The raw value; an attribute written with an empty value gives "", not the default.
  std::string GetAttrib_String(int nodeIdx, std::string_view attrName, const std::string& defaultValue) const;
  /// The raw value split at `separator`, each piece converted with `defaultValue` as its
  /// fallback; nullopt ("no array") when the attribute is absent or empty.
  std::optional<std::vector<int>> GetAttrib_IntArray(int nodeIdx, std::string_view attrName, int defaultValue,
                                                     char separator = ',') const;
  std::optional<std::vector<float>> GetAttrib_FloatArray(int nodeIdx, std::string_view attrName,
                                                         float defaultValue, char separator = ',') const;

  /// The attribute scan of one tag's attribute text: appends one row (dropped again when it
  /// holds no attribute). `attrText` must stay alive as long as the reader (it points into a
  /// text the reader owns).
  void ParseAttr(std::string_view attrText);

 private:
  std::optional<std::string_view> Lookup(int nodeIdx, std::string_view attrName) const;
  void Scan(std::string_view text);
  /// Reads a tag's attributes from `from` when they have the plain name="value" shape and
  /// returns the position after the tag's end; npos (nothing added) otherwise.
  size_t ScanPlainAttrs(std::string_view s, size_t from);
  void AddAttr(size_t rowFirst, std::string_view name, std::string_view value);

  std::vector<std::unique_ptr<std::string>> m_Texts;  ///< every text parsed, kept for the views
  std::vector<Attr> m_Attrs;                          ///< all rows' attributes, row after row
  std::vector<uint32_t> m_RowStart;                   ///< first attribute of each row in m_Attrs
};
