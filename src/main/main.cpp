// sumoroll: the game program. Parses the command line, boots the engine with its services,
// and runs frames until the player quits (or --frames is reached).
#include <cstdio>

#include "app/GameBoot.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/render/SdlVideoDriver.h"

int main(int argc, char** argv) {
  engine::Host host;
  host.SetVideoDriverFactory(&engine::CreateSdlVideoDriver);
  AddGameOptions(host);
  int code = host.ParseArguments(argc, argv, "sumoroll",
                                 "Sumo Roll: roll your ball, bump the others off the stage, be the last one left.");
  if (code >= 0) return code;
  if (!host.Boot()) return 1;
  return RunGame(host);
}
