// MatchText: localised texts by key for the match and its pages (the game's text table).
#pragma once

#include <string>
#include <vector>

class MatchText {
 public:
  /// The text of `key`, or the key itself when the table has none.
  static std::string Get(const std::string& key);
  /// The text of `key` with {0}, {1}, ... replaced by `args`.
  static std::string Get(const std::string& key, const std::vector<std::string>& args);
};
