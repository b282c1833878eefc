// Easing curves against their closed forms, and the relations between In, Out and InOut.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "engine/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

// Reference values of the closed forms at t = 0.1, 0.25, 0.5, 0.75, 0.9, evaluated in double
// precision outside this code base.
struct EaseRow {
  // One curve with its expected value at each entry of kSamples, in the same order.
  Ease ease;
  std::array<float, 5> values;
};
constexpr float kSamples[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};
// Values below 0 or above 1 are intended for Back and Elastic, which overshoot. Rows can be
// checked by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375.
const EaseRow kTable[] = {
      {Ease::Linear, {0.1f, 0.25f, 0.5f, 0.75f, 0.9f}},
      {Ease::InSine, {0.0123116594f, 0.0761204675f, 0.292893219f, 0.617316568f, 0.843565535f}},
      {Ease::OutSine, {0.156434465f, 0.382683432f, 0.707106781f, 0.923879533f, 0.987688341f}},
      {Ease::InOutSine, {0.0244717419f, 0.146446609f, 0.5f, 0.853553391f, 0.975528258f}},
      {Ease::InQuad, {0.01f, 0.0625f, 0.25f, 0.5625f, 0.81f}},
      {Ease::OutQuad, {0.19f, 0.4375f, 0.75f, 0.9375f, 0.99f}},
      {Ease::InOutQuad, {0.02f, 0.125f, 0.5f, 0.875f, 0.98f}},
      {Ease::InCubic, {0.001f, 0.015625f, 0.125f, 0.421875f, 0.729f}},
      {Ease::OutCubic, {0.271f, 0.578125f, 0.875f, 0.984375f, 0.999f}},
      {Ease::InOutCubic, {0.004f, 0.0625f, 0.5f, 0.9375f, 0.996f}},
      {Ease::InQuart, {0.0001f, 0.00390625f, 0.0625f, 0.31640625f, 0.6561f}},
      {Ease::OutQuart, {0.3439f, 0.68359375f, 0.9375f, 0.99609375f, 0.9999f}},
      {Ease::InOutQuart, {0.0008f, 0.03125f, 0.5f, 0.96875f, 0.9992f}},
      {Ease::InQuint, {1e-05f, 0.0009765625f, 0.03125f, 0.237304688f, 0.59049f}},
      {Ease::OutQuint, {0.40951f, 0.762695312f, 0.96875f, 0.999023438f, 0.99999f}},
      {Ease::InOutQuint, {0.00016f, 0.015625f, 0.5f, 0.984375f, 0.99984f}},
      {Ease::InExpo, {0.001953125f, 0.00552427173f, 0.03125f, 0.176776695f, 0.5f}},
      {Ease::OutExpo, {0.5f, 0.823223305f, 0.96875f, 0.994475728f, 0.998046875f}},
      {Ease::InOutExpo, {0.001953125f, 0.015625f, 0.5f, 0.984375f, 0.998046875f}},
      {Ease::InCirc, {0.00501256289f, 0.0317541634f, 0.133974596f, 0.338562172f, 0.564110106f}},
      {Ease::OutCirc, {0.435889894f, 0.661437828f, 0.866025404f, 0.968245837f, 0.994987437f}},
      {Ease::InOutCirc, {0.0101020514f, 0.0669872981f, 0.5f, 0.933012702f, 0.989897949f}},
      {Ease::InBack, {-0.01431422f, -0.0641365625f, -0.0876975f, 0.182590312f, 0.59117202f}},
      {Ease::OutBack, {0.40882798f, 0.817409688f, 1.0876975f, 1.06413656f, 1.01431422f}},
      {Ease::InOutBack, {-0.037518552f, -0.0996818437f, 0.5f, 1.09968184f, 1.03751855f}},
      {Ease::InElastic, {0.001953125f, -0.00552427173f, -0.015625f, 0.0883883476f, -0.25f}},
      {Ease::OutElastic, {1.25f, 0.911611652f, 1.015625f, 1.00552427f, 0.998046875f}},
      {Ease::InOutElastic, {0.000339156597f, 0.0119694444f, 0.5f, 0.988030556f, 0.999660843f}},
      {Ease::InBounce, {0.011875f, 0.02734375f, 0.234375f, 0.52734375f, 0.924375f}},
      {Ease::OutBounce, {0.075625f, 0.47265625f, 0.765625f, 0.97265625f, 0.988125f}},
      {Ease::InOutBounce, {0.03f, 0.1171875f, 0.5f, 0.8828125f, 0.97f}},
};

