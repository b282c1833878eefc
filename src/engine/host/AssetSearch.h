// AssetSearch: where a program finds the asset folder when none is given on its command line,
// so the same binary runs from the build tree and from an installed prefix.
#pragma once

#include <string>
#include <vector>

namespace engine {

/// One place the asset folder may be, and why it is looked at.
struct AssetPlace {
  std::string path;
  std::string origin;  // "beside the program", "$XDG_DATA_DIRS", ...
};

/// Where the asset folder is looked for when --assets is not given, in order:
/// $SUMOROLL_ASSETS; "assets" beside the program (the build tree links it there); the prefix the
/// program is installed in (<bin>/../share/sumoroll); the install prefix the build was
/// configured with; each $XDG_DATA_DIRS folder's "sumoroll" (default /usr/local/share:/usr/share).
/// `argv0` is used only where /proc/self/exe can not be read.
std::vector<AssetPlace> AssetSearchPath(const char* argv0);
/// The first place of AssetSearchPath holding build_settings.json, or empty when none does
/// ($SUMOROLL_ASSETS is taken as given, like --assets).
std::string FindAssetRoot(const char* argv0);
/// The install prefix's asset folder the build was configured with.
const char* InstalledAssetDir();

}  // namespace engine
