/*
 * Builds trees of GameObjects from JSON nodes, all or nothing. Instantiate gets a cached document
 * from Entry and passes it to Build, which holds back waking, lets BuildNode recurse through
 * nested templates, components and children, and then runs the reference lookups that field
 * setters put off. BuildState carries those lookups, the first error and the first object through
 * the recursion. On any error Build destroys the partial tree, logs that first error and returns
 * null.
 */
#include "engine/assets/Templates.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr const char* kTag = "Templates";
constexpr int kMaxDepth = 32;
}  // namespace

// Shared by one whole Build, nested templates included. deferred and deferredWhere run in
// parallel: entry i of the second is the place to name when lookup i fails, so whatever adds to
// one must add to the other.
struct Templates::BuildState {
  std::vector<std::function<bool(std::string&)>> deferred;
  std::vector<std::string> deferredWhere;
  std::string error;
  GameObject* first = nullptr;  // the first object made: the root of whatever was built
};

Templates* Templates::Current() {
  Engine* e = Engine::Current();
  return e ? e->system<Templates>() : nullptr;
}

GameObject* InstantiateTemplate(const std::string& path, Transform* parent) {
  Templates* t = Templates::Current();
  if (!t) {
    Debug::LogError(kTag, "No template library; can not instantiate " + path);
    return nullptr;
  }
  return t->Instantiate(path, parent);
}

// A failed load is cached as well, with an empty doc, so a missing or malformed template is not
// read again until ClearCache. The returned reference survives later insertions because std::map
// does not move its entries; BuildNode relies on this while nested templates add theirs. Clearing
// the cache during a build would leave it dangling.
const Templates::Cached& Templates::Entry(const std::string& path) {
  auto it = m_Cache.find(path);
  if (it == m_Cache.end()) {
    Cached c;
    c.doc = m_Resources.LoadJson(path, AssetKind::Template);
    // Quiet, because LoadJson has already logged any problem; this call only fetches the file name
    // for error lines.
    auto file = m_Resources.Resolve(path, AssetKind::Template, true);
    c.origin = file ? *file : path;
    it = m_Cache.emplace(path, std::move(c)).first;
  }
  return it->second;
}

const Json* Templates::Document(const std::string& path) {
  const Cached& c = Entry(path);
  return c.doc ? &*c.doc : nullptr;
}

// Exists is quiet and runs first, so asking about an absent template neither logs nor adds a cache
// entry. A template found on disk is parsed and stays cached for a later Instantiate.
bool Templates::Has(const std::string& path) { return m_Resources.Exists(path, AssetKind::Template) && Document(path); }

GameObject* Templates::Instantiate(const std::string& path, Transform* parent) {
  const Cached& c = Entry(path);
  if (!c.doc) return nullptr;  // Resources logged why
  return Build(*c.doc, parent, c.origin);
}

// The pose is set after Build has returned, so anything that wakes during Build still sees the
// pose from the template.
GameObject* Templates::Instantiate(const std::string& path, const Vector3& position, const Quaternion& rotation,
                                   Transform* parent) {
  GameObject* go = Instantiate(path, parent);
  if (go) {
    go->transform()->position(position);
    go->transform()->rotation(rotation);
  }
  return go;
}

GameObject* Templates::Build(const Json& node, Transform* parent, const std::string& origin) {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  BuildState st;
  // Each path below this has to reach exactly one ReleaseAwake, on success and on failure alike.
  engine->HoldAwake();
  GameObject* root = BuildNode(node, parent, st, origin, "", nullptr, 0);
  if (root) {
    // Lookups wait until the tree is complete because a reference may point to an object that
    // comes later in the JSON. The first failure stops the loop and fails the whole build.
    for (size_t i = 0; i < st.deferred.size(); ++i) {
      std::string err;
      if (!st.deferred[i](err)) {
        st.error = st.deferredWhere[i] + ": " + err;
        break;
      }
    }
  }
  if (!root || !st.error.empty()) {
    // BuildNode returns null on failure even if objects exist by then. The first one made is the
    // ancestor of all the others, so destroying it removes them too.
    root = st.first;
    if (root) {
      // Never woken: deactivate first so releasing the hold wakes nothing, then drop it.
      root->SetActive(false);
      engine->ReleaseAwake(root);
      engine->Destroy(root);
    } else {
      engine->ReleaseAwake(nullptr);
    }
    Debug::LogError(kTag, st.error.empty() ? origin + ": could not build" : st.error);
    return nullptr;
  }
  engine->ReleaseAwake(root);
  return root;
}

