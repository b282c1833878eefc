// GameBoot: starts the game on a booted host — adds the engine systems the game needs that the
// host has not added (physics, tweens, audio), registers every component type, makes the first
// scene with the root MainObj, sets up the balancing tools asked for on the command line, and
// runs the frame loop.
//
// Options (declare them with AddGameOptions before Host::ParseArguments):
//   --autoplay          a simulated player plays (AutoPlayer.h)
//   --matches N         stop after N matches; print one summary line per match and a total
//   --stage ID          start from stage ID
//   --event-log FILE    one JSON object per line for every match event (MatchObserver.h)
//   --difficulty D      bots play at difficulty D (0..1) for the whole run; the stored value is kept
#pragma once

#include <ostream>
#include <string>

namespace engine {
class Engine;
class Host;
}
class MainObj;

/// Declares --autoplay, --matches, --stage, --event-log and --difficulty, with a check the host
/// runs while parsing: --matches, --stage and --difficulty in range, the stage id one of the
/// stage table's.
void AddGameOptions(engine::Host& host);
/// That check: an error line, or empty when the game's options are good.
std::string CheckGameOptions(const engine::Host& host);
/// A difficulty written as a number in [0, 1]; false (out untouched) for anything else.
bool ParseDifficulty(const std::string& text, float& out);
/// Registers every component type of the engine and the game (harmless to call twice).
void RegisterGameComponents();
/// Adds physics, tweens and audio (silent or a device) when missing, and registers the
/// component types. False (logged) when the engine has no resources.
bool AddGameSystems(engine::Engine& e, bool silentAudio);
/// Makes the first scene with the root; the root starts every service as it is created.
MainObj* CreateRoot(engine::Engine& e);
/// The match's part of --validate-assets on a booted host (adds the game systems, loads every
/// scene and template of the match): one line per asset, 0 when all are present and sound.
int ValidateGameAssets(engine::Host& host, std::ostream& out);
/// Boots the game on `host` (Host::Boot done) and runs it. Returns the exit code.
int RunGame(engine::Host& host);
