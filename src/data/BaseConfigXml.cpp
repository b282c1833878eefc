/*
 * Turns XML text into typed values for the generated getters, mostly by handing it to
 * ConvertHelper. The caller's default travels along with each call, so a getter never has to check
 * the text itself. These functions keep no state.
 */
#include "data/BaseConfigXml.h"

#include "util/ConvertHelper.h"

// The numeric and bool converters pass even an empty text on, leaving that case to ConvertHelper.
int BaseConfigXml::ToInt(const std::string& t, int def) { return ConvertHelper::StringToInt(t, def); }
uint32_t BaseConfigXml::ToUInt(const std::string& t, uint32_t def) { return ConvertHelper::StringToUInt(t, def); }
int64_t BaseConfigXml::ToInt64(const std::string& t, int64_t def) { return ConvertHelper::StringToInt64(t, def); }
float BaseConfigXml::ToFloat(const std::string& t, float def) { return ConvertHelper::StringToFloat(t, def); }
double BaseConfigXml::ToDouble(const std::string& t, double def) { return ConvertHelper::StringToDouble(t, def); }
// Empty text counts as missing, so an attribute deliberately set to "" also yields the default.
std::string BaseConfigXml::ToString(const std::string& t, const std::string& def) { return t.empty() ? def : t; }
bool BaseConfigXml::ToBool(const std::string& t, bool def) { return ConvertHelper::StringToBool(t, def); }

engine::Vector3 BaseConfigXml::ToVector3(const std::string& t, const engine::Vector3& def) {
  // The empty case is settled here, so ConvertHelper sees only text that has content.
  return t.empty() ? def : ConvertHelper::StringToVector3(t, def);
}
engine::Quaternion BaseConfigXml::ToQuaternion(const std::string& t, const engine::Quaternion& def) {
  return t.empty() ? def : ConvertHelper::StringToQuaternion(t, def);
}

// In the array converters, def stands in for single elements and not for the whole array; an empty
// text is passed on without a check here.
std::optional<std::vector<int>> BaseConfigXml::ToIntArray(const std::string& t, int def, char sep) {
  return ConvertHelper::StringToIntArray(t, def, sep);
}
std::optional<std::vector<uint32_t>> BaseConfigXml::ToUIntArray(const std::string& t, uint32_t def, char sep) {
  return ConvertHelper::StringToUIntArray(t, def, sep);
}
std::optional<std::vector<int64_t>> BaseConfigXml::ToInt64Array(const std::string& t, int64_t def, char sep) {
  return ConvertHelper::StringToInt64Array(t, def, sep);
}
std::optional<std::vector<float>> BaseConfigXml::ToFloatArray(const std::string& t, float def, char sep) {
  return ConvertHelper::StringToFloatArray(t, def, sep);
}
std::optional<std::vector<double>> BaseConfigXml::ToDoubleArray(const std::string& t, double def, char sep) {
  return ConvertHelper::StringToDoubleArray(t, def, sep);
}
std::optional<std::vector<std::string>> BaseConfigXml::ToStringArray(const std::string& t, const std::string& def,
                                                                     char sep) {
  return ConvertHelper::StringToStringArray(t, def, sep);
}
std::optional<std::vector<bool>> BaseConfigXml::ToBoolArray(const std::string& t, bool def, char sep) {
  return ConvertHelper::StringToBoolArray(t, def, sep);
}
