// CountryAndPlayerName: the country, display name and flag sprite of a bot.
#pragma once

#include <string>

struct CountryAndPlayerName {
  int country = 10;
  std::string playerName = "中文名";
  std::string flagSprite = "flag10";

  CountryAndPlayerName() = default;
  CountryAndPlayerName(int c, std::string n, std::string flag)
      : country(c), playerName(std::move(n)), flagSprite(std::move(flag)) {}
  /// The record a bot gets when the prepared names have run out.
  static CountryAndPlayerName Fallback() { return CountryAndPlayerName(10, "中文名", "flag10"); }
};
