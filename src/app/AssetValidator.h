// AssetValidator: the check behind "sumoroll --validate-assets".
//
// Loads every configuration table and text file and writes one line per problem:
//   - a row the flat reader drops or reads differently from what the line says (checked against
//     a strict reading of the same line: tab or line break where a space belongs, single quotes,
//     a repeated attribute, '>' in a value outside CDATA, ...), an attribute the table does not
//     know, a number that does not convert, a row without a usable id;
//   - a duplicate id (or text key, or bot name within one language);
//   - table rules: exactly one default character, every character unlockable, a known prop type
//     with sensible radius, power and duration, stage ids 1..n without gaps with game states
//     "GSGameStage1" ... "GSGameStage13", countries whose name languages have names;
//   - a text key the code looks up (or a character name key) missing in a language, a key that
//     one language has and another lacks, an escape or format placeholder that does not decode
//     or differs between languages;
//   - assets made by other parts of the game: a character or prop template, a stage scene, a
//     stage's music, a country's flag sprite that does not exist.
// Missing assets of that last kind are written "missing (later issue): ..." and do not fail the
// check unless ValidateOptions::requireLaterAssets is set (for when every part has shipped its
// assets). The last line sums up. Result: 0 clean, 1 problems.
#pragma once

#include <ostream>

namespace engine {
class Resources;
}

struct ValidateOptions {
  /// Treat missing templates, scenes, music and flag sprites as problems.
  bool requireLaterAssets = false;
};

int ValidateAssets(engine::Resources& resources, std::ostream& out);
int ValidateAssets(engine::Resources& resources, std::ostream& out, const ValidateOptions& options);
