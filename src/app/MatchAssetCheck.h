// MatchAssetCheck: the match's part of "--validate-assets" — every scene and template the match
// and the scene flow build exists and builds, and every stage scene carries the objects a match
// needs ("PlayerPos" with 6-12 spawn points on the floor, "PropPos" with 8-24 places, a smaller
// "StageMinScale", the "Stage"-tagged floor on the stage layer). One line per asset; the last
// line sums up. Needs a booted engine with the game's systems; loads scenes, so run it alone.
#pragma once

#include <ostream>

namespace engine {
class Engine;
}

/// 0 when everything is present and sound, 1 otherwise.
int ValidateMatchAssets(engine::Engine& engine, std::ostream& out);
