// Resources: the asset root and the one mapping from a resource path to a file.
//
// A resource path has no extension and uses '/' ("Config/stage_config", "Props/prop_bomb").
// Each kind of asset lives where its kind says:
//   Text       <root>/<path>.xml | .txt | .json | .bytes
//   Data       <root>/<path>.json                 (data assets such as the collision matrix)
//   Template   <root>/Templates/<path>.json       (object templates: "player", "UIPage/UIPMain")
//   Scene      <root>/Scenes/<name>.json
//   Sprite     <root>/Sprites/<path>.png
//   AudioClip  <root>/<path>.ogg | .wav          ("Audio/Game/bump")
//   Video      <root>/<path>.mp4 | .webm | .ogv
//   Font       <root>/Fonts/<path>.ttf | .ttc | .otf
// A path that tries to leave the root (absolute, "..", backslashes, NUL) is refused and logged.
// Missing assets are logged once per path with the path and the file names tried.
#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace engine {

enum class AssetKind { Text, Data, Template, Scene, Sprite, AudioClip, Video, Font };

const char* AssetKindName(AssetKind kind);

class Resources : public EngineSystem {
 public:
  explicit Resources(std::string root);

  const std::string& root() const { return m_Root; }

  /// The file a resource path maps to, or nullopt (logged unless `quiet`) when none exists.
  std::optional<std::string> Resolve(const std::string& path, AssetKind kind, bool quiet = false) const;
  bool Exists(const std::string& path, AssetKind kind) const { return Resolve(path, kind, true).has_value(); }
  /// Every file name this kind could map the path to, in the order they are tried.
  std::vector<std::string> Candidates(const std::string& path, AssetKind kind) const;

  /// Whole text of a Text (or any) asset, or nullopt (logged).
  std::optional<std::string> LoadText(const std::string& path, AssetKind kind = AssetKind::Text) const;
  /// Parsed JSON of a Template, Scene or Data asset, or nullopt; a syntax error is logged with
  /// the file, line and column.
  std::optional<nlohmann::json> LoadJson(const std::string& path, AssetKind kind) const;
  /// Parses JSON text read from `file`; a syntax error is logged with the file, line and column.
  static std::optional<nlohmann::json> ParseJson(const std::string& text, const std::string& file);

  /// Every resource path of a kind found under its folder (for --validate-assets).
  std::vector<std::string> List(AssetKind kind, const std::string& under = "") const;

  /// True when the text is a well-formed resource path (relative, no "..", no '\\', no NUL).
  static bool IsSafePath(const std::string& path);

  /// The current engine's resources, or null.
  static Resources* Current();

 private:
  std::string m_Root;
  mutable std::mutex m_MissingMutex;
  mutable std::set<std::string> m_ReportedMissing;
};

/// Reads a whole file; nullopt if it can not be opened.
std::optional<std::string> ReadWholeFile(const std::string& file);

}  // namespace engine
