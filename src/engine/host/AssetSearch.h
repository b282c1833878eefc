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

/// The environment variable `what` of program `appName`: the name in capitals, other signs
/// as '_' ("sumoroll", "ASSETS" -> SUMOROLL_ASSETS).
std::string ProgramEnvVar(const std::string& appName, const char* what);

/// Where the asset folder of program `appName` is looked for when --assets is not given, in
/// order: $<APPNAME>_ASSETS; "assets" beside the program (the build tree links it there); the
/// prefix the program is installed in (<bin>/../share/<appName>); the install prefix the build
/// was configured with (<datadir>/<appName>); each $XDG_DATA_DIRS folder's <appName> (default
/// /usr/local/share:/usr/share). `argv0` is used only where /proc/self/exe can not be read.
std::vector<AssetPlace> AssetSearchPath(const char* argv0, const std::string& appName);
/// The first place of AssetSearchPath holding build_settings.json, or empty when none does
/// ($<APPNAME>_ASSETS is taken as given, like --assets).
std::string FindAssetRoot(const char* argv0, const std::string& appName);
/// The install prefix's asset folder of `appName` the build was configured with.
std::string InstalledAssetDir(const std::string& appName);
/// Why `dir` can not serve as the asset folder ("does not exist", "is not a folder", "can not be
/// read: Permission denied"), or empty when it is a folder whose entries can be listed and opened.
std::string AssetFolderProblem(const std::string& dir);

}  // namespace engine
