// The game service client against a fake directory and gate on loopback: the requests it
// sends byte for byte, the switch values it applies and what the game's questions answer then,
// upgrade codes, "this connection" gates, status uploads, retries while offline, and replies
// that are empty or lie about their lengths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LocalStorgeConst.h"
#include "engine/core/Log.h"
#include "service/AdsMgr.h"
#include "service/KXGame.h"
#include "service/KXGameGates.h"
#include "service/FakeService.h"
#include "service/ServiceFixture.h"

using fake::Bytes;

namespace {

// Message ids as the fake servers see them: 5001 asks the directory for a gate, 5002 asks the gate
// for the switch values, and 5003 uploads the player's status.
constexpr uint32_t kDir = 5001, kSwitch = 5002, kUpload = 5003;

std::vector<uint8_t> DirReply(int32_t code, int port, bool thisConnect, const std::string& url = "") {
  return Bytes().head(kDir, 0, code).u8(127).u8(0).u8(0).u8(1).u16(static_cast<uint16_t>(port))
      .u8(thisConnect ? 1 : 0).text("").text("").text(url).b;
}

// Contents of a switch reply. The defaults leave every switch off and send no numbers, so a test
// sets just what it needs.
struct SwitchValues {
  uint32_t playerId = 4242;
  uint64_t bools = 0;
  std::vector<int32_t> numbers;
  std::string banner = "b1", inter = "i1", rewarded = "r1", unity = "u1";
};

// The order here is the wire format: 64 switch bits, an int16 count, that many int32 numbers, then
// six texts, of which the fourth and sixth stay empty. The player id travels in the header, and
// the client takes it over as its own.
std::vector<uint8_t> SwitchReply(const SwitchValues& v) {
  Bytes b;
  b.head(kSwitch, v.playerId, 0).u64(v.bools).i16(static_cast<int16_t>(v.numbers.size()));
  for (int32_t n : v.numbers) b.i32(n);
  return b.text(v.banner).text(v.inter).text(v.rewarded).text("").text(v.unity).text("").b;
}

/// A directory that is also the gate ("this connection"): it names itself and answers the
/// switch request with `v`.
fake::Server::Handler DirectoryAsGate(SwitchValues v = {}) {
  // The values are captured by copy because the server keeps the handler and runs it on its
  // connection thread, long after this function has returned. An upload gets no reply at all.
  return [v](const fake::Request& r) {
    if (r.msgId == kDir) return fake::Answer{{DirReply(0, 0, true)}, {}};
    if (r.msgId == kSwitch) return fake::Answer{{SwitchReply(v)}, {}};
    return fake::Answer{};
  };
}

/// The 9 bytes of both the directory and the gate request.
std::vector<uint8_t> ShortRequest() { return Bytes().i32(20010001).u8(0).i32(1).b; }

// Switch t sits in bit t - 1, so type 1 is the lowest bit. The type must lie between 1 and 64 for
// the shift to be defined.
uint64_t Bit(ESwitchValueType t) { return uint64_t{1} << (static_cast<int>(t) - 1); }

class GameServiceTest : public ServiceFixture {
 protected:
  // Must come before Start, so that the client already finds the fake's port when it connects.
  void PointAt(const fake::Server& dir) { settings->Set("game_service.dir_port", std::to_string(dir.port())); }
  // AdsMgr is set up first because the switch values, once they arrive, start its SDK with the ids
  // and set its weights.
  void Start() {
    AdsMgr::DoInit(KXGame::OnAdShow);
    KXGame::DoInit();
  }
};

}  // namespace

