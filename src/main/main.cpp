// sumoroll: the game program. Parses the command line, boots the engine with its services,
// and runs frames until the player quits (or --frames is reached). --validate-assets loads the
// shipped data instead of playing and reports what is wrong with it.
#include <iostream>

#include "app/GameBoot.h"
#include "app/AssetValidator.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/host/SdlVideoDriver.h"
#include "Version.h"

int main(int argc, char** argv) {
  engine::Host host;
  host.SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
  host.SetVersion(kSumorollVersion, kSumorollCommit);
  host.SetTitle("Sumo Roll");
  AddGameOptions(host);
  host.commandLine().Add({"validate-assets", "",
                          "load every table, text, scene and template, print each problem; exit 1 if any (runs headless)"});
  host.SetHeadlessOption("validate-assets");
  int code = host.ParseArguments(argc, argv, "sumoroll",
                                 "Sumo Roll: roll your ball, bump the others off the stage, be the last one left.");
  if (code >= 0) return code;
  if (!host.Boot()) return 1;
  if (host.commandLine().Has("validate-assets")) {
    ValidateOptions options;
    options.requireLaterAssets = true;  // every part of the game ships its assets now
    int tables = ValidateAssets(*host.engine().system<engine::Resources>(), std::cout, options);
    // Then the match's own scenes and templates, each built once on the running engine.
    int match = ValidateGameAssets(host, std::cout);
    return tables != 0 ? tables : match;
  }
  return RunGame(host);
}
