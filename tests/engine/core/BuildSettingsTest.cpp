/*
 * Checks which value wins when a setting comes from JSON text, from the build or from an explicit
 * Set, and which override strings are accepted. Each test loads the same small text, so the kinds
 * found there decide what an override may hold. An override is first judged by CheckOverride and
 * then stored with Set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BuildSettings.h"

using namespace engine;

namespace {

constexpr const char* kFile = R"({"host": "a.example", "port": 13901, "ratio": 0.5, "on": true,
                                  "version": "0.9"})";

TEST(BuildSettingsTest, OverridesAreCheckedAgainstTheKindInTheFile) {
  BuildSettings s;
  s.SetFixed("version", "1.0");
  ASSERT_TRUE(s.LoadText(kFile, "test"));
  struct Case {
    const char* name;
    const char* value;
    bool ok;
  };
  // The whole string must parse as the file's kind: port is an integer, so "12ab" and "1.5" fail,
  // while ratio takes a plain "2". A name the file lacks fails whatever its value.
  const std::vector<Case> cases = {
      {"host", "anything at all", true}, {"host", "", true},      {"port", "13902", true},
      {"port", "0x10", true},            {"port", "-3", true},    {"port", "abc", false},
      {"port", "12ab", false},           {"port", "1.5", false},  {"port", "", false},
      {"ratio", "2", true},              {"ratio", "0.25", true}, {"ratio", "half", false},
      {"on", "off", true},               {"on", "TRUE", true},    {"on", "maybe", false},
      {"version", "2.0", true},          {"nosuch", "1", false},  {"", "1", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(s.CheckOverride(c.name, c.value, error), c.ok) << c.name << "=" << c.value;
    EXPECT_EQ(error.empty(), c.ok) << c.name << "=" << c.value;
  }
}

TEST(BuildSettingsTest, AFixedValueOutranksTheFileButNotTheCommandLine) {
  BuildSettings fromBuild;
  fromBuild.SetFixed("version", "1.0");
  ASSERT_TRUE(fromBuild.LoadText(kFile, "test"));
  EXPECT_EQ(fromBuild.GetString("version"), "1.0");
  EXPECT_EQ(fromBuild.GetInt("port"), 13901);

  BuildSettings overridden;
  // Set runs before the other two, so rank and not call order must keep "7.7".
  overridden.Set("version", "7.7");
  overridden.SetFixed("version", "1.0");
  ASSERT_TRUE(overridden.LoadText(kFile, "test"));
  EXPECT_EQ(overridden.GetString("version"), "7.7");
}

TEST(BuildSettingsTest, CheckedValuesReadBackAsTheirKind) {
  BuildSettings s;
  ASSERT_TRUE(s.LoadText(kFile, "test"));
  std::string error;
  ASSERT_TRUE(s.CheckOverride("port", "0x1F", error));
  s.Set("port", "0x1F");
  // The default of -1 would show a failed read; 0x1F is 31.
  EXPECT_EQ(s.GetInt("port", -1), 31);
  ASSERT_TRUE(s.CheckOverride("on", "no", error));
  s.Set("on", "no");
  EXPECT_FALSE(s.GetBool("on", true));
}

}  // namespace