TEST_F(GameServiceTest, DirectoryGateAndSwitchValuesAppliedInOrder) {
  settings->Set("ads.admob.load_seconds", "0.1");
  settings->Set("ads.unityads.load_seconds", "0.1");
  SwitchValues v;
  v.bools = Bit(ESwitchValueType::SHOW_SELF_VIDEO_AD) | Bit(ESwitchValueType::SHOW_BANNER_AD) |
            Bit(ESwitchValueType::SHOW_REWARED_AD_BUTTON);
  // Number n is at place n - 1. The 5 in third place is the win count for the rating prompt, the
  // 100 in fourth place the chest odds, and the 30 and 20 in eighth and eleventh place become the
  // UnityAds weights for rewarded ads and interstitials.
  v.numbers = {2, 0, 5, 100, 0, 0, 0, 30, 15, 0, 20, 15, 0};
  // The handler refers to v, and the directory's handler below to gate, so the order of these
  // declarations matters: locals are destroyed in reverse, which stops each server before the
  // things its handler uses are gone.
  fake::Server gate([&](const fake::Request& r) {
    return r.msgId == kSwitch ? fake::Answer{{SwitchReply(v)}, {}} : fake::Answer{};
  });
  fake::Server dir([&](const fake::Request& r) {
    return r.msgId == kDir ? fake::Answer{{DirReply(0, gate.port(), false)}, {}} : fake::Answer{};
  });
  PointAt(dir);
  Start();
  EXPECT_FALSE(KXGameGates::CanShowBannerAd()) << "nothing is open before the values arrive";
  // Waits for the applied value and not for the request count, because the server records a
  // request before its reply has been sent and read.
  ASSERT_TRUE(Pump([] { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }));

  ASSERT_EQ(dir.Count(kDir), 1);
  EXPECT_EQ(dir.requests()[0].fields, ShortRequest());
  ASSERT_EQ(gate.Count(kSwitch), 1);
  EXPECT_EQ(gate.requests()[0].fields, ShortRequest());
  EXPECT_EQ(gate.requests()[0].conn, 1) << "the gate was reached on its own connection";

  EXPECT_EQ(PlayerMgr::instance().pPlayerId(), 4242u);
  EXPECT_EQ(LocalStorgeConst::GetPlayerId(), 4242u);
  EXPECT_EQ(KXGame::GetSwitchNumber(ESwitchValueType::SHOW_RATE_WHEN_WIN_COUNT), 5);
  ASSERT_NE(AdsMgr::instance, nullptr);
  EXPECT_TRUE(AdsMgr::isSDKInited());
  EXPECT_EQ(AdsMgr::instance->_unityAdsId, "u1");
  EXPECT_EQ(AdsMgr::instance->_admobUnitId, "i1");
  EXPECT_EQ(AdsMgr::instance->_admobRewardedUnitId, "r1");
  EXPECT_EQ(AdsMgr::instance->_admobBannerId, "b1");
  EXPECT_EQ(AdsMgr::UnityAdsRewardedWeight, 30);
  EXPECT_EQ(AdsMgr::AdmobRewardedWeight, 0);
  EXPECT_EQ(AdsMgr::UnityAdsInterstitialWeight, 20);
  EXPECT_EQ(AdsMgr::AdmobInterstitialWeight, 0);

  // The rewarded buttons, the chest (odds 100) and the banner follow once the networks load.
  ASSERT_TRUE(Pump([] { return AdsMgr::isRewardedVideoLoaded(); }));
  EXPECT_TRUE(KXGameGates::isRewardedAdReady());
  EXPECT_TRUE(KXGameGates::CanShowChestAfterGame());
  ASSERT_TRUE(Pump([] { return AdsMgr::instance->m_BannerAd && AdsMgr::instance->m_BannerAd->visible(); }));

  // The rating prompt after 5 wins, once per run, never after rating.
  EXPECT_FALSE(KXGameGates::CanShowRatePage());
  // Five wins just reach number 3 of the reply, which is 5.
  PlayerMgr::instance().pWinCount(5);
  EXPECT_TRUE(KXGameGates::CanShowRatePage());
  KXGameGates::WAS_SHOW_RATE_PATE = true;
  EXPECT_FALSE(KXGameGates::CanShowRatePage());

  // Later requests carry the player's id in their header.
  KXGame::BeginUploadPlayerStatus(true);
  ASSERT_TRUE(Pump([&] { return gate.Count(kUpload) == 1; }));
  EXPECT_EQ(gate.requests().back().playerId, 4242u);
}

