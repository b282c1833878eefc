/*
 * Turns JSON documents into materials and shares the loaded ones by path. Load looks in the cache,
 * then has Resources read the document, passes it to FromJson and stores the result, so users of
 * one path hold the same object. Materials from Default and from direct FromJson calls stay out of
 * the cache.
 */
#include "engine/render/Material.h"

#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "Material";

std::unordered_map<std::string, std::shared_ptr<Material>>& Cache() {
  static std::unordered_map<std::string, std::shared_ptr<Material>> cache;
  // The static initialiser runs on the first use of the cache only, so the reset hook is
  // registered once however often Cache() is called.
  static bool registered = [] {
    ResetRegistry::Register("engine.Material", [] { Material::ClearCache(); });
    return true;
  }();
  (void)registered;
  return cache;
}

bool ReadColor(const nlohmann::json& j, Color& out, std::string& error) {
  FieldContext ctx;
  return FromJson(j, out, ctx, error);
}
}  // namespace

Color Material::GetColor(const std::string& property) const {
  auto it = m_Colors.find(property);
  // A property that was never set reads as white rather than as an error.
  return it == m_Colors.end() ? Color::White() : it->second;
}

void Material::SetColor(const std::string& property, const Color& c) { m_Colors[property] = c; }

std::shared_ptr<Material> Material::Default() {
  // A new object each time, so changing one default material does not alter another.
  auto m = std::make_shared<Material>();
  m->name = "Default";
  return m;
}

// Drops only the cache's own references: a material still held elsewhere lives on, while the next
// Load of its path makes a separate object.
void Material::ClearCache() { Cache().clear(); }

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& doc, const std::string& origin) {
  auto m = std::make_shared<Material>();
  m->name = origin;
  if (!doc.is_object()) {
    Debug::LogError(kTag, origin + ": a material is a JSON object; using the default look");
    return m;
  }
  // Fields are handled one by one, so a wrong type or unknown key is logged and skipped while the
  // rest still apply, and a skipped field keeps its default.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const auto& v = it.value();
    std::string error;
    bool ok = true;
    if (key == "color") {
      Color c;
      ok = ReadColor(v, c, error);
      if (ok) m->SetColor(kColor, c);
    } else if (key == "texture") {
      ok = v.is_string();
      if (ok) m->texture = v.get<std::string>();
      else error = "expected a sprite path";
    } else if (key == "lit" || key == "doubleSided") {
      ok = v.is_boolean();
      if (ok) (key == "lit" ? m->lit : m->doubleSided) = v.get<bool>();
      else error = "expected true or false";
    } else if (key == "wrap") {
      // A value that is not a string becomes empty text, which matches neither word and ends in
      // the same error as a misspelt one.
      std::string w = v.is_string() ? v.get<std::string>() : "";
      ok = w == "clamp" || w == "repeat";
      if (ok) m->repeat = w == "repeat";
      else error = "expected clamp or repeat";
    } else if (key == "blend") {
      std::string b = v.is_string() ? v.get<std::string>() : "";
      if (b == "opaque") m->blend = BlendMode::Opaque;
      else if (b == "transparent") m->blend = BlendMode::Transparent;
      else if (b == "additive") m->blend = BlendMode::Additive;
      else {
        ok = false;
        error = "expected \"opaque\", \"transparent\" or \"additive\"";
      }
    } else if (key == "colors") {
      ok = v.is_object();
      if (!ok) error = "expected an object of colours";
      for (auto c = v.begin(); ok && c != v.end(); ++c) {
        Color col;
        if (ReadColor(c.value(), col, error)) {
          m->SetColor(c.key(), col);
        } else {
          Debug::LogError(kTag, origin + ": colors." + c.key() + ": " + error);
        }
      }
      ok = true;
    } else {
      ok = false;
      error = "unknown field";
    }
    if (!ok) Debug::LogError(kTag, origin + ": " + key + ": " + error + "; ignored");
  }
  return m;
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
  auto& cache = Cache();
  // A stored null counts as a hit too, so a path that failed returns null without another read
  // until the cache is cleared.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  Resources* res = Resources::Current();
  // This failure is not cached, so the same path can still load once a Resources exists.
  if (!res) {
    Debug::LogError(kTag, "No resources to load the material " + path + " from");
    return nullptr;
  }
  auto doc = res->LoadJson(path, AssetKind::Data);
  if (!doc) {
    // Said once per path; every renderer naming it falls back to the default look.
    Debug::LogError(kTag, "Can not load the material " + path);
    cache[path] = nullptr;
    return nullptr;
  }
  auto file = res->Resolve(path, AssetKind::Data, true);
  // The resolved file name serves as the origin in FromJson's log lines, or the path if there is
  // none; the name is then set back to the path the caller used.
  auto m = FromJson(*doc, file.value_or(path));
  m->name = path;
  cache[path] = m;
  return m;
}

}  // namespace engine
