// The development game service answers a client built from the game's own classes: the
// directory reply names the gate, the gate sends the configured switch values, the ad service
// sends its list, and every request appears on standard output as a JSON line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "net/NetMessageBuilder.h"
#include "net/messages/AdServiceMessages.h"
#include "net/messages/GameServiceMessages.h"

// Runs the service binary as a child process and talks to it over real loopback sockets, checking
// both what it replies and what it prints. A test spawns the service on system-picked ports and
// reads them from its output before it connects. Typed requests then go through the game's own
// network manager, while plain sockets serve the bursts, idle clients and HTTP. Output lines
// arrive in order through one pipe and are used up as they are read, so a test must take them in
// the order it caused them. Stopping the service with SIGTERM checks its exit status, and the
// destructor kills it if a test ended earlier.
extern char** environ;

namespace {

/// The service as a child process with its standard output on a pipe.
class DevServiceProcess {
 public:
  // The file name holds only the test's process id, so two services alive at once in one test
  // process would share a config file. Port 0 lets the system choose, and Ports() learns the
  // result from the output.
  explicit DevServiceProcess(const std::string& config, const std::vector<std::string>& extra = {}) {
    m_ConfigPath = (std::filesystem::temp_directory_path() / ("devservice-" + std::to_string(::getpid()) + ".json")).string();
    // The temporary stream closes at the end of this statement, so the config is completely
    // written before the child starts.
    std::ofstream(m_ConfigPath) << config;
    int fds[2];
    // On failure both m_Pid and m_Out keep -1, and the destructor then has only the config file to
    // remove.
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. The read end is closed in the
    // child because it belongs to the test alone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {SUMOROLL_DEVSERVICE, "--config", m_ConfigPath, "--game-dir-port", "0",
                                     "--gate-port", "0", "--ad-dir-port", "0", "--ad-server-port", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers refer into the strings of `args`, so `args` must not change from here until
    // the spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number instead of setting the id reliably, so a failure is
    // recorded as -1.
    if (posix_spawn(&m_Pid, SUMOROLL_DEVSERVICE, &actions, nullptr, argv.data(), environ) != 0) m_Pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent has already closed its write end. Otherwise a read would never report end of file
    // after the service exits.
    m_Out = fds[0];
    ::fcntl(m_Out, F_SETFL, O_NONBLOCK);
  }
  ~DevServiceProcess() {
    // The test for a positive id matters: kill() with -1 would signal every process the user may
    // signal. After a successful Stop() the id is -1 and nothing is left to reap.
    if (m_Pid > 0) {
      ::kill(m_Pid, SIGKILL);
      ::waitpid(m_Pid, nullptr, 0);
    }
    if (m_Out >= 0) ::close(m_Out);
    std::filesystem::remove(m_ConfigPath);
  }

