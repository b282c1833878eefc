// LoadableAssetCheck: the part of "--validate-assets" that loads every other asset the game can
// load, the way the game loads it: every template (the pages' included, and the page templates
// the code opens must exist), every sound file decodes and the game sounds the code plays exist,
// every material and sprite, the build settings and the collision matrix. An asset whose loading
// logs an error or a warning is a problem, reported with that line. One line per problem; the
// last line sums up. Needs a booted engine with the game's systems.
#pragma once

#include <ostream>

namespace engine {
class Engine;
}

/// 0 when everything loads cleanly, 1 otherwise.
int ValidateLoadableAssets(engine::Engine& engine, std::ostream& out);
