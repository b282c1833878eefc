/*
 * Checks the game's config tables and language files, writes a line for each finding and turns the
 * result into 0 or 1. Each table is read twice, by the game's flat reader and by a stricter
 * scanner here; comparing the two shows rows that the game would drop or misread and gives
 * findings their line numbers. The table checks then work on the flat rows, that is, on what the
 * game sees. Character names gathered on the way become required text keys, so the characters are
 * checked before the texts. Findings go through one Report, which keeps the counts.
 */
#include "app/AssetValidator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/CharacterConfigMgr.h"
#include "data/PlayerCountryAndNameConfigMgr.h"
#include "data/PropConfigMgr.h"
#include "data/SimpleXml.h"
#include "data/StageConfigMgr.h"
#include "engine/assets/Resources.h"
#include "util/ConvertHelper.h"
#include "util/Format.h"

namespace {

// [SECTION] What the code relies on

/// Text keys the game's code looks up by name (character names come from the character table).
const char* const kCodeTextKeys[] = {
    "default_player_name",     "not_enough_coin",  "get_character_watch_video_tip", "get_character_win_games_tip",
    "rewarded_video_cantplay", "rewarded_video_cantplay_for_role", "tip_lose", "tip_killby", "tip_win",
    "rate_thanks",             "UIPUpgrade.forceupgradetip", "UIPUpgrade.upgradetip",
    "UIPLoading.loading",      "UIPLoading.failed", "UIPLoading.failed_all", "UIPLoading.another_stage",
    "UIPGame.bot_joined",      "UIPGame.stage_shrink", "UIPGame.buff_speed_up", "UIPGame.buff_slow_down",
    "UIPGame.buff_spring",     "UIPTips.props",
};
// Each entry is the ending of a strings_ file. The order matters: the first language that has a
// text sets the placeholders the others are compared with.
const char* const kLanguages[] = {"CHS", "ZHT", "ENG"};
constexpr int kStageStates = 13;  // GSGameStage1 ... GSGameStage13

enum class AttrKind { Int, Float, String, IntList };
// A required attribute must be present and hold more than white space. An attribute without a rule
// is reported as unknown, so a new column in a table needs an entry in its rule.
struct AttrRule {
  const char* name;
  AttrKind kind;
  bool required;
};
struct TableRule {
  const char* path;
  std::vector<AttrRule> attrs;
};

const TableRule kCharacterRule{CharacterConfigMgr::CONFIG_PATH,
                               {{"id", AttrKind::Int, true},
                                {"name", AttrKind::String, true},
                                {"coin", AttrKind::Int, false},
                                {"win_count", AttrKind::Int, false},
                                {"watch_video_count", AttrKind::Int, false},
                                {"prefab", AttrKind::String, true},
                                {"default", AttrKind::Int, false}}};
const TableRule kPropRule{PropConfigMgr::CONFIG_PATH,
                          {{"id", AttrKind::Int, true},
                           {"name", AttrKind::String, false},
                           {"type", AttrKind::Int, true},
                           {"coin", AttrKind::Int, false},
                           {"prefab", AttrKind::String, true},
                           {"radius", AttrKind::Float, false},
                           {"power", AttrKind::Float, false},
                           {"duration", AttrKind::Float, false}}};
const TableRule kStageRule{StageConfigMgr::CONFIG_PATH,
                           {{"id", AttrKind::Int, true},
                            {"name", AttrKind::String, false},
                            {"scene", AttrKind::String, true},
                            {"game_state", AttrKind::String, true},
                            {"background_music", AttrKind::String, true}}};
const TableRule kCountryRule{PlayerCountryAndNameConfigMgr::COUNTRY_CONFIG_PATH,
                             {{"id", AttrKind::Int, true},
                              {"flag", AttrKind::String, true},
                              {"name_use_lang", AttrKind::IntList, true}}};
const TableRule kNameRule{PlayerCountryAndNameConfigMgr::NAME_CONFIG_PATH,
                          {{"lang", AttrKind::Int, true}, {"name", AttrKind::String, true}}};
// The path is empty because one rule serves all the language files; CheckTexts passes the real
// path to LoadTable.
const TableRule kStringRule{"", {{"string_id", AttrKind::String, true}, {"string_value", AttrKind::String, true}}};

// Returns a view into the argument, so the caller must keep that text alive or copy the result at
// once. Text of nothing but white space gives an empty view.
std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n\v\f";
  const size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// [SECTION] Quiet number checks: the game's own conversions (ConvertHelper) without their log
// lines; the checker only asks whether a value reads.

std::optional<long long> QuietInt(std::string_view s) {
  if (auto v = ConvertHelper::TryStringToInt(s)) return *v;
  return std::nullopt;
}

/// A finite real number (the game reads "NaN" and "Infinity" too, but no table means them).
std::optional<double> QuietFloat(std::string_view s) {
  auto v = ConvertHelper::TryStringToDouble(s);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

/// Whole numbers split at ",", each one read as the game reads a single number.
std::optional<std::vector<int>> QuietIntList(std::string_view s) {
  auto pieces = ConvertHelper::StringToStringArray(s);
  if (!pieces) return std::nullopt;
  std::vector<int> out;
  for (const std::string& piece : *pieces) {
    auto v = ConvertHelper::TryStringToInt(piece);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

// [SECTION] Strict reading of a table file, to see what the flat reader gets wrong

using Attrs = std::vector<std::pair<std::string, std::string>>;
// The line is that of the tag's opening "<", also when its attributes run over several lines.
struct StrictRow {
  int line = 0;
  Attrs attrs;
  std::vector<std::string> repeated;  ///< attribute names given twice
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

/// Reads every tag with attributes the way a conforming XML reader would (any white space
/// separates, either quote delimits, CDATA inside a value).
std::vector<StrictRow> StrictRows(std::string_view s) {
  std::vector<StrictRow> rows;
  size_t i = 0;
  const size_t n = s.size();
  int line = 1;
  // Every move of i goes through here, which keeps the line count right. The target must not lie
  // before i; one past the end is cut back to n, so callers may add a marker's length without
  // checking.
  auto advanceTo = [&](size_t to) {
    to = std::min(to, n);
    line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
    i = to;
  };
  // A marker that is not found moves to the end of the text, so an unclosed comment or tag ends
  // the scan instead of looping.
  auto skipPast = [&](std::string_view marker) {
    const size_t at = s.find(marker, i);
    advanceTo(at == std::string_view::npos ? n : at + marker.size());
  };
  while (i < n) {
    const size_t lt = s.find('<', i);
    if (lt == std::string_view::npos) break;
    advanceTo(lt);
    const std::string_view rest = s.substr(i);
    if (rest.starts_with("<?")) { skipPast("?>"); continue; }
    if (rest.starts_with("<!--")) { skipPast("-->"); continue; }
    if (rest.starts_with("<![CDATA[")) { skipPast("]]>"); continue; }
    // Has to come after the comment and CDATA tests, since "<!" matches those too and would stop
    // at the first ">" inside them.
    if (rest.starts_with("<!") || rest.starts_with("</")) { skipPast(">"); continue; }
    StrictRow row;
    row.line = line;
    advanceTo(i + 1);
    while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>') advanceTo(i + 1);
    while (i < n) {
      while (i < n && IsSpace(s[i])) advanceTo(i + 1);
      if (i >= n || s[i] == '>' || s[i] == '/') break;
      const size_t nameStart = i;
      while (i < n && !IsSpace(s[i]) && s[i] != '=' && s[i] != '/' && s[i] != '>') advanceTo(i + 1);
      std::string name(s.substr(nameStart, i - nameStart));
      while (i < n && IsSpace(s[i])) advanceTo(i + 1);
      // A name without "=" ends the reading of this tag; the attributes found before it are kept.
      if (i >= n || s[i] != '=') break;
      advanceTo(i + 1);
      while (i < n && IsSpace(s[i])) advanceTo(i + 1);
      if (i >= n || (s[i] != '"' && s[i] != '\'')) break;
      const char q = s[i];
      advanceTo(i + 1);
      std::string value;
      // Quotes inside the CDATA part do not end the value, and text between its end and the
      // closing quote is appended. For example, "<![CDATA[a"b]]>c" gives a"bc. The 9 is the length
      // of the opening marker, the 3 below that of "]]>".
      if (s.substr(i).starts_with("<![CDATA[")) {
        const size_t end = s.find("]]>", i + 9);
        const size_t stop = end == std::string_view::npos ? n : end;
        value.assign(s.substr(i + 9, stop - (i + 9)));
        advanceTo(stop + 3);
      }
      const size_t close = s.find(q, i);
      const size_t stop = close == std::string_view::npos ? n : close;
      value += std::string(s.substr(i, stop - i));
      advanceTo(stop + 1);
      bool seen = false;
      // A repeated name takes the later value and keeps its first position, so names in attrs stay
      // unique. The repeat is noted apart, for LoadTable to report.
      for (auto& a : row.attrs) {
        if (a.first == name) {
          a.second = value;
          seen = true;
        }
      }
      if (seen) {
        row.repeated.push_back(name);
      } else {
        row.attrs.emplace_back(std::move(name), std::move(value));
      }
    }
    // Also recovers from a tag that was left half read: the scan goes on behind the next ">".
    skipPast(">");
    // Tags without attributes, such as a plain element wrapped around the rows, are not table
    // rows.
    if (!row.attrs.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

Attrs FlatAttrs(const SimpleXml::Row& row) {
  Attrs out;
  for (const auto& [k, v] : row) out.emplace_back(std::string(k), std::string(v));
  return out;
}

// Takes copies because it sorts them: the order of attributes in a tag has no meaning and must not
// count as a difference.
bool SameAttrs(Attrs a, Attrs b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Tabs and line breaks in names are written as visible escapes. A reader that splits at spaces
// alone can leave them stuck to a name, and the message would otherwise hide the very cause it
// reports.
std::string Show(const Attrs& attrs) {
  std::string out = "{";
  for (size_t i = 0; i < attrs.size(); ++i) {
    if (i) out += ", ";
    std::string name;
    for (char c : attrs[i].first) {
      if (c == '\t') name += "\\t";
      else if (c == '\n') name += "\\n";
      else if (c == '\r') name += "\\r";
      else name.push_back(c);
    }
    out += name + "=\"" + attrs[i].second + "\"";
  }
  return out + "}";
}

// [SECTION] The report

class Report {
 public:
  // Keeps references to the stream and the options, so both must outlive the report.
  Report(std::ostream& out, const ValidateOptions& options) : m_Out(out), m_Options(options) {}
  void Problem(const std::string& where, const std::string& what) {
    ++m_Problems;
    m_Out << where << ": " << what << "\n";
  }
  // An absent asset counts as a problem if the options require it; otherwise it is listed and
  // counted apart, and does not change the result of the run.
  void MissingLater(const std::string& where, const std::string& what) {
    if (m_Options.requireLaterAssets) {
      Problem(where, "missing " + what);
      return;
    }
    ++m_Later;
    m_Out << where << ": missing (later issue): " << what << "\n";
  }
  int problems() const { return m_Problems; }
  int later() const { return m_Later; }

 private:
  std::ostream& m_Out;
  const ValidateOptions& m_Options;
  int m_Problems = 0;
  int m_Later = 0;
};

/// One table file as the game reads it, checked row by row against the strict reading.
struct LoadedTable {
  std::string path;
  bool loaded = false;
  SimpleXml xml;
  std::vector<int> rowLine;  ///< line of each flat row (0 when unknown)
};

// Gives "path:line", or the path alone when the row is out of range or its line is unknown.
std::string Where(const LoadedTable& t, int row) {
  const int line = row >= 0 && row < static_cast<int>(t.rowLine.size()) ? t.rowLine[static_cast<size_t>(row)] : 0;
  return t.path + (line > 0 ? ":" + std::to_string(line) : "");
}

// Fills the table in three steps: parse with the game's reader, align its rows with the strict
// rows to find line numbers and reading differences, then check attributes against the rule.
// Values that do not read are reported here, which lets the later checks fall back to defaults
// without repeating the message.
void LoadTable(engine::Resources& resources, const TableRule& rule, const std::string& path, LoadedTable& table,
               Report& report) {
  table.path = path;
  std::optional<std::string> text;
  if (resources.Exists(path, engine::AssetKind::Text)) text = resources.LoadText(path, engine::AssetKind::Text);
  if (!text) {
    report.Problem(path, "file missing");
    // The table stays without rows and with loaded false, so later loops over it do nothing.
    // Checks on a table as a whole test loaded first, to avoid follow-up messages about a missing
    // file.
    return;
  }
  table.loaded = true;
  table.xml.ParseText(*text);
  if (table.xml.GetNodeCount() == 0) report.Problem(path, "no rows: the file is empty or not a table");

  // Align the reader's rows with the strict reading.
  const std::vector<StrictRow> strict = StrictRows(*text);
  const int flatCount = table.xml.GetNodeCount();
  table.rowLine.assign(static_cast<size_t>(flatCount), 0);
  size_t si = 0;
  int fi = 0;
  // Walks both lists side by side. With strict rows A, B, C and flat rows A, C, the A rows match;
  // B differs from C but the next strict row equals it, so B is reported as dropped; then the C
  // rows match.
  while (si < strict.size()) {
    const StrictRow& sr = strict[si];
    const std::string where = path + ":" + std::to_string(sr.line);
    for (const auto& name : sr.repeated) report.Problem(where, "attribute " + name + " given twice");
    if (fi < flatCount && SameAttrs(sr.attrs, FlatAttrs(table.xml.GetRow(fi)))) {
      table.rowLine[static_cast<size_t>(fi)] = sr.line;
      ++si;
      ++fi;
      continue;
    }
    // Looks one strict row ahead. The flat index stays where it is, so the flat row is matched
    // with that next strict row on the following pass.
    if (fi < flatCount && si + 1 < strict.size() && SameAttrs(strict[si + 1].attrs, FlatAttrs(table.xml.GetRow(fi)))) {
      report.Problem(where, "the reader drops this row " + Show(sr.attrs) +
                                " (attributes must be on one line, separated by spaces, values in double quotes)");
      ++si;
      continue;
    }
    // Neither this strict row nor the next one fits, so the two are taken as the same row read
    // differently. The flat row still gets the line, which later messages about it need.
    if (fi < flatCount) {
      table.rowLine[static_cast<size_t>(fi)] = sr.line;
      report.Problem(where, "the reader reads " + Show(FlatAttrs(table.xml.GetRow(fi))) + " instead of " +
                                Show(sr.attrs) + " (only spaces may separate the name and attributes)");
      ++si;
      ++fi;
      continue;
    }
    // The flat rows are used up, so whatever the strict reading still holds was not seen by the
    // game's reader.
    report.Problem(where, "the reader drops this row " + Show(sr.attrs));
    ++si;
  }
  // Flat rows left over have no strict partner. Their line stays 0 and messages about them name
  // just the file.
  for (; fi < flatCount; ++fi) {
    report.Problem(path, "the reader finds a row the file does not hold as written: " +
                             Show(FlatAttrs(table.xml.GetRow(fi))));
  }

  // Attributes and values.
  for (int r = 0; r < flatCount; ++r) {
    const SimpleXml::Row row = table.xml.GetRow(r);
    for (const auto& attr : row) {
      const std::string_view name = attr.first;
      const std::string_view value = attr.second;
      const auto it = std::find_if(rule.attrs.begin(), rule.attrs.end(), [&](const AttrRule& a) { return name == a.name; });
      if (it == rule.attrs.end()) {
        report.Problem(Where(table, r), "unknown attribute \"" + std::string(name) + "\"");
        continue;
      }
      const bool ok = it->kind == AttrKind::Int       ? QuietInt(value).has_value()
                      : it->kind == AttrKind::Float   ? QuietFloat(value).has_value()
                      : it->kind == AttrKind::IntList ? QuietIntList(value).has_value()
                                                      : true;
      if (!ok) report.Problem(Where(table, r), std::string(name) + "=\"" + std::string(value) + "\" is not a number");
    }
    for (const AttrRule& a : rule.attrs) {
      if (!a.required) continue;
      auto v = row.Find(a.name);
      // A blank value counts as absent, so name=" " is reported like a row without a name.
      if (!v || Trim(*v).empty()) report.Problem(Where(table, r), std::string("no ") + a.name);
    }
  }
}

// The default covers both an absent attribute and one that does not read as a number. With the
// usual 0, a row without an id fails the "above 0" test in IdRows.
int IntOf(const SimpleXml::Row& row, const char* name, int def = 0) {
  auto v = row.Find(name);
  if (!v) return def;
  auto n = QuietInt(*v);
  return n ? static_cast<int>(*n) : def;
}
// Absent or unreadable values give 0, which then fails the checks that ask for a value above 0.
double FloatOf(const SimpleXml::Row& row, const char* name) {
  auto v = row.Find(name);
  if (!v) return 0;
  return QuietFloat(*v).value_or(0);
}
std::string StringOf(const SimpleXml::Row& row, const char* name) {
  auto v = row.Find(name);
  return v ? std::string(*v) : std::string();
}

/// Rows with a usable id (> 0), the first row of each id; duplicates and bad ids reported.
std::vector<int> IdRows(const LoadedTable& t, const char* idName, Report& report) {
  std::vector<int> rows;
  std::map<int, int> firstRow;
  for (int r = 0; r < t.xml.GetNodeCount(); ++r) {
    const int id = IntOf(t.xml.GetRow(r), idName);
    if (id <= 0) {
      report.Problem(Where(t, r), std::string(idName) + " must be a number above 0; the game skips this row");
      continue;
    }
    // On a duplicate, emplace leaves the stored entry alone, so the iterator still points at the
    // first row and the message can name its line.
    auto [it, fresh] = firstRow.emplace(id, r);
    if (!fresh) {
      report.Problem(Where(t, r), "duplicate " + std::string(idName) + " " + std::to_string(id) + " (first at " +
                                      Where(t, it->second) + "); the later row overwrites it");
      continue;
    }
    rows.push_back(r);
  }
  return rows;
}

// [SECTION] Tables

void CheckCharacters(engine::Resources& res, const LoadedTable& t, Report& report, std::set<std::string>& textKeys) {
  int defaults = 0;
  for (int r : IdRows(t, "id", report)) {
    const SimpleXml::Row row = t.xml.GetRow(r);
    const int coin = IntOf(row, "coin"), wins = IntOf(row, "win_count"), videos = IntOf(row, "watch_video_count");
    const bool isDefault = IntOf(row, "default") != 0;
    // Counted over the rows IdRows returns, so a default mark on a row with a bad or repeated id
    // does not count.
    defaults += isDefault ? 1 : 0;
    if (coin < 0 || wins < 0 || videos < 0) report.Problem(Where(t, r), "coin, win_count and watch_video_count can not be negative");
    // One way to unlock is enough: coin 0 with win_count 5 passes, while zeros in all three are
    // accepted for a default character alone.
    if (!isDefault && coin <= 0 && wins <= 0 && videos <= 0) report.Problem(Where(t, r), "character can never be unlocked");
    const std::string name = StringOf(row, "name");
    if (!name.empty()) textKeys.insert(name);
    const std::string prefab = StringOf(row, "prefab");
    if (!prefab.empty() && !res.Exists(prefab, engine::AssetKind::Template)) {
      report.MissingLater(Where(t, r), "character template " + prefab);
    }
  }
  if (t.loaded && defaults != 1) {
    report.Problem(t.path, std::to_string(defaults) + " rows are marked default=\"1\"; exactly one must be");
  }
}

void CheckProps(engine::Resources& res, const LoadedTable& t, Report& report) {
  std::set<int> types;
  for (int r : IdRows(t, "id", report)) {
    const SimpleXml::Row row = t.xml.GetRow(r);
    // The default is -1 because 0 is a real prop type. A row without a type must reach the default
    // branch below and not pass as a ground prop.
    const int type = IntOf(row, "type", -1);
    const double radius = FloatOf(row, "radius"), power = FloatOf(row, "power"), duration = FloatOf(row, "duration");
    // Added before the values are checked, so a prop with a bad radius or power still counts as
    // present in the test for missing types. Types outside 0 to 4 do no harm in the set, as that
    // test does not ask for them.
    types.insert(type);
    switch (static_cast<EPropType>(type)) {
      case EPropType::Normal:
        if (IntOf(row, "coin") <= 0) report.Problem(Where(t, r), "a ground prop needs a coin value above 0");
        break;
      case EPropType::Bomb:
        if (radius <= 0 || power <= 0) report.Problem(Where(t, r), "a bomb needs radius and power above 0");
        break;
      case EPropType::SpeedUp:
      case EPropType::SlowDown:
      case EPropType::Spring:
        if (power <= 0 || duration <= 0) report.Problem(Where(t, r), "a buff prop needs power and duration above 0");
        // A power of 0.4 passes and 1.0 is reported. The upper limit holds for slow-downs, not for
        // the other two buffs that share this branch.
        if (static_cast<EPropType>(type) == EPropType::SlowDown && power >= 1)
          report.Problem(Where(t, r), "a slow-down power of 1 or more stops or reverses the ball");
        break;
      default:
        report.Problem(Where(t, r), "type " + std::to_string(type) + " is not a prop type (0 to 4)");
        // Goes on with the next row of the loop, so the template of a prop with an unknown type is
        // not looked up.
        continue;
    }
    const std::string prefab = StringOf(row, "prefab");
    if (!prefab.empty() && !res.Exists("Props/" + prefab, engine::AssetKind::Template)) {
      report.MissingLater(Where(t, r), "prop template Props/" + prefab);
    }
  }
  if (t.loaded) {
    for (int type = 0; type <= 4; ++type) {
      if (!types.count(type)) report.Problem(t.path, "no prop of type " + std::to_string(type));
    }
  }
}

void CheckStages(engine::Resources& res, const LoadedTable& t, Report& report) {
  std::set<int> ids;
  for (int r : IdRows(t, "id", report)) {
    const SimpleXml::Row row = t.xml.GetRow(r);
    ids.insert(IntOf(row, "id"));
    const std::string state = StringOf(row, "game_state");
    bool stateOk = false;
    // Compares whole names, including upper and lower case, so "GSGameStage14" and "gsgamestage1"
    // both fail.
    for (int k = 1; k <= kStageStates; ++k) stateOk = stateOk || state == "GSGameStage" + std::to_string(k);
    if (!stateOk) report.Problem(Where(t, r), "game_state \"" + state + "\" is not one of GSGameStage1 ... GSGameStage13");
    const std::string scene = StringOf(row, "scene");
    if (!scene.empty() && !res.Exists(scene, engine::AssetKind::Scene)) report.MissingLater(Where(t, r), "stage scene " + scene);
    const std::string music = StringOf(row, "background_music");
    if (!music.empty() && !res.Exists("Audio/Music/" + music, engine::AssetKind::AudioClip)) {
      report.MissingLater(Where(t, r), "stage music Audio/Music/" + music);
    }
  }
  if (!t.loaded) return;
  if (!ids.count(1)) report.Problem(t.path, "no stage 1 (new players start there)");
  // The last element of an empty set must not be read, hence the test. With stages 1, 2 and 4 the
  // loop runs from 1 to 3 and reports 3.
  if (!ids.empty()) {
    for (int id = 1; id < *ids.rbegin(); ++id) {
      if (!ids.count(id)) report.Problem(t.path, "no stage " + std::to_string(id) + "; stages after it are never reached");
    }
  }
}

// Reads the names first, because the countries are checked against the languages that turned out
// to have names.
void CheckCountriesAndNames(engine::Resources& res, const LoadedTable& countries, const LoadedTable& names, Report& report) {
  std::map<int, int> namesPerLang;
  // The key holds the language as well, so the same name may appear in two languages.
  std::map<std::pair<int, std::string>, int> seenName;
  for (int r = 0; r < names.xml.GetNodeCount(); ++r) {
    const SimpleXml::Row row = names.xml.GetRow(r);
    const int lang = IntOf(row, "lang");
    if (lang <= 0) {
      report.Problem(Where(names, r), "lang must be a number above 0; the game skips this row");
      continue;
    }
    const std::string name(Trim(StringOf(row, "name")));
    // LoadTable has reported the blank name already. Skipping it also keeps a language with
    // nothing but blank names from counting as filled.
    if (name.empty()) continue;
    auto [it, fresh] = seenName.emplace(std::make_pair(lang, name), r);
    if (!fresh) report.Problem(Where(names, r), "bot name \"" + name + "\" repeated (first at " + Where(names, it->second) + ")");
    ++namesPerLang[lang];
  }
  std::set<std::string> sprites;
  // The flag column holds a bare name, so sprites are compared by the last part of their path:
  // "A/B/cn" is entered as "cn". A flag is therefore found whatever folder it lies in.
  for (const std::string& s : res.List(engine::AssetKind::Sprite)) {
    const size_t slash = s.rfind('/');
    sprites.insert(slash == std::string::npos ? s : s.substr(slash + 1));
  }
  for (int r : IdRows(countries, "id", report)) {
    const SimpleXml::Row row = countries.xml.GetRow(r);
    const std::string flag = StringOf(row, "flag");
    if (!flag.empty() && !sprites.count(flag)) report.MissingLater(Where(countries, r), "flag sprite " + flag);
    // A list that does not read was reported by LoadTable and is passed over here.
    if (auto langs = QuietIntList(StringOf(row, "name_use_lang"))) {
      for (int lang : *langs) {
        if (!namesPerLang.count(lang)) {
          report.Problem(Where(countries, r), "name language " + std::to_string(lang) + " has no names in " + names.path);
        }
      }
    }
  }
}

// [SECTION] Texts

std::set<int> Placeholders(const std::string& text) {
  std::set<int> out;
  // Finds {0} as well as forms with a width or format, such as {1,5} and {2:00}. The numbers go
  // into a set, so a translation may repeat or reorder its placeholders.
  static const std::regex re(R"(\{(\d+)[,:}])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
    out.insert(std::stoi((*it)[1].str()));
  }
  return out;
}

// Works in two passes. The first loads each language and checks its texts one by one; the second
// compares the languages key by key, which needs all of them loaded.
void CheckTexts(engine::Resources& res, const std::set<std::string>& extraKeys, Report& report) {
  std::map<std::string, std::map<std::string, std::string>> byLang;  // lang -> key -> raw text
  std::map<std::string, std::string> pathOf;
  for (const char* lang : kLanguages) {
    const std::string path = std::string("Config/Language/strings_") + lang;
    pathOf[lang] = path;
    LoadedTable t;
    LoadTable(res, kStringRule, path, t, report);
    auto& dict = byLang[lang];
    std::map<std::string, int> firstRow;
    for (int r = 0; r < t.xml.GetNodeCount(); ++r) {
      const SimpleXml::Row row = t.xml.GetRow(r);
      const std::string key = StringOf(row, "string_id");
      if (key.empty()) continue;
      auto [it, fresh] = firstRow.emplace(key, r);
      if (!fresh) {
        report.Problem(Where(t, r), "duplicate string_id " + key + " (first at " + Where(t, it->second) + "); the first row wins");
        continue;
      }
      const std::string value = StringOf(row, "string_value");
      // Stored before decoding, so a text with a broken escape is reported for that and not as
      // missing too. Repeated keys were skipped above, so the first row's text stays.
      dict[key] = value;
      std::string error;
      const std::optional<std::string> decoded = TryRegexUnescape(value, &error);
      if (!decoded) {
        report.Problem(Where(t, r), key + ": escape does not decode: " + error);
        continue;
      }
      // Sample values for the indexes 0 to 9. They stand for the real arguments, which are not
      // known here; the formatted result is thrown away and just the success counts.
      const FormatArg args[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
      if (!TryFormatComposite(*decoded, args, &error)) report.Problem(Where(t, r), key + ": not a valid format text: " + error);
    }
  }
  std::set<std::string> required(std::begin(kCodeTextKeys), std::end(kCodeTextKeys));
  required.insert(extraKeys.begin(), extraKeys.end());
  // Starts from the required keys and adds those found in any language. A key that a single file
  // holds is thus reported as missing from the other two.
  std::set<std::string> all = required;
  for (const auto& [lang, dict] : byLang) {
    for (const auto& [key, value] : dict) all.insert(key);
  }
  for (const std::string& key : all) {
    std::optional<std::set<int>> first;
    std::string firstLang;
    for (const char* lang : kLanguages) {
      auto it = byLang[lang].find(key);
      // An empty text counts as missing. If a whole file failed to load, its dictionary is empty
      // and each key is reported for it.
      if (it == byLang[lang].end() || it->second.empty()) {
        report.Problem(pathOf[lang], "text " + key + (required.count(key) ? " (used by the game)" : "") + " is missing");
        continue;
      }
      // Falls back to the raw text when the escapes do not decode, so the placeholders can still
      // be compared.
      const std::set<int> ph = Placeholders(TryRegexUnescape(it->second).value_or(it->second));
      // The first language that has the text becomes the reference. If CHS holds {0} and {1} but
      // ENG just {0}, the message goes to ENG; if CHS lacks the text, ZHT is the reference.
      if (!first) {
        first = ph;
        firstLang = lang;
      } else if (ph != *first) {
        report.Problem(pathOf[lang], "text " + key + " has other {n} placeholders than in " + firstLang);
      }
    }
  }
}

}  // namespace

int ValidateAssets(engine::Resources& resources, std::ostream& out) { return ValidateAssets(resources, out, {}); }

// Returns 0 when no problem was counted and 1 otherwise. Absent later assets affect this result if
// requireLaterAssets is set.
int ValidateAssets(engine::Resources& resources, std::ostream& out, const ValidateOptions& options) {
  Report report(out, options);
  LoadedTable characters, props, stages, countries, names;
  LoadTable(resources, kCharacterRule, kCharacterRule.path, characters, report);
  LoadTable(resources, kPropRule, kPropRule.path, props, report);
  LoadTable(resources, kStageRule, kStageRule.path, stages, report);
  LoadTable(resources, kCountryRule, kCountryRule.path, countries, report);
  LoadTable(resources, kNameRule, kNameRule.path, names, report);

  std::set<std::string> characterNameKeys;
  // Must run before CheckTexts, which takes the collected name keys as required texts.
  CheckCharacters(resources, characters, report, characterNameKeys);
  CheckProps(resources, props, report);
  CheckStages(resources, stages, report);
  CheckCountriesAndNames(resources, countries, names, report);
  CheckTexts(resources, characterNameKeys, report);

  out << "validate-assets: " << report.problems() << " problem(s)";
  // With requireLaterAssets set, absent assets are already among the problems and the separate
  // count stays 0, so it is left out.
  if (!options.requireLaterAssets) {
    out << ", " << report.later() << " asset(s) of later issues missing (listed, not counted as problems)";
  }
  out << "\n";
  return report.problems() == 0 ? 0 : 1;
}