  /// The next output line, waiting at most `seconds`.
  std::optional<std::string> Line(double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      // Buffered text is looked at before the clock, so a complete line that has already been read
      // is returned even when the time is up.
      if (auto nl = m_Buffer.find('\n'); nl != std::string::npos) {
        std::string line = m_Buffer.substr(0, nl);
        m_Buffer.erase(0, nl + 1);
        return line;
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      pollfd p{m_Out, POLLIN, 0};
      // Waits in slices of 20 ms so that the deadline is checked again soon. A timeout and an
      // interrupted wait both just go round the loop.
      if (::poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(m_Out, buf, sizeof buf);
      // End of file means the service has closed its output, so this gives up early instead of
      // waiting out the time. An unfinished last line stays in the buffer.
      if (n <= 0) return std::nullopt;
      m_Buffer.append(buf, static_cast<size_t>(n));
    }
  }
  /// Reads the `count` "listening" lines (four, five with the file server): role → port.
  std::map<std::string, int> Ports(size_t count = 4) {
    std::map<std::string, int> ports;
    while (ports.size() < count) {
      auto line = Line();
      // A silent or dead service gives a shorter map, which is why the tests assert its size
      // before they use a port.
      if (!line) break;
      const auto on = line->find(" listening on 127.0.0.1:");
      const auto colon = line->find("sumoroll-devservice: ");
      if (on == std::string::npos || colon != 0) continue;
      ports[line->substr(21, on - 21)] = std::stoi(line->substr(on + 24));
    }
    return ports;
  }
  /// The next request line as JSON.
  nlohmann::json Request() {
    for (;;) {
      auto line = Line();
      if (!line) return nullptr;
      // Lines that don't start with a brace, such as the summary of left-out lines, are dropped on
      // the way. When no line comes the result is a null value, so a later comparison of a field
      // fails instead of throwing.
      if (!line->empty() && (*line)[0] == '{') return nlohmann::json::parse(*line, nullptr, false);
    }
  }
  pid_t pid() const { return m_Pid; }
  /// Sends SIGTERM and returns the exit status (or -1 when it did not end within 5 s).
  int Stop() {
    ::kill(m_Pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      // WNOHANG makes this return 0 while the service is still running, so the loop can keep to
      // its deadline.
      if (::waitpid(m_Pid, &status, WNOHANG) == m_Pid) {
        // The process has been reaped and its id may be reused, so the destructor must not signal
        // it.
        m_Pid = -1;
        // A service ended by the signal itself also gives -1. Tests that expect 0 therefore
        // require it to catch SIGTERM and exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // m_Pid is kept here, so the destructor still kills a service that ignored the signal.
    return -1;
  }

 private:
  pid_t m_Pid = -1;
  int m_Out = -1;
  // Bytes read but not yet returned: possibly several lines and the start of another.
  std::string m_Buffer;
  std::string m_ConfigPath;
};

class DevServiceFixture : public NetFixture {
 protected:
  /// Connects, sends one request and returns the first reply on that connection.
  std::shared_ptr<NetMessage> Ask(int port, uint32_t msgId, const NetData& request, uint32_t& connId) {
    // Clearing the record makes the counts below refer to this request alone. The connection isn't
    // closed afterwards, so a caller can send more on `connId`.
    rec.events.clear();
    connId = mgr->CreateTcpConnect("127.0.0.1", port);
    if (!Pump([&] { return rec.Count(NetEvent::Connect) == 1; }) || !rec.events[0].ok) return nullptr;
    if (!mgr->SendTcp(connId, NetMessageBuilder::instance().PackageC2GNetData(msgId, &request))) return nullptr;
    if (!Pump([&] { return rec.Count(NetEvent::Recv) == 1; })) return nullptr;
    return rec.First(NetEvent::Recv)->msg;
  }
};

/// A plain client socket connected to 127.0.0.1:port (or -1).
int RawConnect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // The kernel completes the handshake for a listening port, so success here doesn't mean that the
  // service has accepted the connection.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

/// True when the server closes `fd` within `seconds` (reads and drops anything it sends).
bool ClosedByServer(int fd, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[4096];
    // Zero is an orderly close and a negative result, such as a reset, counts as closed too. The
    // poll before it keeps this call from blocking past the deadline.
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return true;
  }
  return false;
}

std::vector<uint8_t> RequestFrame(uint32_t msgId, const NetData& request) {
  return NetMessageBuilder::instance().PackageC2GNetData(msgId, &request)->PackMessage();
}

/// Resident memory of a process in kB (0 when unknown).
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    // The file is read word by word, and the number follows its label directly. If the process is
    // gone the stream fails at once and the result is 0.
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
  }
  return 0;
}

int OpenDescriptors(pid_t pid) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++n;
  return n;
}

}  // namespace

TEST_F(DevServiceFixture, AcceptingResumesAfterRunningOutOfDescriptors) {
  DevServiceProcess service("{}");
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);
  // Leave the service room for two more descriptors only.
  const rlimit low{static_cast<rlim_t>(OpenDescriptors(service.pid()) + 2), 4096};
  // The limit is changed in the running service; descriptors it already holds stay open, and only
  // new ones are refused.
  ASSERT_EQ(::prlimit(service.pid(), RLIMIT_NOFILE, &low, nullptr), 0);
  std::vector<int> clients;
  for (int i = 0; i < 6; ++i) clients.push_back(RawConnect(ports["gate"]));  // queued by the kernel
  std::this_thread::sleep_for(std::chrono::milliseconds(300));                // accept fails meanwhile
  // Closing the clients lets the service release the descriptors it did get, which is the
  // condition for accepting again.
  for (int fd : clients) ::close(fd);
  C2G_GetSwitchValue req;
  uint32_t conn = 0;
  EXPECT_TRUE(Ask(ports["gate"], 5002, req, conn)) << "the port accepts again once descriptors are free";
  EXPECT_EQ(service.Stop(), 0);
}

