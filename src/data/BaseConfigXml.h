// BaseConfigXml: the cursor of ConfigXmlBase with typed getters.
//
// One family, named Get + where + "_" + type:
//   where  Data (text of C), ChildData (text of K), Attrib(name) (attribute of C),
//          ChildAttrib(name) (attribute of K), ParentAttrib(name) (attribute of P)
//   type   Int, UInt, Int64, Float, Double, String, Bool, Vector3 ("x,y,z"), Quaternion
//          ("x,y,z,w"; default identity) and the arrays IntArray, UIntArray, Int64Array,
//          FloatArray, DoubleArray, StringArray, BoolArray (split at the separator, ',' unless
//          given; nullopt for an empty or missing text).
// Scalars: (…) with the type's zero as default, (…, defaultValue). Arrays: (…), (…, elementDefault),
// (…, elementDefault, separator). Texts are converted by ConvertHelper (which logs what does not
// convert and gives the default). The typed setters change nothing and return false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/ConfigXmlBase.h"
#include "engine/core/Math.h"

// The getters and setters are generated, not written out. Each SUMOROLL_XML_FAMILY line below
// makes the getters for one place to read from, and each SUMOROLL_XML_SETTERS line makes the
// matching setters. A getter fetches the text through the base class and hands it to the static
// converter for its type. A new type therefore needs a converter here, its body in the .cpp and a
// line in the family macro. Searching for a full name such as GetAttrib_Int finds no definition in
// this class.
class BaseConfigXml : public ConfigXmlBase {
 public:
  // Converters shared by every "where" (public so tests can check them on their own).
  static int ToInt(const std::string& t, int def);
  static uint32_t ToUInt(const std::string& t, uint32_t def);
  static int64_t ToInt64(const std::string& t, int64_t def);
  static float ToFloat(const std::string& t, float def);
  static double ToDouble(const std::string& t, double def);
  static std::string ToString(const std::string& t, const std::string& def);
  static bool ToBool(const std::string& t, bool def);
  static engine::Vector3 ToVector3(const std::string& t, const engine::Vector3& def);
  static engine::Quaternion ToQuaternion(const std::string& t, const engine::Quaternion& def);
  // The array converters must keep the form To + type + Array, because the array macro builds
  // their names by pasting.
  static std::optional<std::vector<int>> ToIntArray(const std::string& t, int def, char sep);
  static std::optional<std::vector<uint32_t>> ToUIntArray(const std::string& t, uint32_t def, char sep);
  static std::optional<std::vector<int64_t>> ToInt64Array(const std::string& t, int64_t def, char sep);
  static std::optional<std::vector<float>> ToFloatArray(const std::string& t, float def, char sep);
  static std::optional<std::vector<double>> ToDoubleArray(const std::string& t, double def, char sep);
  static std::optional<std::vector<std::string>> ToStringArray(const std::string& t, const std::string& def,
                                                               char sep);
  static std::optional<std::vector<bool>> ToBoolArray(const std::string& t, bool def, char sep);

// Makes two overloads, without and with a default. WHERE and TYPE are pasted into the names, so
// Attrib and Int give GetAttrib_Int, which returns ToInt(GetAttrib(name), 0) or
// ToInt(GetAttrib(name), defaultValue). Renaming a converter breaks the getters of its type.
// PARAMS declares the parameters and ARGS passes them on, so the names in both must agree.
#define SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, TYPE, CTYPE, ZERO)                          \
  CTYPE Get##WHERE##_##TYPE(PARAMS) const { return To##TYPE(SRC(ARGS), ZERO); }                     \
  CTYPE Get##WHERE##_##TYPE(PARAMS SUMOROLL_XML_COMMA(ARGS) const CTYPE& defaultValue) const {     \
    return To##TYPE(SRC(ARGS), defaultValue);                                                       \
  }
// Makes three overloads, the last with a separator. The separator can be given only after an
// element default: GetData_IntArray(';') compiles, but takes the character as the default 59 and
// still splits at commas.
#define SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, TYPE, ETYPE, ZERO)                               \
  std::optional<std::vector<ETYPE>> Get##WHERE##_##TYPE##Array(PARAMS) const {                        \
    return To##TYPE##Array(SRC(ARGS), ZERO, ',');                                                      \
  }                                                                                                    \
  std::optional<std::vector<ETYPE>> Get##WHERE##_##TYPE##Array(PARAMS SUMOROLL_XML_COMMA(ARGS)         \
                                                                   const ETYPE& defaultValue) const { \
    return To##TYPE##Array(SRC(ARGS), defaultValue, ',');                                              \
  }                                                                                                    \
  std::optional<std::vector<ETYPE>> Get##WHERE##_##TYPE##Array(                                        \
      PARAMS SUMOROLL_XML_COMMA(ARGS) const ETYPE& defaultValue, char separator) const {               \
    return To##TYPE##Array(SRC(ARGS), defaultValue, separator);                                        \
  }
// The generated setter is const and ignores its name parameter, if it has one; only the value goes
// to Unsupported, which decides the result.
#define SUMOROLL_XML_SETTER(NAME, PARAMS, CTYPE) \
  bool NAME(PARAMS SUMOROLL_XML_COMMA_P(PARAMS) const CTYPE& val) const { return Unsupported(val); }

