/*
 * Converts between languages and their text codes; codes match exactly, so "eng" in lower case
 * gives nullopt.
 */
#include "data/ELangType.h"

const char* LangCode(ELangType lang) {
  switch (lang) {
    case ELangType::CHS: return "CHS";
    case ELangType::ZHT: return "ZHT";
    case ELangType::ENG: return "ENG";
  }
  return "ENG";
}

std::optional<ELangType> LangFromCode(std::string_view code) {
  if (code == "CHS") return ELangType::CHS;
  if (code == "ZHT") return ELangType::ZHT;
  if (code == "ENG") return ELangType::ENG;
  return std::nullopt;
}