// Returns the object for one node, or null with st.error set. `where` is the path used in error
// lines and is empty at the top of a document; a null templateRoot means that this node starts a
// new reference scope. `depth` grows with both children and nested templates.
GameObject* Templates::BuildNode(const Json& node, Transform* parent, BuildState& st, const std::string& origin,
                                 const std::string& where, GameObject* templateRoot, int depth) {
  auto fail = [&](const std::string& place, const std::string& msg) -> GameObject* {
    // Only the first error is kept, so the innermost and most exact place survives while the
    // callers unwind.
    if (st.error.empty()) st.error = origin + ": " + (place.empty() ? "<root>" : place) + ": " + msg;
    return nullptr;
  };
  if (depth > kMaxDepth) return fail(where, "templates nest too deep (a template that includes itself?)");
  if (!node.is_object()) return fail(where, "expected an object");

  GameObject* go = nullptr;
  std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
  // Places read like "player/Model.components[0].radius": the node names joined by '/', then the
  // component index and field. A child without a name shows its index, as in "player/[2]".
  std::string here = where.empty() ? (name.empty() ? std::string("<root>") : name) : where;

  // The nested tree is built before this node's own keys are applied, which is what lets those
  // keys override the template's root.
  if (node.contains("template")) {
    if (!node["template"].is_string()) return fail(here, "\"template\" must be a string");
    std::string path = node["template"].get<std::string>();
    const Cached& c = Entry(path);
    if (!c.doc) return fail(here, "missing or malformed template \"" + path + "\"");
    // The nested template resolves its own references from its own root.
    go = BuildNode(*c.doc, parent, st, c.origin, "", nullptr, depth + 1);
    if (!go) return nullptr;
  } else {
    go = Engine::Current()->CreateGameObject(name.empty() ? "GameObject" : name, parent);
    if (!st.first) st.first = go;
  }
  // In a "player" template whose child Model is built from another template, the fields written
  // inside that other template resolve from Model, while those written on the Model node in the
  // player document resolve from player.
  if (!templateRoot) templateRoot = go;
  // Lives only until this call returns, whereas deferred lookups run later in Build; a setter must
  // copy the pointers it needs and not keep a reference to ctx.
  FieldContext ctx;
  ctx.root = templateRoot;
  ctx.self = go;
  ctx.deferred = &st.deferred;

  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    std::string err;
    if (key == "name") {
      if (!v.is_string()) return fail(here, "\"name\" must be a string");
      go->name(v.get<std::string>());
    } else if (key == "tag") {
      if (!v.is_string()) return fail(here, "\"tag\" must be a string");
      go->tag(v.get<std::string>());
    } else if (key == "layer") {
      // The integer test comes first because get<int> throws on a value that is not a number.
      if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 31) return fail(here, "\"layer\" must be 0..31");
      go->layer(v.get<int>());
    } else if (key == "active") {
      if (!v.is_boolean()) return fail(here, "\"active\" must be true or false");
      go->SetActive(v.get<bool>());
    } else if (key == "position") {
      Vector3 p;
      if (!FromJson(v, p, ctx, err)) return fail(here + ".position", err);
      go->transform()->localPosition(p);
    } else if (key == "rotation") {
      Quaternion q;
      if (!FromJson(v, q, ctx, err)) return fail(here + ".rotation", err);
      go->transform()->localRotation(q);
    } else if (key == "scale") {
      Vector3 s;
      if (v.is_number()) {
        s = Vector3(v.get<float>());
      } else if (!FromJson(v, s, ctx, err)) {
        return fail(here + ".scale", err);
      }
      go->transform()->localScale(s);
    } else if (key == "template" || key == "components" || key == "children") {
      // handled below, in order
    } else {
      // An unknown key is an error, so a misspelt one stops the build instead of being ignored.
      return fail(here, "unknown key \"" + key + "\"");
    }
  }

  if (node.contains("components")) {
    const Json& comps = node["components"];
    if (!comps.is_array()) return fail(here, "\"components\" must be an array");
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& cj = comps[i];
      std::string cwhere = here + ".components[" + std::to_string(i) + "]";
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        return fail(cwhere, "a component needs a \"type\" string");
      }
      std::string type = cj["type"].get<std::string>();
      const ComponentType* ct = ComponentRegistry::Global().Find(type);
      if (!ct) return fail(cwhere, "unknown component type \"" + type + "\"");
      Component* c = nullptr;
      if (ct->isTransform) {
        // A rect transform (or other subclass) takes the place of the plain one, once.
        c = go->transform();
        // If the object already has this transform type, for example from its nested template, it
        // is kept and only the fields given here change.
        if (std::type_index(typeid(*c)) != ct->type) {
          auto owned = ct->create();
          auto* t = dynamic_cast<Transform*>(owned.release());
          go->ReplaceTransform(std::unique_ptr<Transform>(t));
          // Fetched again, since the earlier pointer refers to the transform that was just
          // replaced.
          c = go->transform();
        }
      } else {
        c = go->AddComponentOwned(ct->create());
      }
      c->typeName(type);
      for (auto f = cj.begin(); f != cj.end(); ++f) {
        if (f.key() == "type") continue;
        if (f.key() == "enabled") {
          if (!f.value().is_boolean()) return fail(cwhere + ".enabled", "expected true or false");
          c->enabled(f.value().get<bool>());
          continue;
        }
        auto setter = ct->fields.find(f.key());
        if (setter == ct->fields.end()) return fail(cwhere, type + " has no field \"" + f.key() + "\"");
        std::string err;
        size_t before = st.deferred.size();
        if (!setter->second(*c, f.value(), ctx, err)) return fail(cwhere + "." + f.key(), err);
        // A setter may have put off any number of lookups; each gets this field's place so that
        // the two lists stay the same length.
        for (size_t d = before; d < st.deferred.size(); ++d) {
          st.deferredWhere.push_back(origin + ": " + cwhere + "." + f.key());
        }
      }
    }
  }

  if (node.contains("children")) {
    const Json& kids = node["children"];
    if (!kids.is_array()) return fail(here, "\"children\" must be an array");
    for (size_t i = 0; i < kids.size(); ++i) {
      std::string cname = kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                              ? kids[i]["name"].get<std::string>()
                              : "[" + std::to_string(i) + "]";
      // Children come after the components because a component may have replaced the transform
      // they are attached to.
      if (!BuildNode(kids[i], go->transform(), st, origin, here + "/" + cname, templateRoot, depth + 1)) {
        return nullptr;
      }
    }
  }
  return go;
}

}  // namespace engine