TEST_F(DevServiceFixture, ConnectionsBeyondTheCapAreClosedAndIdleOnesTimeOut) {
  DevServiceProcess service("{}", {"--max-connections", "2", "--idle-timeout", "1"});
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);
  const int a = RawConnect(ports["gate"]);
  // The second connection goes to another port on purpose: the refusal of `c` on the gate shows
  // that the cap counts connections across ports.
  const int b = RawConnect(ports["ad-dir"]);
  // Gives the service time to accept `a` and `b`, so that `c` is surely the third.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const int c = RawConnect(ports["gate"]);
  // The 0.5 s wait is shorter than the idle timeout of 1 s, so a close within it comes from the
  // cap.
  EXPECT_TRUE(ClosedByServer(c, 0.5)) << "a third connection is refused";
  // Nothing is sent on a and b: both are closed after about a second, freeing their places.
  EXPECT_TRUE(ClosedByServer(a, 3));
  EXPECT_TRUE(ClosedByServer(b, 3));
  for (int fd : {a, b, c}) ::close(fd);
  C2G_GetSwitchValue req;
  uint32_t conn = 0;
  EXPECT_TRUE(Ask(ports["gate"], 5002, req, conn));
  EXPECT_EQ(service.Stop(), 0);
}

TEST_F(DevServiceFixture, AClientThatNeverReadsItsRepliesCostsBoundedMemory) {
  // 255 ads of about 1 KB each: every ad-list reply is about 270 KB.
  nlohmann::json config = {{"ads", nlohmann::json::array()}};
  for (int i = 0; i < 255; ++i) config["ads"].push_back({{"id", i}, {"url", std::string(1000, 'u')}});
  // Nobody reads the output pipe during the burst. The low line rate keeps 2000 request lines from
  // filling it and blocking the service.
  DevServiceProcess service(config.dump(), {"--log-rate", "20"});
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);
  const long before = ResidentKb(service.pid());
  const int fd = RawConnect(ports["ad-server"]);
  ASSERT_GE(fd, 0);
  C2A_GetAds req;
  std::vector<uint8_t> burst;
  for (int i = 0; i < 2000; ++i) {  // 540 MB of replies if all were queued
    const auto f = RequestFrame(6501, req);
    burst.insert(burst.end(), f.begin(), f.end());
  }
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  size_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (done < burst.size() && std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = ::send(fd, burst.data() + done, burst.size() - done, MSG_NOSIGNAL);
    // Once the service stops reading, the socket buffers fill and send() returns -1. The loop
    // retries until its deadline, and it's fine if part of the burst is never sent.
    if (n > 0) done += static_cast<size_t>(n);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = ResidentKb(service.pid());
  // The bound is 64 MB, far below the 540 MB that unlimited queueing would take.
  EXPECT_LT(after - before, 64 * 1024) << "resident memory grew from " << before << " kB to " << after << " kB";
  // The service still answers everybody else.
  C2A_GetServerAddr dirReq;
  uint32_t conn = 0;
  EXPECT_TRUE(Ask(ports["ad-dir"], 6503, dirReq, conn));
  ::close(fd);
  EXPECT_EQ(service.Stop(), 0);
}

TEST_F(DevServiceFixture, RequestLinesAreRateLimitedAndTheRestCounted) {
  DevServiceProcess service("{}", {"--log-rate", "5"});
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);
  const int fd = RawConnect(ports["gate"]);
  ASSERT_GE(fd, 0);
  C2G_UploadPlayerStatus status;  // no reply, one line each
  std::vector<uint8_t> burst;
  for (int i = 0; i < 50; ++i) {
    const auto f = RequestFrame(5003, status);
    burst.insert(burst.end(), f.begin(), f.end());
  }
  ASSERT_EQ(::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL), static_cast<ssize_t>(burst.size()));
  int lines = 0;
  while (auto line = service.Line(0.5)) lines += (*line)[0] == '{' ? 1 : 0;
  EXPECT_EQ(lines, 5);
  // Passes into the next second, when the limit of 5 lines allows output again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  const auto one = RequestFrame(5003, status);
  ASSERT_EQ(::send(fd, one.data(), one.size(), MSG_NOSIGNAL), static_cast<ssize_t>(one.size()));
  auto summary = service.Line();
  ASSERT_TRUE(summary);
  // 50 requests less the 5 printed lines leaves 45. The summary must come before the line of the
  // new request, which is read next.
  EXPECT_NE(summary->find("45 lines left out"), std::string::npos) << *summary;
  EXPECT_EQ(service.Request()["msg_id"], 5003);
  ::close(fd);
  EXPECT_EQ(service.Stop(), 0);
}

