/*
 * Builds an ordered list of candidate asset folders from the environment, the running program's
 * location and configured prefixes, then picks one by looking for build_settings.json. The list
 * includes folders that do not exist, so callers can also print it to show where the search went.
 * AssetFolderProblem is a separate check for the chosen folder, needed because a folder named by
 * the environment variable is returned without being probed.
 */
#include "engine/host/AssetSearch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

// The data folder the build installs to, and the way there from the program's folder.
#ifndef ENGINE_INSTALL_DATA_DIR
#define ENGINE_INSTALL_DATA_DIR "/usr/local/share"
#endif
#ifndef ENGINE_DATA_DIR_FROM_BIN
#define ENGINE_DATA_DIR_FROM_BIN "../share"
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

// The /proc link names the real binary even when it was started through PATH or a symlink; a null
// argv0 falls back to an empty path.
std::string ExecutablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  return fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec).string();
}

bool HoldsAssets(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / "build_settings.json", ec);
}
}  // namespace

std::string ProgramEnvVar(const std::string& appName, const char* what) {
  std::string name;
  for (char c : appName) {
    // std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes.
    unsigned char u = static_cast<unsigned char>(c);
    name.push_back(std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_');
  }
  return name + "_" + what;
}

std::string AssetFolderProblem(const std::string& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  // Tested before ec, because status() can set ec for a missing path too, and that would then be
  // reported as unreadable.
  if (st.type() == fs::file_type::not_found) return "does not exist";
  if (ec) return "can not be read: " + ec.message();
  if (st.type() != fs::file_type::directory) return "is not a folder";
  // Listing needs read permission on the folder, opening what it holds needs search permission;
  // "dir/." is reachable only with the second.
  fs::directory_iterator it(dir, ec);
  if (!ec) (void)fs::status(fs::path(dir) / ".", ec);
  if (ec) return "can not be read: " + ec.message();
  return {};
}

std::string InstalledAssetDir(const std::string& appName) {
  return (fs::path(ENGINE_INSTALL_DATA_DIR) / appName).string();
}

std::vector<AssetPlace> AssetSearchPath(const char* argv0, const std::string& appName) {
  std::vector<AssetPlace> places;
  const std::string var = ProgramEnvVar(appName, "ASSETS");
  // FindAssetRoot recognises this entry by its origin text, so both must build it the same way. An
  // empty variable counts as unset.
  if (const char* env = std::getenv(var.c_str()); env && *env) places.push_back({env, "$" + var});
  fs::path bin = fs::path(ExecutablePath(argv0)).parent_path();
  // With an empty folder, "assets" would be looked for relative to the current directory.
  if (!bin.empty()) {
    places.push_back({(bin / "assets").string(), "beside the program"});
    // By default /opt/x/bin becomes /opt/x/share/<appName>; the ".." is removed from the text
    // alone, without following symlinks.
    places.push_back({(bin / ENGINE_DATA_DIR_FROM_BIN / appName).lexically_normal().string(), "the program's prefix"});
  }
  places.push_back({InstalledAssetDir(appName), "the install prefix"});
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
  // For "/a:/b" begin goes 0, 3, 6 and the loop stops past size 5; a trailing colon yields one
  // more, empty entry, which is dropped.
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(begin, end - begin);
    // Relative entries are not valid in $XDG_DATA_DIRS; skip them rather than depend on the cwd.
    if (!dir.empty() && dir[0] == '/') places.push_back({(fs::path(dir) / appName).string(), "$XDG_DATA_DIRS"});
    begin = end + 1;
  }
  return places;
}

std::string FindAssetRoot(const char* argv0, const std::string& appName) {
  const std::string given = "$" + ProgramEnvVar(appName, "ASSETS");
  for (const auto& place : AssetSearchPath(argv0, appName)) {
    // The variable's folder wins even without build_settings.json, so a mistyped one is not
    // silently replaced by a later place.
    if (place.origin == given || HoldsAssets(place.path)) return place.path;
  }
  return {};
}

}  // namespace engine
