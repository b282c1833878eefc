// ComponentRegistry: the table of component types that templates and scenes may name.
//
// Each engine part and game folder registers its types once at start-up:
//   auto& reg = engine::ComponentRegistry::Global();
//   reg.Register<SphereCollider>("SphereCollider")
//      .Field("radius", &SphereCollider::m_Radius)
//      .Field("isTrigger", &SphereCollider::m_IsTrigger);
// Supported field types: bool, int, int64_t, float, double, std::string, enums (as numbers or,
// with EnumNames, as names), Vector2/3/4, Quaternion (Euler degrees [x,y,z] or [x,y,z,w]), Color
// ([r,g,b(,a)] in 0..1 or "#RRGGBB(AA)"), Ref<GameObject> and Ref<T> for components (a path of
// descendants from the template's root, "" for none, "." for the root itself), and std::vector of
// any of these. Custom fields take a function for anything else.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

/// What a field converter knows while a template is being built.
struct FieldContext {
  GameObject* root = nullptr;  // root object of the template (or scene object) being built
  GameObject* self = nullptr;  // object that owns the component
  std::string where;           // "file: Root/Child: Type.field" for error lines
  /// Work to do after the whole tree exists (reference fields); return false + error on failure.
  std::vector<std::function<bool(std::string& error)>>* deferred = nullptr;
};

using Json = nlohmann::json;

// [SECTION] Converters: FromJson(json, out, ctx, error) → true on success.
bool FromJson(const Json& j, bool& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, int& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, int64_t& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, float& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, double& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, std::string& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, Vector2& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, Vector3& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, Vector4& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, Quaternion& out, FieldContext&, std::string& error);
bool FromJson(const Json& j, Color& out, FieldContext&, std::string& error);
/// Parses "#RRGGBB" / "#RRGGBBAA"; false for anything else.
bool ParseHexColor(const std::string& text, Color& out);

/// Finds the object a reference path names, relative to `root`; null if none.
GameObject* ResolveObjectPath(GameObject* root, const std::string& path);

template <class T>
bool FromJson(const Json& j, Ref<T>& out, FieldContext& ctx, std::string& error) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) {
    error = "expected a path string";
    return false;
  }
  std::string path = j.get<std::string>();
  if (path.empty()) {
    out = nullptr;
    return true;
  }
  // The referenced object may not exist yet: resolve once the whole tree is built.
  Ref<T>* target = &out;
  GameObject* root = ctx.root;
  ctx.deferred->push_back([target, root, path](std::string& err) {
    GameObject* go = ResolveObjectPath(root, path);
    if (!go) {
      err = "no object at path \"" + path + "\"";
      return false;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      *target = go;
    } else {
      T* c = go->GetComponent<T>();
      if (!c) {
        err = "object \"" + path + "\" has no component of the referenced type";
        return false;
      }
      *target = c;
    }
    return true;
  });
  return true;
}

template <class T>
bool FromJson(const Json& j, std::vector<T>& out, FieldContext& ctx, std::string& error) {
  if (!j.is_array()) {
    error = "expected an array";
    return false;
  }
  out.clear();
  out.resize(j.size());  // sized first: deferred references keep pointers into it
  for (size_t i = 0; i < j.size(); ++i) {
    if (!FromJson(j[i], out[i], ctx, error)) {
      error = "[" + std::to_string(i) + "]: " + error;
      return false;
    }
  }
  return true;
}

template <class E, std::enable_if_t<std::is_enum_v<E>, int> = 0>
bool FromJson(const Json& j, E& out, FieldContext&, std::string& error) {
  if (!j.is_number_integer()) {
    error = "expected a whole number";
    return false;
  }
  out = static_cast<E>(j.get<int64_t>());
  return true;
}

// [SECTION] Registry

using FieldSetter = std::function<bool(Component&, const Json&, FieldContext&, std::string& error)>;

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, FieldSetter> fields;
  /// For types that replace the object's Transform (the UI's rect transform).
  bool isTransform = false;
};

template <class T>
class ComponentTypeBuilder {
 public:
  using Type = T;
  explicit ComponentTypeBuilder(ComponentType& t) : m_Type(t) {}

  template <class M>
  ComponentTypeBuilder& Field(const std::string& name, M T::*member) {
    m_Type.fields[name] = [member](Component& c, const Json& j, FieldContext& ctx, std::string& err) {
      return FromJson(j, static_cast<T&>(c).*member, ctx, err);
    };
    return *this;
  }
  /// A field read into a value and handed to a setter of T or of a base (for fields whose
  /// changes the component must hear of).
  template <class M, class B>
  ComponentTypeBuilder& SetterField(const std::string& name, void (B::*setter)(M)) {
    static_assert(std::is_base_of_v<B, T>);
    m_Type.fields[name] = [setter](Component& c, const Json& j, FieldContext& ctx, std::string& err) {
      std::decay_t<M> value{};
      if (!FromJson(j, value, ctx, err)) return false;
      (static_cast<T&>(c).*setter)(value);
      return true;
    };
    return *this;
  }
  /// An enum field written as one of `names` (index = value) or as its number.
  template <class E>
  ComponentTypeBuilder& EnumField(const std::string& name, E T::*member, std::vector<std::string> names) {
    m_Type.fields[name] = [member, names](Component& c, const Json& j, FieldContext&, std::string& err) {
      if (j.is_number_integer()) {
        static_cast<T&>(c).*member = static_cast<E>(j.get<int64_t>());
        return true;
      }
      if (j.is_string()) {
        for (size_t i = 0; i < names.size(); ++i) {
          if (names[i] == j.get<std::string>()) {
            static_cast<T&>(c).*member = static_cast<E>(i);
            return true;
          }
        }
      }
      err = "unknown value " + j.dump();
      return false;
    };
    return *this;
  }
  ComponentTypeBuilder& Custom(const std::string& name,
                               std::function<bool(T&, const Json&, FieldContext&, std::string&)> fn) {
    m_Type.fields[name] = [fn](Component& c, const Json& j, FieldContext& ctx, std::string& err) {
      return fn(static_cast<T&>(c), j, ctx, err);
    };
    return *this;
  }

 private:
  ComponentType& m_Type;
};

class ComponentRegistry {
 public:
  /// The process-wide table (component types are code, so one table serves every engine).
  static ComponentRegistry& Global();

  /// Registers (or re-registers) a type under `name`.
  template <class T>
  ComponentTypeBuilder<T> Register(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType& t = m_Types[name];
    t.name = name;
    t.type = typeid(T);
    t.create = [] { return std::unique_ptr<Component>(new T()); };
    t.isTransform = std::is_base_of_v<Transform, T>;
    t.fields.clear();
    return ComponentTypeBuilder<T>(t);
  }

  const ComponentType* Find(const std::string& name) const;
  /// The registered name of a component's type, or "".
  std::string NameOf(const Component& c) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, ComponentType> m_Types;
};

}  // namespace engine
