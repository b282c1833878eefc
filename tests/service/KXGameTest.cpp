// The game service client as the profile and the tables hear it: status uploads follow the
// profile's change event, the video switch reaches the character table, the gates ask the pages.
#include <gtest/gtest.h>

#include "data/CharacterConfigMgr.h"
#include "data/PlayerMgr.h"
#include "engine/core/Engine.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::RunAll(); }
  void TearDown() override { engine::ResetRegistry::RunAll(); }
};

TEST_F(ServiceTest, ProfileStatusChangesAskForUploadsOnlyAfterInit) {
  PlayerMgr::StatusChanged().Invoke();
  EXPECT_EQ(KXGame::uploadRequests(), 0);  // not listening yet
  KXGame::DoInit();
  KXGame::DoInit();  // a second start-up does not listen twice
  PlayerMgr::StatusChanged().Invoke();
  EXPECT_EQ(KXGame::uploadRequests(), 1);
  EXPECT_EQ(KXGame::forcedUploadRequests(), 0);
  KXGame::Reset();  // a fresh game stops listening
  PlayerMgr::StatusChanged().Invoke();
  EXPECT_EQ(KXGame::uploadRequests(), 0);
}

TEST_F(ServiceTest, VideoSwitchSetsTheCharacterTablesFlag) {
  struct Case {
    uint64_t bools;
    bool offered;
  } cases[] = {{0, false}, {uint64_t{1} << 4, true}, {~(uint64_t{1} << 4), false}, {~uint64_t{0}, true}};
  for (const Case& c : cases) {
    KXGame::SetSwitchValueBools(c.bools);
    EXPECT_EQ(CharacterConfigMgr::videosOffered(), c.offered) << c.bools;
  }
  KXGame::Reset();
  EXPECT_FALSE(CharacterConfigMgr::videosOffered());
}

TEST_F(ServiceTest, VideoAdGateAsksTheMainPage) {
  KXGame::SetSwitchValueBools(uint64_t{1} << 0);  // SHOW_SELF_VIDEO_AD
  EXPECT_FALSE(KXGameGates::CanShowVideoAd());   // no page installed: no play button
  bool playVisible = false;
  KXGameGates::IsPlayBtnVisiable = [&] { return playVisible; };
  EXPECT_FALSE(KXGameGates::CanShowVideoAd());
  playVisible = true;
  EXPECT_TRUE(KXGameGates::CanShowVideoAd());
  KXGame::SetSwitchValueBools(0);
  EXPECT_FALSE(KXGameGates::CanShowVideoAd());
}
