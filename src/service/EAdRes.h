// EAdRes: the outcome of a rewarded video, handed to the caller one frame after the network's
// report. Pages grant the reward only on Success.
#pragma once

enum class EAdRes { Success = 0, Skip = 1, Failed = 2, NoAd = 3 };
