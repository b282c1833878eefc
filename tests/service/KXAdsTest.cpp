// The self-promotion ads: the cache in the stored settings, the ad list from the service, the
// next-video choice, clicks, reports, downloads (over a loopback HTTP server) and the window
// playing a real clip.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "data/LocalStorgeConst.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "net/messages/AdServiceMessages.h"
#include "service/FakeService.h"
#include "service/KXAds.h"
#include "service/KXAdsNet.h"
#include "service/ServiceFixture.h"
#include "support/LoopbackListen.h"

namespace {

/// Serves one file body for "/promo.mp4" and 404 for anything else, on loopback.
class TinyHttp {
 public:
  // The listener is opened before the thread starts, so the port is known as soon as the object
  // exists and Url can be called at once.
  explicit TinyHttp(std::string body) : m_Body(std::move(body)) {
    m_Listen = LoopbackListen(8, m_Port);
    m_Thread = std::thread([this] { Serve(); });
  }
  // The thread is joined before the listener is closed, since it polls that descriptor until it
  // sees the stop flag.
  ~TinyHttp() {
    m_Stop = true;
    m_Thread.join();
    ::close(m_Listen);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
  int requests() const { return m_Requests.load(); }

 private:
  // Handles one connection at a time, with one request each, and then closes it.
  void Serve() {
    while (!m_Stop) {
      pollfd p{m_Listen, POLLIN, 0};
      // The 20 ms limit on the wait lets the loop notice the stop flag when no client comes.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(m_Listen, nullptr, nullptr);
      if (fd < 0) continue;
      std::string req;
      char buf[2048];
      // A request can arrive in several pieces, so reading goes on until the blank line that ends
      // the HTTP headers.
      while (req.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
      }
      ++m_Requests;
      // Compares just the beginning of the request, so "/promo.mp4?x=1" is served as well.
      const bool found = req.rfind("GET /promo.mp4", 0) == 0;
      const std::string body = found ? m_Body : "missing";
      const std::string head = std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
      const std::string all = head + body;
      size_t done = 0;
      while (done < all.size()) {
        // send may take fewer bytes than offered, which a whole video makes likely. MSG_NOSIGNAL
        // turns a client that has hung up into an error return instead of a signal that ends the
        // test program.
        const ssize_t n = ::send(fd, all.data() + done, all.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    }
  }
  std::string m_Body;
  int m_Listen = -1;
  int m_Port = 0;
  std::atomic<bool> m_Stop{false};
  std::atomic<int> m_Requests{0};
  std::thread m_Thread;
};

// Stands in for opening an address: it keeps the arguments of each launch and reports success, so
// no browser starts.
class RecordingLauncher : public engine::UrlLauncher {
 public:
  std::vector<std::vector<std::string>> calls;
  bool Launch(const std::vector<std::string>& argv) override {
    calls.push_back(argv);
    return true;
  }
};

// Builds an ad as the service lists it. Type 0 is a video, and the store address follows from the
// id, so a test can tell whose address was opened or stored.
A2C_AdInfo Ad(int id, int version, const std::string& pkg, const std::string& url = "", uint8_t type = 0) {
  A2C_AdInfo a;
  a.m_Id = id;
  a.m_Version = version;
  a.m_Type = type;
  a.m_Name = "Game " + std::to_string(id);
  a.m_PackageName = pkg;
  a.m_Addr = "https://store.example/app/" + std::to_string(id);
  a.m_Url = url;
  return a;
}

// Returns an empty string for a file that can not be opened, so a caller that needs real contents
// has to check the size.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KXAdsTest : public ServiceFixture {
 protected:
  // Stored records must be written before this call, because DoInit is where the cache is read.
  // The checks make sure the window and its parts were built, as later tests use them without
  // asking.
  void Init() {
    KXAds::DoInit(1, 20010001, 720, 1200, true);
    ASSERT_NE(KXAds::instance, nullptr);
    ASSERT_NE(KXAds::instance->m_Window.get(), nullptr);
    ASSERT_NE(KXAds::instance->m_SmallWindowsAdsProductName, nullptr);
    ASSERT_NE(KXAds::instance->m_SmallWindowsAdsRawImage, nullptr);
  }
  KXAds& ads() { return *KXAds::instance; }
  std::string Data(const std::string& name) const { return (m_Dir / "data" / name).string(); }
  // Puts a small file where a finished download would be, so a test can see whether it is deleted
  // or replaced.
  void Touch(const std::string& name) { std::ofstream(Data(name)) << "old"; }
  std::vector<int> VideoIds() {
    std::vector<int> ids;
    for (auto& a : ads().m_VideoAdList) ids.push_back(a->m_Id);
    return ids;
  }
  const std::string kClip = std::string(SUMOROLL_ASSET_DIR) + "/StreamingAssets/promo_fruitdash.mp4";
};

}  // namespace

// A stored record reads version;type;name;file;package;address. From the index "5;8;9;x;;" just 5
// survives: 8 has an unknown type, 9 too few fields, and "x" and the empty pieces are no ids.
TEST_F(KXAdsTest, CacheLoadsStoredAndShippedAdsAndIgnoresUnknownTypes) {
  LocalStorgeConst::SaveAdConfigIdArray("5;8;9;x;;");
  LocalStorgeConst::SaveAdConfig(5, "3;0;Five;0_5_five.mp4;com.five;https://store.example/5");
  LocalStorgeConst::SaveAdConfig(8, "1;7;Eight;0_8_e.mp4;com.eight;https://store.example/8");  // unknown type
  LocalStorgeConst::SaveAdConfig(9, "1;0;short");                                             // too few fields
  LocalStorgeConst::SaveAdConfig(901, "0;0;Old;old.mp4;p;a");                                // not in the index
  Init();
  // Ads 901 and 902 come with the game and follow the stored one. The stored record for 901 is
  // left alone because its id is not in the index, which is why the name further down is not
  // "Old".
  EXPECT_EQ(VideoIds(), (std::vector<int>{5, 901, 902}));
  EXPECT_TRUE(ads().m_ImageAdList.empty());
  const AdUnit& five = *ads().m_VideoAdList[0];
  EXPECT_TRUE(five.m_Cached);
  EXPECT_EQ(five.m_Version, 3);
  EXPECT_EQ(five.m_FileName, "0_5_five.mp4");
  EXPECT_EQ(five.m_PackageName, "com.five");
  EXPECT_EQ(ads().m_VideoAdList[1]->m_Name, "Stack Up Tower");
  EXPECT_EQ(ads().m_VideoAdList[1]->m_Addr, "https://store.sumoroll.example/app/stackup");
  EXPECT_EQ(ads().m_CurrVideoAd, nullptr) << "nothing is chosen before the list arrives";
  KXAds::ShowSmallWindowsAds();
  EXPECT_FALSE(KXAds::smallWindowShown()) << "an empty window hides itself";
}

// An empty list from the service clears the ads, their files and their records, while the index
// text keeps its old ids and the new instance id is stored.
TEST_F(KXAdsTest, EmptyListRemovesEverythingButLeavesTheIndexText) {
  LocalStorgeConst::SaveAdConfigIdArray("5;7;");
  LocalStorgeConst::SaveAdConfig(5, "1;0;Five;0_5_a.mp4;p5;https://s/5");
  LocalStorgeConst::SaveAdConfig(7, "1;0;Seven;0_7_b.mp4;p7;https://s/7");
  Touch("0_5_a.mp4");
  Touch("0_7_b.mp4");
  Init();
  ads().OnGetAds(77, {});
  EXPECT_TRUE(ads().m_VideoAdList.empty());
  EXPECT_FALSE(std::filesystem::exists(Data("0_5_a.mp4")));
  EXPECT_FALSE(std::filesystem::exists(Data("0_7_b.mp4")));
  EXPECT_EQ(LocalStorgeConst::GetAdConfig(5), "");
  EXPECT_EQ(LocalStorgeConst::GetAdConfig(7), "");
  EXPECT_EQ(LocalStorgeConst::GetAdConfigIdArray(), "5;7;");
  EXPECT_EQ(LocalStorgeConst::GetAdInstanceId(), 77u);
  EXPECT_EQ(ads().m_CurrVideoAd, nullptr);
}

// The stored ad has version 1 and the list offers version 2, so the cached file is out of date and
// has to be fetched again under the same name.
TEST_F(KXAdsTest, VersionRiseDeletesTheFileAndDownloadsAgain) {
  std::string clip = ReadFile(kClip);
  // Guards against a missing clip, which would read as empty and make the comparison after the
  // download worthless.
  ASSERT_GT(clip.size(), 1000u);
  TinyHttp http(clip);
  LocalStorgeConst::SaveAdConfigIdArray("5;");
  LocalStorgeConst::SaveAdConfig(5, "1;0;Five;0_5_promo.mp4;p5;https://s/5");
  Touch("0_5_promo.mp4");
  Init();
  // The query is left out of the local name: "/promo.mp4?x=1" for type 0 and id 5 becomes
  // 0_5_promo.mp4, the same file as before.
  ads().OnGetAds(1, {Ad(5, 2, "p5", http.Url("/promo.mp4?x=1"))});
  ASSERT_EQ(VideoIds(), (std::vector<int>{5}));
  const AdUnitPtr five = ads().m_VideoAdList[0];
  EXPECT_FALSE(std::filesystem::exists(Data("0_5_promo.mp4"))) << "the old file goes at once";
  EXPECT_FALSE(five->m_Cached);
  EXPECT_EQ(five->m_Version, 2);
  EXPECT_EQ(five->m_FileName, "0_5_promo.mp4");
  ASSERT_EQ(ads().m_CurrVideoAd, five);

  KXAds::ShowSmallWindowsAds();
  ASSERT_TRUE(Pump([&] { return ads().IsPlaying(); }, 10.0));
  EXPECT_EQ(http.requests(), 1);
  EXPECT_EQ(ReadFile(Data("0_5_promo.mp4")), clip);
  // The data is collected under a ".part" name, which must be gone once the file is complete.
  EXPECT_FALSE(std::filesystem::exists(Data("0_5_promo.mp4.part")));
  EXPECT_TRUE(five->m_Cached);
  // The stored record now carries the new version, name and address, so the next start finds the
  // ad as cached.
  EXPECT_EQ(LocalStorgeConst::GetAdConfig(5), "2;0;Game 5;0_5_promo.mp4;p5;https://store.example/app/5");
  EXPECT_EQ(LocalStorgeConst::GetAdConfigIdArray(), "5;");
  EXPECT_EQ(ads().m_AdStatusList.at(0).m_ShowCnt, 1);
}

// A 404 also brings a body, the word "missing", which must not end up as a video under either
// name. The window stays in its loading state.
TEST_F(KXAdsTest, FailedDownloadWarnsAndKeepsLoading) {
  TinyHttp http("");
  Init();
  engine::LogCapture log;
  ads().OnGetAds(1, {Ad(6, 1, "p6", http.Url("/nothing.mp4"))});
  KXAds::ShowSmallWindowsAds();
  ASSERT_TRUE(Pump([&] { return log.Count(engine::LogLevel::Warning, "can't download: HTTP 404") == 1; }, 10.0));
  EXPECT_TRUE(ads().IsLoading());
  EXPECT_FALSE(std::filesystem::exists(Data("0_6_nothing.mp4")));
  EXPECT_FALSE(std::filesystem::exists(Data("0_6_nothing.mp4.part")));
}

// A local name is type, id and the last part of the address joined by "_". A backslash separates
// parts just like a slash, and characters such as "%", ";", a space or a byte outside ASCII become
// "_". The ";" matters because it also separates the fields of a stored record.
TEST_F(KXAdsTest, DownloadNamesStayInsideTheDataFolder) {
  struct Case {
    const char* url;
    const char* name;
  } cases[] = {
      {"https://h/promo.mp4?x=1", "0_12_promo.mp4"},
      {"https://h/a/b\\c.mp4", "0_12_c.mp4"},
      {"https://h/..%2f..%2fetc", "0_12_.._2f.._2fetc"},
      {"https://h/a b;c\xe4.mp4", "0_12_a_b_c_.mp4"},
      {"https://h/", "0_12_"},
  };
  for (const Case& c : cases) EXPECT_EQ(KXAds::DeriveFileName(0, 12, c.url), c.name) << c.url;
  // The slashes become "_" and the leading dots are dropped, which gives "_.._outside.mp4"; a name
  // of dots alone leaves nothing.
  EXPECT_EQ(KXAds::SafeFileName("../../outside.mp4"), "_.._outside.mp4");
  EXPECT_EQ(KXAds::SafeFileName("..."), "");

  // A stored record can not lead out either.
  LocalStorgeConst::SaveAdConfigIdArray("4;");
  // The file name is also filtered when a record is loaded, not just when it is derived from a
  // download address.
  LocalStorgeConst::SaveAdConfig(4, "1;0;Four;../../outside.mp4;p4;https://s/4");
  Init();
  ASSERT_FALSE(ads().m_VideoAdList.empty());
  const std::string name = ads().m_VideoAdList[0]->m_FileName;
  EXPECT_EQ(name.find('/'), std::string::npos);
  EXPECT_EQ(std::filesystem::path(Data(name)).parent_path(), m_Dir / "data");
}

// The search starts after the given ad, wraps around at the end, and passes over ads that are
// installed or have reached the click limit. The given ad itself is tried last.
TEST_F(KXAdsTest, InstalledAppsAndClickLimitsSteerTheNextVideo) {
  Init();
  ads().OnGetAds(1, {Ad(1, 1, "com.a"), Ad(2, 1, "com.b"), Ad(3, 1, "com.c")});
  auto byId = [&](int id) {
    for (auto& a : ads().m_VideoAdList) {
      if (a->m_Id == id) return a;
    }
    return AdUnitPtr();
  };
  EXPECT_EQ(ads().GetNextVideoAd(byId(1)), byId(2));
  EXPECT_EQ(ads().GetNextVideoAd(byId(3)), byId(1)) << "cyclic";
  EXPECT_EQ(ads().GetNextVideoAd(nullptr), byId(1));

  // With a limit of 2, ad 2 is still offered after its first click and skipped after its second,
  // so the step from 1 then leads to 3.
  ads().m_VideoAdDontShowClickCount = 2;
  ads().CountClick(2);
  EXPECT_EQ(ads().GetNextVideoAd(byId(1)), byId(2)) << "one click is under the limit";
  ads().CountClick(2);
  EXPECT_EQ(ads().GetNextVideoAd(byId(1)), byId(3)) << "two clicks reach it";
  EXPECT_EQ(ads().GetNextVideoAd(byId(2)), byId(3));
  ads().m_VideoAdDontShowClickCount = 0;
  EXPECT_EQ(ads().GetNextVideoAd(byId(1)), byId(2)) << "0 is no limit";

  bridge.packages = {"com.a", "com.c"};
  // The choice works from a stored picture of the installed packages, so it has to be refreshed
  // after every change to the list.
  ads().RefreshInstalled(true);
  EXPECT_EQ(ads().GetNextVideoAd(byId(1)), byId(2));
  EXPECT_EQ(ads().GetNextVideoAd(byId(2)), byId(2)) << "back to itself";
  bridge.packages = {"com.a", "com.b", "com.c"};
  ads().RefreshInstalled(true);
  // With every package installed even the given ad is ruled out, and the answer is null.
  EXPECT_EQ(ads().GetNextVideoAd(byId(2)), nullptr);

  // Every promoted app installed: the list arrives, nothing is chosen, the window hides.
  ads().OnGetAds(1, {Ad(1, 1, "com.a"), Ad(2, 1, "com.b"), Ad(3, 1, "com.c")});
  EXPECT_EQ(ads().m_CurrVideoAd, nullptr);
  KXAds::ShowSmallWindowsAds();
  EXPECT_FALSE(KXAds::smallWindowShown());
}

// The list entry for 901 has no download address, so the clip that comes with the game has to be
// played. Its name is still taken from the list.
TEST_F(KXAdsTest, ShippedClipPlaysInTheWindowAndAClickOpensItsAddressOnce) {
  RecordingLauncher launcher;
  app->SetUrlLauncher(&launcher);
  Init();
  ads().OnGetAds(3, {Ad(901, 1, "com.sumoroll.studio.stackup")});
  ASSERT_NE(ads().m_CurrVideoAd, nullptr);
  EXPECT_EQ(ads().m_CurrVideoAd->m_Id, 901);
  KXAds::ShowSmallWindowsAds();
  ASSERT_TRUE(Pump([&] { return ads().IsPlaying(); }, 10.0));
  EXPECT_TRUE(KXAds::smallWindowShown());
  EXPECT_EQ(ads().m_SmallWindowsAdsProductName->text(), "Game 901");
  EXPECT_EQ(ads().m_Window->transform()->localScale(), ads().m_SmallWindowsAdsRawImageScale);
  EXPECT_NEAR(ads().m_VideoPlayer->length(), 4.0, 0.05);
  // Playing can begin before the first picture is ready, so the texture gets a wait of its own.
  ASSERT_TRUE(Pump([&] { return ads().m_SmallWindowsAdsRawImage->texture() != nullptr; }, 5.0));
  EXPECT_EQ(ads().m_SmallWindowsAdsRawImage->texture()->width(), 640);

  int extra = 0;
  KXAds::OnClickAd([&] { ++extra; });
  ads().ClickAd();
  ads().ClickAd();  // within the half second: ignored
  // The calls in quick succession leave one counted click and one run of the callback.
  EXPECT_EQ(ads().m_AdStatusList.at(0).m_ClickCnt, 1);
  EXPECT_EQ(extra, 1);
  // 20 frames are 0.33 s and 40 are 0.67 s, so the two checks lie on either side of the half
  // second.
  Frames(20);
  EXPECT_TRUE(launcher.calls.empty()) << "the address opens after half a second";
  Frames(20);
  ASSERT_EQ(launcher.calls.size(), 1u);
  EXPECT_EQ(launcher.calls[0].back(), "https://store.example/app/901");
  // The launcher is a local of this test, so the application must let go of it before it is
  // destroyed.
  app->SetUrlLauncher(nullptr);
}

// Each report carries the counts gathered since the one before it, while the totals keep growing.
TEST_F(KXAdsTest, ReportsCarryTheCountsSinceTheLastReport) {
  // Without a handler the server records requests and answers nothing, so the counts have to be
  // cleared without a reply.
  fake::Server server(nullptr);
  Init();
  KXAdsNet& net = KXAdsNet::instance();
  net.m_ASAddr = "127.0.0.1";
  net.m_ASPort = server.port();
  // Set by hand because no server hands out the address here; the address, port and instance id
  // are filled in the same way.
  ads().m_GetServerAddSuccess = true;
  ads().m_InstanceId = 0x1122334455667788ULL;
  ads().CountShow(901);
  ads().CountShow(901);
  ads().CountClick(901);
  ads().ReportStatus();
  ASSERT_TRUE(Pump([&] { return server.Count(6502) == 1; }));
  ads().CountShow(901);
  ads().ReportStatus();
  ads().ReportStatus();  // nothing new: nothing sent
  ASSERT_TRUE(Pump([&] { return server.Count(6502) == 2; }));
  // Gives a third report time to arrive before the count is checked again.
  PumpFor(0.2);
  ASSERT_EQ(server.Count(6502), 2);
  const auto reqs = server.requests();
  auto body = [](int show, int click) {
    return fake::Bytes().i32(20010001).i32(1).u64(0x1122334455667788ULL).i32(901).i32(show).i32(click).b;
  };
  // Two shows and one click go out first. The second report holds just the one show since then,
  // while the totals below stand at 3 and 1.
  EXPECT_EQ(reqs[0].fields, body(2, 1));
  EXPECT_EQ(reqs[1].fields, body(1, 0));
  EXPECT_EQ(ads().m_AdStatusList.at(0).m_ShowTotalCnt, 3);
  EXPECT_EQ(ads().m_AdStatusList.at(0).m_ClickTotalCnt, 1);
}