TEST_F(DevServiceFixture, AnswersTheGameClientsDirectoryAndGateRequests) {
  DevServiceProcess service(R"({
    "dir_result_code": 2, "upgrade_url": "https://up.example/sumoroll",
    "player_id": 4242,
    "switch_bools": {"SHOW_SELF_VIDEO_AD": true, "SHOW_BANNER_AD": true},
    "switch_numbers": {"SHOW_RATE_WHEN_WIN_COUNT": 5, "NEWBIE_PLAYER_SHOW_SELFADS_DELAY": 60},
    "admob_banner": "banner-1", "unity_ads": "unity-9"
  })");
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);

  C2Dir_GetServerAddr dirReq;
  dirReq.m_SpId = 20010001;
  dirReq.m_VersionCode = 7;
  uint32_t dirConn = 0;
  auto dirMsg = Ask(ports["game-dir"], 5001, dirReq, dirConn);
  ASSERT_TRUE(dirMsg);
  auto dirHead = NetMessageBuilder::instance().GetPacketHead(dirMsg.get());
  ASSERT_TRUE(dirHead);
  EXPECT_EQ(dirHead->mMsgId, 5001u);
  EXPECT_EQ(dirHead->mResultCode, static_cast<int32_t>(MSG_CODE::SUGGEST_UPGRADE));
  Dir2C_GetServerAddr dir;
  // The body starts right behind the packet head, hence the head's size as the offset.
  ASSERT_TRUE(NetMessageBuilder::instance().UnPackageToRawNetData(PacketHead::GetSize(), dirMsg.get(), &dir));
  EXPECT_EQ(dir.m_IP, (std::vector<uint8_t>{127, 0, 0, 1}));
  EXPECT_EQ(dir.m_Port, ports["gate"]);
  EXPECT_FALSE(dir.m_IsThisConnect);
  EXPECT_EQ(dir.m_UpgradeUrl, "https://up.example/sumoroll");
  auto line = service.Request();
  EXPECT_EQ(line["msg_id"], 5001);
  EXPECT_EQ(line["m_SpId"], 20010001);
  EXPECT_EQ(line["m_VersionCode"], 7);

  C2G_GetSwitchValue gateReq;
  gateReq.m_SpId = 20010001;
  uint32_t gateConn = 0;
  // Connects to the port named in the directory reply, as a client would, instead of the one read
  // from the output.
  auto gateMsg = Ask(dir.m_Port, 5002, gateReq, gateConn);
  ASSERT_TRUE(gateMsg);
  EXPECT_EQ(NetMessageBuilder::instance().GetPacketHead(gateMsg.get())->mPlayerId, 4242u);
  G2C_GetSwitchValue values;
  ASSERT_TRUE(NetMessageBuilder::instance().UnPackageToRawNetData(PacketHead::GetSize(), gateMsg.get(), &values));
  // SHOW_SELF_VIDEO_AD is bit 0 and SHOW_BANNER_AD bit 2, so the two give 1 + 4 = 5.
  EXPECT_EQ(values.m_SwitchValueBools, 0b101u);
  ASSERT_EQ(values.m_SwitchValueNumbers.size(), 13u);
  // The configured names map to fixed places in the list of 13: the win count to index 2, the
  // delay to index 12.
  EXPECT_EQ(values.m_SwitchValueNumbers[2], 5);
  EXPECT_EQ(values.m_SwitchValueNumbers[12], 60);
  EXPECT_EQ(values.m_AdmobBanner, "banner-1");
  EXPECT_EQ(values.m_UnityAds, "unity-9");
  EXPECT_EQ(service.Request()["msg_id"], 5002);

  C2G_UploadPlayerStatus status;
  status.SetPlayerName("Kat");
  status.m_Coin = 120;
  status.SetRoleIds({1, 4});
  // This request has no reply, so Ask() would wait in vain. It goes out on the gate connection
  // that is still open.
  ASSERT_TRUE(mgr->SendTcp(gateConn, NetMessageBuilder::instance().PackageC2GNetData(5003, &status)));
  line = service.Request();
  EXPECT_EQ(line["msg_id"], 5003);
  EXPECT_EQ(line["m_PlayerName"], "Kat");
  EXPECT_EQ(line["m_Coin"], 120);
  EXPECT_EQ(line["m_RoleIdList"], nlohmann::json::array({1, 4}));
  EXPECT_EQ(service.Stop(), 0);
}

