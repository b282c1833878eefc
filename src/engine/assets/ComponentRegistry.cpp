/*
 * Holds the lookups of the component table and the converters that turn JSON values into field
 * values. A registered field setter picks a FromJson overload by the member's type; on a mismatch
 * the overload fills in the error text and returns false. The converters here write to the output
 * only after the value has passed its checks, so a failed one leaves the field as it was.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cstdlib>

namespace engine {

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry r;
  return r;
}

// The pointer goes into a std::map, so it stays valid when more types are registered; registering
// the same name again changes the entry it points to.
const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = m_Types.find(name);
  return it == m_Types.end() ? nullptr : &it->second;
}

std::string ComponentRegistry::NameOf(const Component& c) const {
  // The dynamic type is compared exactly, so an unregistered subclass is not found under its
  // base's name. For a type registered under two names, the alphabetically first is returned.
  std::type_index t(typeid(c));
  for (auto& [name, type] : m_Types) {
    if (type.type == t) return name;
  }
  return {};
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, type] : m_Types) out.push_back(name);
  return out;
}

bool FromJson(const Json& j, bool& out, FieldContext&, std::string& error) {
  if (!j.is_boolean()) {
    error = "expected true or false";
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool FromJson(const Json& j, int& out, FieldContext&, std::string& error) {
  // A number written as 3.0 is parsed as floating point and is rejected here.
  if (!j.is_number_integer()) {
    error = "expected a whole number";
    return false;
  }
  // Read in 64 bits first so that a value such as 3000000000 is reported as out of range instead
  // of being narrowed.
  int64_t v = j.get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) {
    error = "number out of range";
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool FromJson(const Json& j, int64_t& out, FieldContext&, std::string& error) {
  if (!j.is_number_integer()) {
    error = "expected a whole number";
    return false;
  }
  out = j.get<int64_t>();
  return true;
}

bool FromJson(const Json& j, double& out, FieldContext&, std::string& error) {
  if (!j.is_number()) {
    error = "expected a number";
    return false;
  }
  out = j.get<double>();
  return true;
}

bool FromJson(const Json& j, float& out, FieldContext& ctx, std::string& error) {
  double d = 0;
  if (!FromJson(j, d, ctx, error)) return false;
  out = static_cast<float>(d);
  return true;
}

bool FromJson(const Json& j, std::string& out, FieldContext&, std::string& error) {
  if (!j.is_string()) {
    error = "expected a string";
    return false;
  }
  out = j.get<std::string>();
  return true;
}

namespace {
// Fills out in order and leaves elements beyond the array's length alone, so callers that accept a
// shorter array preset the rest or check the size. A bad element can leave earlier ones written,
// which is why callers pass a local buffer.
bool Floats(const Json& j, size_t minCount, size_t maxCount, float* out, std::string& error) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
    error = "expected an array of " + std::to_string(minCount) +
            (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      error = "expected numbers";
      return false;
    }
    out[i] = j[i].get<float>();
  }
  return true;
}
}  // namespace

bool FromJson(const Json& j, Vector2& out, FieldContext&, std::string& error) {
  float f[2];
  if (!Floats(j, 2, 2, f, error)) return false;
  out = {f[0], f[1]};
  return true;
}

bool FromJson(const Json& j, Vector3& out, FieldContext&, std::string& error) {
  float f[3];
  if (!Floats(j, 3, 3, f, error)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool FromJson(const Json& j, Vector4& out, FieldContext&, std::string& error) {
  float f[4];
  if (!Floats(j, 4, 4, f, error)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

bool FromJson(const Json& j, Quaternion& out, FieldContext&, std::string& error) {
  float f[4];
  if (!Floats(j, 3, 4, f, error)) return false;
  if (j.size() == 3) {
    out = math::Euler(f[0], f[1], f[2]);
  } else {
    // The glm constructor takes w first, hence f[3] in front. Normalizing makes up for rounded
    // numbers in the file.
    out = glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));  // written as x, y, z, w
  }
  return true;
}

bool ParseHexColor(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Steps through the digit pairs after '#': i = 0, 2, 4 for seven characters, plus 6 for nine.
  // "#FF8000" gives 1, 128/255 (about 0.5) and 0, with alpha left at 1.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    char pair[3] = {text[i + 1], text[i + 2], 0};
    char* end = nullptr;
    long v = std::strtol(pair, &end, 16);
    // The parse must consume both characters, so "#FG0000" fails at its first pair.
    if (end != pair + 2) return false;
    c[i / 2] = static_cast<float>(v) / 255.f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

bool FromJson(const Json& j, Color& out, FieldContext&, std::string& error) {
  if (j.is_string()) {
    if (ParseHexColor(j.get<std::string>(), out)) return true;
    error = "expected \"#RRGGBB\" or \"#RRGGBBAA\"";
    return false;
  }
  // Alpha is preset to 1, so an array of three numbers gives an opaque colour.
  float f[4] = {1, 1, 1, 1};
  if (!Floats(j, 3, 4, f, error)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

GameObject* ResolveObjectPath(GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  // Handled here because the root is not one of its own descendants.
  if (path == ".") return root;
  Transform* t = root->transform()->Find(path);
  return t ? t->gameObject() : nullptr;
}

}  // namespace engine