// Code 1 forces the upgrade and the client goes no further; code 2 offers it and the client still
// asks for the switch values. In both cases the page has to wait for a game state that can carry
// it.
TEST_F(GameServiceTest, UpgradeCodesShowThePageOnceAGameStateIsActive) {
  struct Case {
    int32_t code;
    bool forced;
    int switchRequests;
  } cases[] = {{1, true, 0}, {2, false, 1}};
  for (const Case& c : cases) {
    // Rebuilds the fixture by hand so that the second case does not inherit the client of the
    // first. The calls still pair up, as the test framework makes the first SetUp and the last
    // TearDown.
    TearDown();
    SetUp();
    fake::Server dir([&](const fake::Request& r) {
      // The directory is also the gate ("this connection") so a switch request would reach it.
      if (r.msgId == kDir) return fake::Answer{{DirReply(c.code, 0, true, "https://store.example/app")}, {}};
      if (r.msgId == kSwitch) return fake::Answer{{SwitchReply(SwitchValues{})}, {}};
      return fake::Answer{};
    });
    PointAt(dir);
    std::string top = "GSBlank";
    std::vector<std::pair<bool, std::string>> shown;
    // The state's name is captured by reference, so assigning top later changes what the client
    // sees without setting the hook again.
    KXGame::TopGameStateName = [&] { return top; };
    KXGame::ShowUpgradePage = [&](bool force, const std::string& url) { shown.emplace_back(force, url); };
    Start();
    ASSERT_TRUE(Pump([&] { return dir.Count(kDir) == 1; }));
    // The request being counted does not mean that the reply was handled. This extra time lets it
    // arrive, so the empty list shows that the page is held back and not merely late.
    PumpFor(0.3);
    EXPECT_TRUE(shown.empty()) << "not over the blank state";
    top = "GSGameStage1";
    Frames(2);
    ASSERT_EQ(shown.size(), 1u) << c.code;
    EXPECT_EQ(shown[0].first, c.forced);
    EXPECT_EQ(shown[0].second, "https://store.example/app");
    PumpFor(0.3);
    // A forced upgrade sends no switch request even though the directory would answer one.
    EXPECT_EQ(dir.Count(kSwitch), c.switchRequests) << c.code;
    // The page stays at one showing although the state has been active for a while longer.
    EXPECT_EQ(shown.size(), 1u);
  }
}

// With the flag set, the gate is the directory itself and no second connection is opened; the
// switch request and the later upload travel over the first one.
TEST_F(GameServiceTest, ThisConnectGateUsesTheDirectoryConnection) {
  SwitchValues v;
  v.bools = Bit(ESwitchValueType::SHOW_BANNER_AD);
  fake::Server dir(DirectoryAsGate(v));
  PointAt(dir);
  Start();
  ASSERT_TRUE(Pump([] { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }));
  EXPECT_EQ(dir.connections(), 1);
  ASSERT_EQ(dir.requests().size(), 2u);
  EXPECT_EQ(dir.requests()[1].msgId, kSwitch);
  // Connections are numbered in accept order, so equal numbers mean the same socket.
  EXPECT_EQ(dir.requests()[1].conn, dir.requests()[0].conn);
  ASSERT_NE(KXGame::instance, nullptr);
  // The handle has moved from the directory's field to the gate's, which leaves the former at 0.
  EXPECT_EQ(KXGame::instance->m_DirConn, 0u);
  EXPECT_NE(KXGame::instance->m_GSConn, 0u);
  // Uploads go the same way.
  KXGame::BeginUploadPlayerStatus(true);
  ASSERT_TRUE(Pump([&] { return dir.Count(kUpload) == 1; }));
  EXPECT_EQ(dir.connections(), 1);
}

