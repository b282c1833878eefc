/*
 * Keeps a table of options and turns an argument list into values stored under the long option
 * names. Add fills the table, Parse checks arguments against it, and the value lookups read only
 * what the last Parse stored, so they find nothing before it runs. When Parse fails, the values
 * read up to that point remain. The help text and the manual page are written from the same table.
 */
#include "engine/host/CommandLine.h"

#include <charconv>

namespace engine {

void CommandLine::Add(Option option) { m_Options.push_back(std::move(option)); }

// The pointer leads into m_Options, so a later Add may invalidate it. If a name was added twice,
// the first entry wins.
const CommandLine::Option* CommandLine::Find(const std::string& name) const {
  for (auto& o : m_Options) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

const CommandLine::Option* CommandLine::FindShort(char c) const {
  for (auto& o : m_Options) {
    if (o.shortName != 0 && o.shortName == c) return &o;
  }
  return nullptr;
}

bool CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
  m_Values.clear();
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // Only a dash and one letter count as a short form, rewritten to the long name so the code
    // below handles one spelling; "-hv" falls through to the unexpected argument error.
    if (a.size() == 2 && a[0] == '-' && a[1] != '-') {
      const Option* o = FindShort(a[1]);
      if (!o) {
        error = "unknown option '" + a + "' (see --help)";
        return false;
      }
      a = "--" + o->name;
    }
    // A bare "--" is refused as well; it does not end the options.
    if (a.rfind("--", 0) != 0 || a.size() == 2) {
      error = "unexpected argument '" + a + "' (see --help)";
      return false;
    }
    std::string name = a.substr(2);
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only, so "--set=NAME=VALUE" gives the name "set" and the value
    // "NAME=VALUE".
    if (size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    const Option* o = Find(name);
    if (!o) {
      error = "unknown option '--" + name + "' (see --help)";
      return false;
    }
    std::string value;
    if (!o->valueName.empty()) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Takes the next argument whatever it looks like, so a value may start with a dash; the
        // increment keeps the loop from reading it again as an option.
        value = args[++i];
      } else {
        error = "option '--" + name + "' needs a value " + o->valueName;
        return false;
      }
    } else if (inlineValue) {
      error = "option '--" + name + "' takes no value";
      return false;
    }
    // A flag stores an empty string here, which is what makes Has true and lets a second use be
    // noticed.
    auto& slot = m_Values[name];
    if (!slot.empty() && !o->repeatable) {
      error = "option '--" + name + "' given twice";
      return false;
    }
    slot.push_back(value);
  }
  return true;
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
  auto it = m_Values.find(name);
  if (it == m_Values.end() || it->second.empty()) return std::nullopt;
  // For a repeatable option the last one given counts; Values returns them all in order.
  return it->second.back();
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
  auto it = m_Values.find(name);
  return it == m_Values.end() ? std::vector<std::string>{} : it->second;
}

// An option that was not given also returns false but leaves `error` untouched, so callers test
// Has first. `out` is written only on success.
bool CommandLine::IntValue(const std::string& name, int64_t min, int64_t max, int64_t& out,
                           std::string& error) const {
  auto v = Value(name);
  if (!v) return false;
  int64_t n = 0;
  auto r = std::from_chars(v->data(), v->data() + v->size(), n);
  // The pointer check refuses trailing text such as "12x"; ec covers empty and overflowing input.
  if (r.ec != std::errc() || r.ptr != v->data() + v->size() || n < min || n > max) {
    error = "option '--" + name + "' needs a whole number from " + std::to_string(min) + " to " +
            std::to_string(max) + ", got '" + *v + "'";
    return false;
  }
  out = n;
  return true;
}

std::string CommandLine::OptionsHelp() const {
  std::string out;
  for (auto& o : m_Options) {
    std::string left = std::string(o.shortName ? "  -" + std::string(1, o.shortName) + ", " : "      ") + "--" +
                       o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // Help texts start at column 28; a longer left part gets two spaces instead of being cut.
    if (left.size() < 28) left.resize(28, ' ');
    else left += "  ";
    out += left + o.help + "\n";
  }
  return out;
}

std::string CommandLine::OptionsManPage() const {
  std::string out;
  for (auto& o : m_Options) {
    out += ".TP\n";
    if (o.shortName) out += "\\fB\\-" + std::string(1, o.shortName) + "\\fR, ";
    // Only the name is escaped; passing the font codes through TroffEscape would print their
    // backslashes as text.
    out += "\\fB" + TroffEscape("--" + o.name) + "\\fR";
    if (!o.valueName.empty()) out += " \\fI" + TroffEscape(o.valueName) + "\\fR";
    out += "\n" + TroffEscape(o.help) + "\n";
  }
  return out;
}

std::string TroffEscape(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // troff reads a line starting with a dot or quote as a request; the zero-width "\&" in front
    // makes it plain text, so ".a" becomes "\&.a".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
  }
  return out;
}

}  // namespace engine