TEST_F(DevServiceFixture, AnEmptyConfigServesDefaultsIncludingTheAdService) {
  DevServiceProcess service("{}");
  auto ports = service.Ports();
  ASSERT_EQ(ports.size(), 4u);
  C2A_GetServerAddr adDirReq;
  adDirReq.m_GameId = 1;
  uint32_t conn = 0;
  auto msg = Ask(ports["ad-dir"], 6503, adDirReq, conn);
  ASSERT_TRUE(msg);
  A2C_GetServerAddr adDir;
  ASSERT_TRUE(NetMessageBuilder::instance().UnPackageToRawNetData(PacketHead::GetSize(), msg.get(), &adDir));
  EXPECT_EQ(adDir.m_Port, ports["ad-server"]);
  EXPECT_EQ(service.Request()["m_GameId"], 1);

  C2A_GetAds adsReq;
  adsReq.m_InstanceId = 99;
  msg = Ask(adDir.m_Port, 6501, adsReq, conn);
  ASSERT_TRUE(msg);
  A2C_GetAds ads;
  ASSERT_TRUE(NetMessageBuilder::instance().UnPackageToRawNetData(PacketHead::GetSize(), msg.get(), &ads));
  // The reply carries 1 although the request sent 99, so the id isn't echoed; the 99 shows up only
  // in the request line.
  EXPECT_EQ(ads.m_InstanceId, 1u);
  EXPECT_TRUE(ads.m_Ads.empty());
  EXPECT_EQ(service.Request()["m_InstanceId"], 99);

  C2Dir_GetServerAddr dirReq;
  msg = Ask(ports["game-dir"], 5001, dirReq, conn);
  ASSERT_TRUE(msg);
  EXPECT_EQ(NetMessageBuilder::instance().GetPacketHead(msg.get())->mResultCode, 0);
  EXPECT_EQ(service.Stop(), 0);
}

namespace {

/// One HTTP/1.1 exchange on loopback; the whole answer as text ("" when nothing came).
std::string HttpAsk(int port, const std::string& request) {
  const int fd = RawConnect(port);
  if (fd < 0) return "";
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[65536];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    // The server's close marks the end of the answer. If it kept the connection open, the text so
    // far would be returned after 5 s.
    if (n <= 0) break;
    answer.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace

TEST(DevServiceFiles, ServesPlainNamesOfItsFolderAndNothingElse) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("devservice-files-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sub");
  // 70000 bytes exceed the 65536-byte read buffer, so the answer has to be put together from more
  // than one read.
  std::ofstream(dir / "promo_a.mp4", std::ios::binary) << std::string(70000, 'v');
  std::ofstream(dir / ".hidden") << "secret";
  std::ofstream(dir / "sub" / "inner.mp4") << "inner";
  std::ofstream(dir.parent_path() / "devservice-outside.txt") << "outside";
  DevServiceProcess service(R"({"ads": [{"id": 4, "version": 1, "name": "A", "file": "promo_a.mp4"}]})",
                            {"--http-port", "0", "--file-dir", dir.string()});
  auto ports = service.Ports(5);
  ASSERT_EQ(ports.size(), 5u);
  const int http = ports["http"];

  const std::string ok = HttpAsk(http, "GET /promo_a.mp4?x=1 HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
  EXPECT_NE(ok.find("Content-Length: 70000\r\n"), std::string::npos);
  // The body begins 4 characters after the start of the blank line that ends the headers.
  EXPECT_EQ(ok.substr(ok.find("\r\n\r\n") + 4), std::string(70000, 'v'));

  struct Case {
    const char* request;
    const char* status;
  } refused[] = {
      {"GET /../devservice-outside.txt HTTP/1.1\r\n\r\n", "404"},
      {"GET /%2e%2e/devservice-outside.txt HTTP/1.1\r\n\r\n", "404"},
      {"GET /.hidden HTTP/1.1\r\n\r\n", "404"},
      {"GET /sub/inner.mp4 HTTP/1.1\r\n\r\n", "404"},
      {"GET / HTTP/1.1\r\n\r\n", "404"},
      {"GET /missing.mp4 HTTP/1.1\r\n\r\n", "404"},
      {"POST /promo_a.mp4 HTTP/1.1\r\n\r\n", "405"},
  };
  for (const Case& c : refused) {
    const std::string answer = HttpAsk(http, c.request);
    // "HTTP/1.1 " has 9 characters and the status 3, which makes the 12 compared here.
    EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << c.request;
    // The forbidden files hold these words as their content, so finding one would mean a leak. It
    // also rules out answers that repeat the requested path.
    EXPECT_EQ(answer.find("outside"), std::string::npos) << c.request;
    EXPECT_EQ(answer.find("secret"), std::string::npos) << c.request;
    EXPECT_EQ(answer.find("inner"), std::string::npos) << c.request;
  }

  std::filesystem::remove_all(dir);
  std::filesystem::remove(dir.parent_path() / "devservice-outside.txt");
}
