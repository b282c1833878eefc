// Templates: object trees described as JSON, built into GameObjects.
//
// A node reads:
//   { "name": "player", "tag": "Player", "layer": 12, "active": true,
//     "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//     "components": [ { "type": "SphereCollider", "radius": 0.5 } ],
//     "children": [ { "name": "Model", "template": "Characters/cat_white" } ] }
// "rotation" is Euler degrees. A node with "template" builds that template in its place; the
// node's own name, tag, layer, active flag and pose override the template's root, and its
// components and children are added to it. Components may carry "enabled": false. Reference
// fields are paths from the root of the template they are written in.
//
// The whole tree is filled in before any of it wakes (Awake/OnEnable run once it is complete).
// Any error (unknown type or field, a bad value, a missing template, a broken reference) logs
// one line naming the file and the place in it, and the caller gets null: nothing is left in
// the scene.
#pragma once

#include <map>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"

namespace engine {

class Templates : public EngineSystem {
 public:
  explicit Templates(Resources& resources) : m_Resources(resources) {}

  /// Builds the template at `path` (AssetKind::Template) under `parent` (null: a root of the
  /// active scene). Returns the root, or null on any error.
  GameObject* Instantiate(const std::string& path, Transform* parent = nullptr);
  GameObject* Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  /// Builds a node given as JSON; `origin` names it in error lines.
  GameObject* Build(const Json& node, Transform* parent, const std::string& origin);

  /// True when the template exists and parses (not whether it builds).
  bool Has(const std::string& path);
  /// Drops cached documents (after assets changed on disk).
  void ClearCache() { m_Cache.clear(); }

  static Templates* Current();

 private:
  struct BuildState;
  /// A template's document and the file it came from (the name error lines give), read once.
  struct Cached {
    std::optional<Json> doc;
    std::string origin;
  };
  const Cached& Entry(const std::string& path);
  const Json* Document(const std::string& path);
  GameObject* BuildNode(const Json& node, Transform* parent, BuildState& st, const std::string& origin,
                        const std::string& where, GameObject* templateRoot, int depth);

  Resources& m_Resources;
  std::map<std::string, Cached> m_Cache;
};

/// The class-wide instantiate: the current engine's Templates.
GameObject* InstantiateTemplate(const std::string& path, Transform* parent = nullptr);

}  // namespace engine
