// A data file that reaches up into the game service: the layer check must report it, and built
// as part of the data library it must not compile.
#include "service/KXGame.h"

bool UpwardIncludeProbe() { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }
