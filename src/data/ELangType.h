// ELangType: the languages of the game's texts. The member name is the language code of the
// text file ("Config/Language/strings_" + code).
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ELangType : int { CHS = 1, ZHT = 2, ENG = 3 };

/// "CHS", "ZHT" or "ENG"; "ENG" for a value outside the enumeration.
const char* LangCode(ELangType lang);
/// The language of a code ("CHS", "ZHT", "ENG"), or nullopt.
std::optional<ELangType> LangFromCode(std::string_view code);
