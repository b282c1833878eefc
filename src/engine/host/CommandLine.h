// CommandLine: the options a program accepts, parsing, and the --help text.
//
// Options are "--name" flags or "--name VALUE" (also "--name=VALUE"); an option may have a
// one-letter form ("-h"). An option may repeat when declared repeatable (--set). Unknown
// options, a missing value and positional arguments are errors with a one-line message; the
// host exits with code 2 on them. The same table writes the --help text and the manual page.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
 public:
  struct Option {
    std::string name;       // without the leading "--"
    std::string valueName;  // empty for a flag
    std::string help;
    bool repeatable = false;
    char shortName = 0;     // "-x" form, 0 for none (flags only)
  };

  void Add(Option option);
  /// False with `error` set on a bad command line.
  bool Parse(const std::vector<std::string>& args, std::string& error);

  bool Has(const std::string& name) const { return m_Values.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
  std::vector<std::string> Values(const std::string& name) const;
  /// The value as a whole number in [min, max]; false with `error` when it is not one.
  bool IntValue(const std::string& name, int64_t min, int64_t max, int64_t& out, std::string& error) const;

  const std::vector<Option>& options() const { return m_Options; }
  /// "  -x, --name VALUE   help" lines in the order the options were added.
  std::string OptionsHelp() const;
  /// The same options as troff ".TP" paragraphs for a manual page.
  std::string OptionsManPage() const;

 private:
  const Option* Find(const std::string& name) const;
  const Option* FindShort(char c) const;
  std::vector<Option> m_Options;
  std::map<std::string, std::vector<std::string>> m_Values;
};

/// Text escaped for troff: backslashes, leading dots and quotes, hyphens in option names.
std::string TroffEscape(const std::string& text);

}  // namespace engine
