// DevService: one loopback process that answers as the game service's directory (5001) and
// gate (5002, 5003) and as the ad service's directory (6503) and ad server (6501, 6502), with
// the game's own framing and message records. Answers come from a JSON configuration (every key
// optional); every decoded request is printed on standard output as one JSON line with "msg_id"
// and its fields (at most a set number of lines a second). Single-threaded: everything runs in
// Run() on the calling thread. Resource use is bounded: a cap on open connections, an idle
// time-out, no buffers held by idle connections, a cap on replies a client has not taken, and
// accepting resumes by itself after running out of file descriptors.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "net/messages/AdServiceMessages.h"

struct DevServiceOptions {
  int gameDirPort = 13901;
  int gatePort = 13902;
  int adDirPort = 13801;
  int adServerPort = 13802;
  /// The loopback HTTP file server for the promotion videos (GET /<file name>); -1: none.
  int httpPort = -1;
  /// The folder it serves (plain file names only, nothing below or above it).
  std::string fileDir;
  /// Open connections over all ports; more are accepted and closed at once.
  int maxConnections = 256;
  /// A connection with no bytes in and no reply taken for this long is closed; 0 never.
  double idleTimeoutSeconds = 60;
  /// Replies a client has not taken yet, in bytes: above it, its requests wait unread.
  size_t maxQueuedReplyBytes = size_t{1} << 20;
  /// Lines a second on each output (request lines, notes); the rest are counted. 0: no limit.
  int logLinesPerSecond = 200;
};

/// The answers, with the defaults an empty "{}" file gives.
struct DevServiceConfig {
  int32_t dirResultCode = 0;  // MSG_CODE of the directory reply
  std::string upgradeUrl;
  std::string gateIp = "127.0.0.1";
  int gatePort = -1;  // -1: the port the gate listens on
  bool gateIsThisConnect = false;
  std::string gateHost;
  std::string gateIpv6;
  uint32_t playerId = 1000;  // given to the client in the switch-value reply's header
  uint64_t switchBools = 0;
  std::vector<int32_t> switchNumbers;
  std::string admobBanner, admobInterstitial, admobRewarded, admobNative, unityAds, audienceNetworkInterstitial;
  std::string adServerIp = "127.0.0.1";
  int adServerPort = -1;  // -1: the port the ad server listens on
  bool adServerIsThisConnect = false;
  std::string adServerHost;
  std::string adServerIpv6;
  uint64_t adInstanceId = 1;
  std::vector<A2C_AdInfo> ads;
  /// Per ad: a file of the served folder whose address (on the HTTP port) is sent when the ad
  /// has no "url" of its own; "" for none.
  std::vector<std::string> adFiles;

  /// Reads the keys present in `json`; a key of the wrong type is reported in `problems` and
  /// keeps its default. False when `json` is not an object.
  bool Load(const nlohmann::json& json, std::vector<std::string>& problems);
};

class DevService {
 public:
  DevService(DevServiceOptions options, DevServiceConfig config, std::ostream& out);
  ~DevService();
  /// Listens on every port (printing one line each), serves until SIGINT/SIGTERM, returns the
  /// exit code (0, or 1 when a port could not be opened).
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};
