/*
 * Runs command lines through the host's parser with the game's options added, then checks the
 * returned code and the captured error text. A rejected value must give 2 and an error naming the
 * option or the missing stage; an accepted line gives -1. Once the rows are done, the stage table
 * must still be empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameBoot.h"
#include "data/StageConfigMgr.h"
#include "engine/host/Host.h"

namespace {

struct Parsed {
  int code;
  std::string err;
};

Parsed ParseGame(std::vector<std::string> args) {
  engine::Host host;
  AddGameOptions(host);
  std::vector<std::string> full = {"sumoroll", "--headless", "--assets", SUMOROLL_ASSET_DIR};
  full.insert(full.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of full, so full must not grow or change until parsing is
  // over.
  for (auto& a : full) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  int code = host.ParseArguments(static_cast<int>(argv.size()), argv.data(), "sumoroll", "");
  return {code, testing::internal::GetCapturedStderr()};
}

TEST(GameOptionsTest, StageMatchesAndDifficultyAreCheckedWhileParsing) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"--stage", "99"}, 2, "no stage 99 in the stage table"},
      {{"--stage", "0"}, 2, "--stage"},
      {{"--stage", "x"}, 2, "--stage"},
      {{"--matches", "0"}, 2, "--matches"},
      {{"--matches", "-1"}, 2, "--matches"},
      {{"--difficulty", "2"}, 2, "--difficulty"},
      {{"--difficulty", "0.5", "--stage", "2"}, -1, ""},
      {{"--stage", "13", "--matches", "2"}, -1, ""},
      {{"--stage", "1"}, -1, ""},
  };
  for (const auto& c : cases) {
    Parsed p = ParseGame(c.args);
    EXPECT_EQ(p.code, c.code) << c.args.front() << " " << c.args[1];
    // An empty text is found in any string, so accepted rows check the code alone.
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
  }
  // The check reads the table without leaving it loaded: the root loads it when the game starts.
  EXPECT_TRUE(StageConfigMgr::GetAllConfig().empty());
}

}  // namespace
