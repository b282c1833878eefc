// KXRes: the account service's answer — the display name of an open id.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

struct KXRes {
  std::string name;
};

/// Maps the JSON object onto the record by field name: a string member "name" fills `name`;
/// a missing member keeps its initial value; a member of another type is a decoding error.
inline void from_json(const nlohmann::json& j, KXRes& res) {
  if (!j.is_object()) throw nlohmann::json::type_error::create(302, "account answer is not a JSON object", &j);
  if (auto it = j.find("name"); it != j.end()) res.name = it->get<std::string>();
}
