#include "engine/host/AssetSearch.h"

#include <cstdlib>
#include <filesystem>

#ifndef SUMOROLL_INSTALL_ASSET_DIR
#define SUMOROLL_INSTALL_ASSET_DIR "/usr/local/share/sumoroll"
#endif
#ifndef SUMOROLL_ASSET_DIR_FROM_BIN
#define SUMOROLL_ASSET_DIR_FROM_BIN "../share/sumoroll"
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {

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

const char* InstalledAssetDir() { return SUMOROLL_INSTALL_ASSET_DIR; }

std::vector<AssetPlace> AssetSearchPath(const char* argv0) {
  std::vector<AssetPlace> places;
  if (const char* env = std::getenv("SUMOROLL_ASSETS"); env && *env) places.push_back({env, "$SUMOROLL_ASSETS"});
  fs::path bin = fs::path(ExecutablePath(argv0)).parent_path();
  if (!bin.empty()) {
    places.push_back({(bin / "assets").string(), "beside the program"});
    places.push_back({(bin / SUMOROLL_ASSET_DIR_FROM_BIN).lexically_normal().string(), "the program's prefix"});
  }
  places.push_back({InstalledAssetDir(), "the install prefix"});
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
  for (size_t begin = 0; begin <= list.size();) {
    size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    std::string dir = list.substr(begin, end - begin);
    // Relative entries are not valid in $XDG_DATA_DIRS; skip them rather than depend on the cwd.
    if (!dir.empty() && dir[0] == '/') places.push_back({(fs::path(dir) / "sumoroll").string(), "$XDG_DATA_DIRS"});
    begin = end + 1;
  }
  return places;
}

std::string FindAssetRoot(const char* argv0) {
  for (const auto& place : AssetSearchPath(argv0)) {
    if (place.origin == "$SUMOROLL_ASSETS" || HoldsAssets(place.path)) return place.path;
  }
  return {};
}

}  // namespace engine
