// The balancing tools' command-line values.
#include <gtest/gtest.h>

#include "app/GameBoot.h"

namespace {

TEST(GameBoot, DifficultyTakesOnlyNumbersFromZeroToOne) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {{"0", true, 0.f},     {"0.5", true, 0.5f}, {"1", true, 1.f},     {"1.0", true, 1.f},
                        {".25", true, 0.25f}, {"", false, 0.f},    {"-0.1", false, 0.f}, {"1.01", false, 0.f},
                        {"0.5x", false, 0.f}, {"nan", false, 0.f}, {"inf", false, 0.f},  {" 0.5", false, 0.f}};
  for (const Case& c : cases) {
    // A rejected text must leave the output untouched. Starting from -7, outside the accepted
    // range, tells that apart from a written 0: "0" has to end at 0, while "0.5x" must still hold
    // -7 afterwards.
    float out = -7.f;
    EXPECT_EQ(ParseDifficulty(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(out, c.ok ? c.value : -7.f) << "'" << c.text << "'";
  }
}

}  // namespace
