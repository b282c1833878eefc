// The HTTP helper against a loopback HTTP peer: decoded answers reach the callback on the main
// thread; error statuses and bodies that do not decode log one warning and never call it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "LoopbackPeer.h"
#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/HttpMgr.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Makes a script that reads one request and sends a fixed answer. The strings are captured by
// value because the script runs later in the peer's thread, after the arguments are gone.
LoopbackPeer::Script Answer(std::string statusLine, std::string body) {
  return [statusLine, body](LoopbackPeer& p, int fd) {
    std::vector<uint8_t> request;
    std::string text;
    // ReadExactly clears its buffer on each call, so the header is gathered in `text`. Reading
    // byte by byte stops right at the blank line that ends the request header. If a read fails,
    // the loop ends and the answer is still sent.
    std::vector<uint8_t> byte;
    while (text.find("\r\n\r\n") == std::string::npos && p.ReadExactly(fd, byte, 1)) text += static_cast<char>(byte[0]);
    const std::string response = "HTTP/1.1 " + statusLine + "\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    LoopbackPeer::WriteAll(fd, std::vector<uint8_t>(response.begin(), response.end()));
  };
}

class HttpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loopback peer must be reached directly, whatever proxy the machine is set up with.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
  }
  // GoogleTest calls TearDown before it destroys the fixture's members, so the resets run while
  // `engine` still exists.
  void TearDown() override { engine::ResetRegistry::RunAll(); }
  /// Steps frames until `done` or 10 s of wall time.
  bool Run(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      // The frame steps come before the check because answers are delivered while frames run. The
      // limit is wall time, not engine time, since the peer answers in real time from another
      // thread.
      engine.Frame(1.f / 60);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  engine::Engine engine;
};

}  // namespace

TEST_F(HttpFixture, ADecodedAnswerReachesTheCallback) {
  // The key `extra` has no part in the check; it shows that an unexpected member doesn't make
  // decoding fail.
  LoopbackPeer peer(Answer("200 OK", R"({"name":"Kat","extra":1})"));
  std::optional<KXRes> got;
  HttpMgr* http = HttpMgr::instance();
  ASSERT_TRUE(http);
  EXPECT_EQ(HttpMgr::instance(), http);
  const auto mainThread = std::this_thread::get_id();
  bool onMain = false;
  http->HttpGet<KXRes>("http://127.0.0.1:" + std::to_string(peer.port()) + "/release/kx/account/api/?openid=7",
                       [&](const KXRes& r) {
                         got = r;
                         // Only records the thread here; the check follows in the test body once
                         // the callback has run.
                         onMain = std::this_thread::get_id() == mainThread;
                       });
  ASSERT_TRUE(Run([&] { return got.has_value(); }));
  EXPECT_EQ(got->name, "Kat");
  EXPECT_TRUE(onMain);
}

TEST_F(HttpFixture, FailuresLogOneWarningAndNeverCallBack) {
  struct Case { const char* name; const char* status; const char* body; const char* logged; };
  // Each case fails at one stage only. The 404 carries a valid JSON body, so the status alone must
  // stop it, and the last two are valid JSON whose shape doesn't match the record.
  const Case cases[] = {
      {"404", "404 Not Found", "{}", "failed: HTTP/1.1 404"},
      {"not JSON", "200 OK", "<html>oops</html>", "not valid JSON"},
      {"name of the wrong type", "200 OK", R"({"name":5})", "can not decode"},
      {"not an object", "200 OK", "[1,2]", "can not decode"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // A peer serves a single connection, so every case needs a new one, with its own port.
    LoopbackPeer peer(Answer(c.status, c.body));
    bool called = false;
    HttpMgr::instance()->HttpGet<KXRes>("http://127.0.0.1:" + std::to_string(peer.port()) + "/x",
                                        [&](const KXRes&) { called = true; });
    ASSERT_TRUE(Run([&] { return log.Count(LogLevel::Warning) > 0; })) << c.name;
    // The warning ends the wait, so a few more frames give a late callback or a second warning the
    // chance to appear before the checks.
    for (int i = 0; i < 5; ++i) engine.Frame(1.f / 60);
    EXPECT_FALSE(called) << c.name;
    // The total must be 1 as well as the count for the expected text, so an additional warning
    // with other wording also fails the case.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Warning, c.logged), 1) << c.name;
  }
}

TEST_F(HttpFixture, TheAccountQueryAddressUsesTheHostSetting) {
  auto& settings = engine.AddSystem<engine::BuildSettings>();
  settings.Set(HttpMgr::kHostSetting, "accounts.example");
  // 4000000000 is above the signed 32-bit maximum of 2147483647, so an id formatted as a signed
  // int would come out negative here.
  EXPECT_EQ(HttpMgr::AccountUrl(4000000000u),
            "https://accounts.example/release/kx/account/api/?client_id=hamletgrid&openid=4000000000");
  settings.Set(HttpMgr::kHostSetting, "");
  LogCapture log;
  HttpMgr::instance()->BeginHttpGetKXRes(1, [](const KXRes&) {});
  // No frame is stepped between the call and this check, so the warning has to be logged within
  // the call itself.
  EXPECT_EQ(log.Count(LogLevel::Warning, "account_service.host"), 1);
}
