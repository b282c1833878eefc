// Two runs with the same seed give the same event log, line for line.
#include "support/MatchFixture.h"

class Determinism : public MatchFixture {
 protected:
  std::vector<std::string> Run(uint64_t seed) {
    TearDown();
    SetUp();
    Boot(5, seed);
    EnableAutoPlayer();
    Simulate(70.f);
    return m_Observer->lines();
  }
};

TEST_F(Determinism, SameSeedSameEventLog) {
  auto a = Run(7);
  auto b = Run(7);
  ASSERT_GT(a.size(), 50u);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i;
  auto c = Run(8);
  EXPECT_NE(a, c);  // and the seed matters
}