// Lists the supported types once for every place. The columns are the name part, the C++ type and
// the default used when the caller gives none. The identity quaternion is built with w first,
// although the text form has w last.
#define SUMOROLL_XML_FAMILY(WHERE, SRC, PARAMS, ARGS)                                         \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Int, int, 0)                                  \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, UInt, uint32_t, 0u)                           \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Int64, int64_t, 0)                            \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Float, float, 0.f)                            \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Double, double, 0.0)                          \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, String, std::string, std::string())           \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Bool, bool, false)                            \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Vector3, engine::Vector3, engine::Vector3(0.f)) \
  SUMOROLL_XML_SCALAR(WHERE, SRC, PARAMS, ARGS, Quaternion, engine::Quaternion,                \
                      engine::Quaternion(1.f, 0.f, 0.f, 0.f))                                  \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, Int, int, 0)                                   \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, UInt, uint32_t, 0u)                            \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, Int64, int64_t, 0)                             \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, Float, float, 0.f)                             \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, Double, double, 0.0)                           \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, String, std::string, std::string())            \
  SUMOROLL_XML_ARRAY(WHERE, SRC, PARAMS, ARGS, Bool, bool, false)

// INT64NAME sets the name of the int64_t setter. Data and ChildData pass Int64 and get
// SetData_Int64. The attribute places pass Int, so SetAttrib_Int has two overloads, chosen by the
// type of the value: a plain 5 picks int, an int64_t variable the other.
#define SUMOROLL_XML_SETTERS(WHERE, PARAMS, INT64NAME)          \
  SUMOROLL_XML_SETTER(Set##WHERE##_Int, PARAMS, int)            \
  SUMOROLL_XML_SETTER(Set##WHERE##_UInt, PARAMS, uint32_t)      \
  SUMOROLL_XML_SETTER(Set##WHERE##_##INT64NAME, PARAMS, int64_t) \
  SUMOROLL_XML_SETTER(Set##WHERE##_Float, PARAMS, float)        \
  SUMOROLL_XML_SETTER(Set##WHERE##_Double, PARAMS, double)      \
  SUMOROLL_XML_SETTER(Set##WHERE##_String, PARAMS, std::string) \
  SUMOROLL_XML_SETTER(Set##WHERE##_Bool, PARAMS, bool)          \
  SUMOROLL_XML_SETTER(Set##WHERE##_Vector3, PARAMS, engine::Vector3) \
  SUMOROLL_XML_SETTER(Set##WHERE##_Quaternion, PARAMS, engine::Quaternion)

#define SUMOROLL_XML_NOPARAM
// Gives a comma when there are parameters before defaultValue and nothing when there are none.
// GetAttrib_Int thus takes (const std::string& name, const int& defaultValue) and GetData_Int just
// (const int& defaultValue); a fixed comma would leave the latter with an empty first parameter,
// which does not compile.
#define SUMOROLL_XML_COMMA(ARGS) SUMOROLL_XML_COMMA_I(ARGS)
// __VA_OPT__ is a C++20 feature, so including this header requires a compiler mode that has it.
#define SUMOROLL_XML_COMMA_I(...) __VA_OPT__(, )
#define SUMOROLL_XML_COMMA_P(...) __VA_OPT__(, )

  // The helper macros must all be defined by this point, since they are expanded here and not
  // where the macros above mention them. The third argument has to be a single parameter: a comma
  // inside it would split it into two macro arguments. The #undef lines after the expansions keep
  // the helpers from leaking into files that include this header.
  SUMOROLL_XML_FAMILY(Data, GetData, SUMOROLL_XML_NOPARAM, SUMOROLL_XML_NOPARAM)
  SUMOROLL_XML_FAMILY(ChildData, GetChildData, SUMOROLL_XML_NOPARAM, SUMOROLL_XML_NOPARAM)
  SUMOROLL_XML_FAMILY(Attrib, GetAttrib, const std::string& name, name)
  SUMOROLL_XML_FAMILY(ChildAttrib, GetChildAttrib, const std::string& name, name)
  SUMOROLL_XML_FAMILY(ParentAttrib, GetParentAttrib, const std::string& name, name)

  SUMOROLL_XML_SETTERS(Data, SUMOROLL_XML_NOPARAM, Int64)
  SUMOROLL_XML_SETTERS(ChildData, SUMOROLL_XML_NOPARAM, Int64)
  SUMOROLL_XML_SETTERS(Attrib, const std::string&, Int)
  SUMOROLL_XML_SETTERS(ChildAttrib, const std::string&, Int)
  SUMOROLL_XML_SETTERS(ParentAttrib, const std::string&, Int)

#undef SUMOROLL_XML_SCALAR
#undef SUMOROLL_XML_ARRAY
#undef SUMOROLL_XML_SETTER
#undef SUMOROLL_XML_FAMILY
#undef SUMOROLL_XML_SETTERS
#undef SUMOROLL_XML_NOPARAM
#undef SUMOROLL_XML_COMMA
#undef SUMOROLL_XML_COMMA_I
#undef SUMOROLL_XML_COMMA_P

 private:
  /// The setters' common body: the value is turned into text and nothing is written.
  template <class T>
  static bool Unsupported(const T&) {
    // The parameter is unnamed and never read, so one template serves every setter type and a
    // caller gets false whatever it passes.
    return false;
  }
};