TEST(Ease, EveryCurveMatchesItsClosedForm) {
  // A curve added to the enum without a row fails here, so it can not go untested unnoticed.
  ASSERT_EQ(std::size(kTable), static_cast<size_t>(engine::kEaseCount)) << "one row per curve";
  for (const EaseRow& row : kTable) {
    for (size_t i = 0; i < 5; ++i) {
      // The tolerance leaves room for float rounding in the curve and in the sample times, since
      // 0.1 and 0.9 have no exact float form.
      EXPECT_NEAR(EaseValue(row.ease, kSamples[i]), row.values[i], 2e-6f)
          << engine::EaseName(row.ease) << " at t = " << kSamples[i];
    }
  }
}

// The ends are compared exactly, because a tween has to land on its target and not just near it.
// The plain formula of InExpo, 2^(10t - 10), gives 1/1024 at t = 0, so such curves need the ends
// handled apart.
TEST(Ease, EndsAreExactAndOutsideIsClamped) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    SCOPED_TRACE(engine::EaseName(e));
    EXPECT_EQ(EaseValue(e, 0.f), 0.f);
    EXPECT_EQ(EaseValue(e, 1.f), 1.f);
    EXPECT_EQ(EaseValue(e, -3.f), 0.f);
    EXPECT_EQ(EaseValue(e, 7.f), 1.f);
    // NaN fails every ordinary comparison, so a simple clamp could let it through into a position
    // or colour.
    EXPECT_EQ(EaseValue(e, std::nanf("")), 0.f);
  }
}

// Checks the curves against each other and not against a table, so it also covers times that
// kTable does not hold.
TEST(Ease, OutMirrorsInAndInOutJoinsTheHalves) {
  // Families in enum order: In, Out, InOut after Linear.
  const char* families[] = {"Sine", "Quad", "Cubic", "Quart", "Quint", "Expo", "Circ", "Back", "Elastic", "Bounce"};
  for (int f = 0; f < 10; ++f) {
    // Linear is 0 and each family takes three values, so f = 1 (Quad) gives 4, 5 and 6. The name
    // checks below stop the test if the enum order changes.
    auto in = static_cast<Ease>(1 + 3 * f), out = static_cast<Ease>(2 + 3 * f), inOut = static_cast<Ease>(3 + 3 * f);
    std::string name = families[f];
    ASSERT_EQ(engine::EaseName(in), "In" + name);
    ASSERT_EQ(engine::EaseName(inOut), "InOut" + name);
    // The times run from 0.05 to about 0.95 and stay clear of the ends and of the joint at 0.5.
    for (float t = 0.05f; t < 1.f; t += 0.1f) {
      // Out is In turned by half a circle: OutQuad(0.25) = 1 - InQuad(0.75) = 1 - 0.5625 = 0.4375.
      EXPECT_NEAR(EaseValue(out, t), 1.f - EaseValue(in, 1.f - t), 2e-6f) << name << " " << t;
      // Back and elastic use their own constants for the joined curve.
      if (name == "Back" || name == "Elastic") continue;
      // The first half is In at double speed and half height, the second half is Out moved up by
      // 0.5. For Quad, t = 0.25 gives 0.25 * 0.5 = 0.125 and t = 0.75 gives 0.5 + 0.75 * 0.5 =
      // 0.875.
      if (t < 0.5f) EXPECT_NEAR(EaseValue(inOut, t), EaseValue(in, 2.f * t) * 0.5f, 2e-6f) << name << " " << t;
      else EXPECT_NEAR(EaseValue(inOut, t), 0.5f + EaseValue(out, 2.f * t - 1.f) * 0.5f, 2e-6f) << name << " " << t;
    }
  }
}

// Going through the name and back for every value also shows that no two curves share a name.
TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < engine::kEaseCount; ++i) {
    auto e = static_cast<Ease>(i);
    auto back = engine::EaseFromName(engine::EaseName(e));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, e);
  }
  // The text begins with the valid name OutBack, so a lookup that compared only the beginning
  // would accept it.
  EXPECT_FALSE(engine::EaseFromName("OutBackwards").has_value());
}

}  // namespace
