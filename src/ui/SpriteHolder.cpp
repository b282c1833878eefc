/*
 * Takes the "sprite" string out of a JSON data asset; a missing Resources, a document that is not
 * an object and a value that is not a string all give the same logged empty result.
 */
#include "ui/SpriteHolder.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

std::string SpriteHolder::LoadSprite(const std::string& path) {
  engine::Resources* res = engine::Resources::Current();
  auto doc = res ? res->LoadJson(path, engine::AssetKind::Data) : std::nullopt;
  if (!doc || !doc->is_object() || !doc->contains("sprite") || !(*doc)["sprite"].is_string()) {
    engine::Debug::LogError("SpriteHolder", "no sprite in the data asset " + path);
    return {};
  }
  return (*doc)["sprite"].get<std::string>();
}