// Only numbers 1 to 6 are supplied, so 7 to 12 answer with their built-in defaults, while 0,
// negative types, 13 and 14 give 0.
TEST_F(GameServiceTest, SwitchNumbersFallBackToTheirDefaults) {
  KXGame::m_SwitchValueNumbers = {1, 2, 3, 4, 5, 6};
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 40, 45, 15, 40, 45, 15, 0, 0};
  for (int t = 0; t <= 14; ++t) EXPECT_EQ(KXGame::GetSwitchNumber(t), expected[t]) << "t=" << t;
  EXPECT_EQ(KXGame::GetSwitchNumber(-3), 0);
  // With no numbers at all, the UnityAds scale still has its default of 45, but the win count has
  // none and becomes 0, which turns the rating prompt off.
  KXGame::m_SwitchValueNumbers.clear();
  EXPECT_EQ(KXGame::GetSwitchNumber(ESwitchValueType::REWARDED_AD_UNITYADS_SCALE), 45);
  EXPECT_EQ(KXGame::GetSwitchNumber(ESwitchValueType::SHOW_RATE_WHEN_WIN_COUNT), 0);
  EXPECT_FALSE(KXGameGates::CanShowRatePage()) << "number 3 = 0 never asks";
}

// Compares the whole upload byte by byte for an empty player and for one with a name and two
// characters, so a field that moves or changes its width is noticed.
TEST_F(GameServiceTest, StatusUploadCarriesTheExactSnapshot) {
  fake::Server dir(DirectoryAsGate());
  PointAt(dir);
  Start();
  ASSERT_TRUE(Pump([] { return PlayerMgr::instance().pPlayerId() == 4242u; }));

  struct Case {
    std::string name;
    std::vector<int> owned;
  } cases[] = {{"", {}}, {"Ab", {1, 3}}};
  PlayerMgr& p = PlayerMgr::instance();
  for (const Case& c : cases) {
    p.pPlayerName(c.name);
    p.m_CharacterList = c.owned;
    p.pCoin(7);
    p.pCoinAcc(90);
    p.pPlayCount(4);
    p.pWinCount(2);
    const size_t before = dir.requests().size();
    KXGame::BeginUploadPlayerStatus(true);
    // The pointer difference is the index of the case, so the first round waits for one upload and
    // the second for two. The exact match also fails if anything else was uploaded.
    ASSERT_TRUE(Pump([&] { return dir.Count(kUpload) == static_cast<int>(&c - cases) + 1; }));
    const auto reqs = dir.requests();
    ASSERT_GT(reqs.size(), before);
    Bytes want;
    // An upload opens with the same 9 bytes as the short requests. Then come the name, the device
    // name and an empty text, each with its closing 0 counted in its length.
    want.i32(20010001).u8(0).i32(1).reqText(c.name).reqText("TestPhone").reqText("");
    want.i16(0).i32(7).u32(90);
    // These counters are read back from the player, since the test changes none of them; the
    // values set above are written as plain numbers.
    want.i32(p.pRoleAdCount()).i32(p.pStartBiggerCount()).i32(p.pOpenChestCount()).i32(p.pDoubleRewardCount());
    want.i32(p.pGameOverShowAdCnt()).i32(p.pAdmobShowCount()).i32(p.pUnityAdsShowCount()).i32(p.pFacebookAdShowCount());
    want.i32(4).i32(2).i32(p.pEnterGameCount()).i16(static_cast<int16_t>(c.owned.size()));
    for (int id : c.owned) want.i16(static_cast<int16_t>(id));
    EXPECT_EQ(reqs.back().msgId, kUpload);
    EXPECT_EQ(reqs.back().fields, want.b) << "name \"" << c.name << "\"";
  }
  // The empty name travels as length 1 and one 0 byte; no characters as a count of 0.
  const std::vector<uint8_t> first = dir.requests()[2].fields;
  ASSERT_GE(first.size(), 12u);
  // The name starts after the 9 opening bytes: 1, 0 is the little-endian length and the next 0 is
  // the terminator.
  EXPECT_EQ(std::vector<uint8_t>(first.begin() + 9, first.begin() + 12), (std::vector<uint8_t>{1, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(first.end() - 2, first.end()), (std::vector<uint8_t>{0, 0}));
}

TEST_F(GameServiceTest, UploadsWithinOneSecondAreSkippedUnlessForced) {
  fake::Server dir(DirectoryAsGate());
  PointAt(dir);
  Start();
  ASSERT_TRUE(Pump([] { return PlayerMgr::instance().pPlayerId() == 4242u; }));
  Frames(70);  // past the second of any upload the start-up asked for
  const int base = dir.Count(kUpload);
  KXGame::BeginUploadPlayerStatus(false);
  KXGame::BeginUploadPlayerStatus(false);  // same moment: skipped
  KXGame::BeginUploadPlayerStatus(true);   // forced: sent
  Frames(30);
  KXGame::BeginUploadPlayerStatus(false);  // 0.5 s later: skipped
  Frames(40);
  KXGame::BeginUploadPlayerStatus(false);  // 1.17 s after the forced one: sent
  // Of the five calls the first, the forced and the last are sent, hence 3 above the base.
  ASSERT_TRUE(Pump([&] { return dir.Count(kUpload) == base + 3; }));
  // An upload that should have been skipped might still be on its way, so the count is checked
  // again after a pause.
  PumpFor(0.2);
  EXPECT_EQ(dir.Count(kUpload), base + 3);
}

TEST_F(GameServiceTest, WithoutReachabilityItRetriesEveryThreeSeconds) {
  fake::Server dir([&](const fake::Request& r) {
    return r.msgId == kDir ? fake::Answer{{DirReply(0, 0, true)}, {}} : fake::Answer{};
  });
  PointAt(dir);
  app->SetReachabilityOverride(false);
  Start();
  Frames(60);
  ASSERT_NE(KXGame::instance, nullptr);
  // Counting begins at 1 s, away from the moments of the attempts, so that frame rounding can not
  // shift one over the edge. The 9 s that follow hold exactly three intervals of 3 s.
  const int atOne = KXGame::instance->m_ConnectAttempts;
  Frames(9 * 60);  // to 10 s
  EXPECT_EQ(KXGame::instance->m_ConnectAttempts - atOne, 3);
  EXPECT_EQ(dir.connections(), 0);
  app->SetReachabilityOverride(true);
  // The wait of 8 s is longer than one retry interval, so the next regular attempt falls inside
  // it.
  ASSERT_TRUE(Pump([&] { return dir.Count(kDir) == 1; }, 8.0));
}

// One good reply is followed by two whose lengths lie. Those carry player id 1 and every switch
// on, so applying even a part of them would show in the checks below.
TEST_F(GameServiceTest, BodylessAndHostileRepliesAreDropped) {
  SwitchValues good;
  good.bools = Bit(ESwitchValueType::SHOW_BANNER_AD);
  good.numbers = {0, 0, 9};
  // A count of 30000 numbers with none there, and a text whose length runs past the body.
  const std::vector<uint8_t> tooManyNumbers = Bytes().head(kSwitch, 1, 0).u64(~uint64_t{0}).i16(30000).i32(1).b;
  const std::vector<uint8_t> longText = Bytes().head(kSwitch, 1, 0).u64(~uint64_t{0}).i16(0).i16(5000).u8('x').b;
  // A length of 4 covers just the length field itself, so this frame has no body and no header.
  const std::vector<uint8_t> bodyless = {0, 0, 0, 4};
  fake::Server dir([&](const fake::Request& r) {
    if (r.msgId == kDir) return fake::Answer{{DirReply(0, 0, true)}, {bodyless}};
    // The server sends raw frames first and then the bodies in order: the client must get past the
    // bodyless frame to read the good values, and meets the two bad replies after them.
    if (r.msgId == kSwitch) return fake::Answer{{SwitchReply(good), tooManyNumbers, longText}, {bodyless}};
    return fake::Answer{};
  });
  PointAt(dir);
  engine::LogCapture log;
  Start();
  ASSERT_TRUE(Pump([] { return KXGame::GetSwitchBool(ESwitchValueType::SHOW_BANNER_AD); }));
  PumpFor(0.3);
  EXPECT_EQ(KXGame::GetSwitchValueBools(), good.bools) << "the lying replies changed nothing";
  EXPECT_EQ(KXGame::GetSwitchNumber(ESwitchValueType::SHOW_RATE_WHEN_WIN_COUNT), 9);
  EXPECT_EQ(PlayerMgr::instance().pPlayerId(), 4242u);
  // One error for each of the two lying replies; the bodyless frames do not log this message.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "runs past"), 2);
}
