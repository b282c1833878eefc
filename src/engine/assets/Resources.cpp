/*
 * Turns extensionless resource paths into files under one root and reads them as text or JSON.
 * Layout holds the folder and extensions of each kind, and Candidates, Resolve and List all draw
 * on it, so they agree on where a kind lives. LoadText and LoadJson go through Resolve and then
 * ReadWholeFile; JSON text ends in ParseJson. A failed load comes back as nullopt. The set of
 * misses already reported is the one thing Resolve changes, and a mutex guards it.
 */
#include "engine/assets/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr const char* kTag = "Resources";

struct KindLayout {
  const char* folder;  // prefix under the root ("" for none)
  std::vector<const char*> exts;
};

// The order of the extensions is a priority, since Resolve returns the first candidate that
// exists: with both Config/a.xml and Config/a.json on disk, a Text lookup of "Config/a" gives the
// .xml file.
KindLayout Layout(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return {"", {".xml", ".txt", ".json", ".bytes"}};
    case AssetKind::Data: return {"", {".json"}};
    case AssetKind::Template: return {"Templates/", {".json"}};
    case AssetKind::Scene: return {"Scenes/", {".json"}};
    case AssetKind::Sprite: return {"Sprites/", {".png"}};
    case AssetKind::AudioClip: return {"", {".ogg", ".wav"}};
    case AssetKind::Video: return {"", {".mp4", ".webm", ".ogv"}};
    case AssetKind::Font: return {"Fonts/", {".ttf", ".ttc", ".otf"}};
  }
  // A value outside the enum gets no extensions, so Candidates returns an empty list and Resolve
  // finds nothing.
  return {"", {}};
}
}  // namespace

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return "text";
    case AssetKind::Data: return "data";
    case AssetKind::Template: return "template";
    case AssetKind::Scene: return "scene";
    case AssetKind::Sprite: return "sprite";
    case AssetKind::AudioClip: return "audio clip";
    case AssetKind::Video: return "video";
    case AssetKind::Font: return "font";
  }
  return "asset";
}

std::optional<std::string> ReadWholeFile(const std::string& file) {
  // Text and data files are small; a huge one is refused rather than read into memory.
  constexpr uintmax_t kMaxTextBytes = uintmax_t{64} << 20;
  std::error_code ec;
  // The error_code overloads report failure through ec instead of throwing; ec is tested last so
  // that it also covers the file_size call.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxTextBytes || ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  // An empty file makes this insertion set failbit on ss, but str() still returns an empty string,
  // so the caller gets empty text and not nullopt.
  ss << in.rdbuf();
  return ss.str();
}

// Candidates adds its own '/', so trailing ones are dropped: "assets//" becomes "assets". A lone
// "/" is kept, as stripping it would leave no root at all.
Resources::Resources(std::string root) : m_Root(std::move(root)) {
  while (m_Root.size() > 1 && m_Root.back() == '/') m_Root.pop_back();
}

bool Resources::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos) {
    return false;
  }
  size_t start = 0;
  // The bound includes path.size() for a trailing slash: with "a/" the second pass starts at 2,
  // substr gives an empty part, and the loop ends there.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Whole parts are compared, so "a..b" passes while "a/../b" is refused.
    if (part == ".." || part == ".") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::vector<std::string> Resources::Candidates(const std::string& path, AssetKind kind) const {
  std::vector<std::string> out;
  KindLayout layout = Layout(kind);
  // With root "assets", the sprite "Props/prop_bomb" becomes "assets/Sprites/Props/prop_bomb.png".
  for (const char* ext : layout.exts) out.push_back(m_Root + "/" + layout.folder + path + ext);
  return out;
}

std::optional<std::string> Resources::Resolve(const std::string& path, AssetKind kind, bool quiet) const {
  if (!IsSafePath(path)) {
    if (!quiet) Debug::LogError(kTag, std::string("Refused ") + AssetKindName(kind) + " path: \"" + path + "\"");
    return std::nullopt;
  }
  std::vector<std::string> tried = Candidates(path, kind);
  for (const auto& file : tried) {
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file;
  }
  if (!quiet) {
    // The kind is part of the key, so a path missing both as a sprite and as a font is reported
    // once for each. A refused path returns earlier and is logged on each call that is not quiet.
    std::string key = std::string(AssetKindName(kind)) + ":" + path;
    std::lock_guard<std::mutex> lock(m_MissingMutex);
    if (m_ReportedMissing.insert(key).second) {
      std::string names;
      for (const auto& t : tried) names += (names.empty() ? "" : ", ") + t;
      Debug::LogError(kTag, std::string("Missing ") + AssetKindName(kind) + " \"" + path + "\" (tried " + names + ")");
    }
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path, AssetKind kind) const {
  auto file = Resolve(path, kind);
  if (!file) return std::nullopt;
  auto text = ReadWholeFile(*file);
  if (!text) Debug::LogError(kTag, "Can not read " + *file);
  return text;
}

// Resolves and reads on its own instead of through LoadText, because ParseJson needs the resolved
// file name for its error line.
std::optional<nlohmann::json> Resources::LoadJson(const std::string& path, AssetKind kind) const {
  auto file = Resolve(path, kind);
  if (!file) return std::nullopt;
  auto text = ReadWholeFile(*file);
  if (!text) {
    Debug::LogError(kTag, "Can not read " + *file);
    return std::nullopt;
  }
  return ParseJson(*text, *file);
}

std::optional<nlohmann::json> Resources::ParseJson(const std::string& text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column the author can find.
    size_t offset = std::min<size_t>(e.byte, text.size());
    int line = 1, col = 1;
    // The parser counts bytes from 1, so this walks only the characters before the bad one. For
    // "{", a newline and "  x" the offset is 5: four characters are walked and the x is reported
    // at 2:3.
    for (size_t i = 0; i + 1 < offset; ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    Debug::LogError(kTag, file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": malformed JSON (" +
                              e.what() + ")");
    return std::nullopt;
  }
}

std::vector<std::string> Resources::List(AssetKind kind, const std::string& under) const {
  std::vector<std::string> out;
  KindLayout layout = Layout(kind);
  fs::path base = fs::path(m_Root) / layout.folder;
  fs::path dir = under.empty() ? base : base / under;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  // For kinds without a folder the base is the root itself, so listing Data also returns the .json
  // files under Templates and Scenes.
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file()) continue;
    std::string ext = it->path().extension().string();
    bool match = false;
    for (const char* e : layout.exts) match = match || ext == e;
    if (!match) continue;
    // Relative to the kind's folder and not to `under`, so the result is a full resource path:
    // listing templates under "UIPage" gives "UIPage/UIPMain".
    fs::path rel = fs::relative(it->path(), base, ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

Resources* Resources::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<Resources>() : nullptr;
}

}  // namespace engine
