// sumoroll-devservice: see DevService.h. Options: --config FILE, --game-dir-port N,
// --gate-port N, --ad-dir-port N, --ad-server-port N (0 picks a free port), --scramble-byte N,
// --max-connections N, --idle-timeout S, --log-rate N.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "DevService.h"
#include "engine/core/BuildSettings.h"
#include "engine/host/AssetSearch.h"
#include "net/NetMessage.h"

namespace {

// The stream is a parameter so that --help prints to stdout while an unknown option prints the
// same text to stderr. The defaults in the text are written out by hand, so a changed default has
// to be changed here too.
void Usage(std::ostream& out) {
  out << "usage: sumoroll-devservice [options]\n"
         "  --config FILE          answers as JSON (every key optional; {} serves defaults)\n"
         "  --game-dir-port N      game service directory port (default 13901)\n"
         "  --gate-port N          gate server port (default 13902)\n"
         "  --ad-dir-port N        ad service directory port (default 13801)\n"
         "  --ad-server-port N     ad server port (default 13802)\n"
         "  --http-port N          loopback HTTP file server for the videos (default: none)\n"
         "  --file-dir DIR         folder it serves (default: the game's StreamingAssets)\n"
         "  --scramble-byte N      body scramble byte 0..255 (default: the build setting net.scramble_byte)\n"
         "  --max-connections N    open connections over all ports (default 256)\n"
         "  --idle-timeout S       close a connection idle for S seconds, 0 never (default 60)\n"
         "  --log-rate N           output lines a second on each stream, 0 no limit (default 200)\n"
         "  --help                 show this help\n"
         "Ports may be 0 to take a free one; each listening port is printed.\n";
}

// Base 0 lets strtol accept decimal, hex and octal, so "0x10" gives 16 and "010" gives 8. On
// failure out keeps its old value.
bool ParseInt(const std::string& text, long min, long max, long& out) {
  // strtol would turn an empty text into 0 with end already at the terminator, which would pass
  // the check below as a valid 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  // Trailing characters fail here, so "80x" is rejected rather than read as 80. A number too large
  // for long comes back as LONG_MAX or LONG_MIN, which the ranges used in main also reject.
  if (*end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DevServiceOptions options;
  std::string configPath;
  // -1 means that no byte was given. The option accepts only 0 to 255, so a user can not produce
  // this value.
  long scramble = -1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      Usage(std::cout);
      return 0;
    }
    // Reads the argument after the current option and steps i past it, which works because i is
    // captured by reference. On a missing or bad number it ends the process with status 2, so the
    // callers use n without a check.
    auto value = [&](long min, long max, long& out) {
      if (i + 1 >= argc || !ParseInt(argv[i + 1], min, max, out)) {
        std::cerr << "sumoroll-devservice: " << arg << " needs a number from " << min << " to " << max << "\n";
        std::exit(2);
      }
      ++i;
    };
    long n = 0;
    if (arg == "--config") {
      if (i + 1 >= argc) {
        std::cerr << "sumoroll-devservice: --config needs a file\n";
        return 2;
      }
      configPath = argv[++i];
    } else if (arg == "--game-dir-port") {
      value(0, 65535, n);
      options.gameDirPort = static_cast<int>(n);
    } else if (arg == "--gate-port") {
      value(0, 65535, n);
      options.gatePort = static_cast<int>(n);
    } else if (arg == "--ad-dir-port") {
      value(0, 65535, n);
      options.adDirPort = static_cast<int>(n);
    } else if (arg == "--ad-server-port") {
      value(0, 65535, n);
      options.adServerPort = static_cast<int>(n);
    } else if (arg == "--http-port") {
      value(-1, 65535, n);
      options.httpPort = static_cast<int>(n);
    } else if (arg == "--file-dir") {
      if (i + 1 >= argc) {
        std::cerr << "sumoroll-devservice: --file-dir needs a folder\n";
        return 2;
      }
      options.fileDir = argv[++i];
    } else if (arg == "--scramble-byte") {
      // Written straight to scramble rather than through n, so that the -1 test after the loop can
      // tell whether the option was given.
      value(0, 255, scramble);
    } else if (arg == "--max-connections") {
      value(1, 100000, n);
      options.maxConnections = static_cast<int>(n);
    } else if (arg == "--idle-timeout") {
      value(0, 86400, n);
      options.idleTimeoutSeconds = static_cast<double>(n);
    } else if (arg == "--log-rate") {
      value(0, 1000000, n);
      options.logLinesPerSecond = static_cast<int>(n);
    } else {
      std::cerr << "sumoroll-devservice: unknown option " << arg << "\n";
      Usage(std::cerr);
      return 2;
    }
  }

  // An explicit --file-dir wins. If no asset root is found either, fileDir stays empty.
  if (options.fileDir.empty()) {
    const std::string root = engine::FindAssetRoot(argc > 0 ? argv[0] : nullptr, "sumoroll");
    if (!root.empty()) options.fileDir = root + "/StreamingAssets";
  }
  // A byte from the command line skips the settings lookup altogether.
  if (scramble < 0) {
    // The game's scramble byte, from the asset folder the game itself would use.
    engine::BuildSettings settings;
    const std::string root = engine::FindAssetRoot(argc > 0 ? argv[0] : nullptr, "sumoroll");
    if (!root.empty()) settings.LoadFile(root + "/build_settings.json");
    scramble = static_cast<long>(settings.GetInt("net.scramble_byte", NetMessage::kDefaultScrambleByte));
    // An out-of-range setting is replaced, not masked: 300 becomes the default byte rather than
    // 44.
    if (scramble < 0 || scramble > 255) scramble = NetMessage::kDefaultScrambleByte;
  }
  // The byte is set through a static call, not passed in the options, so it is put in place before
  // the service is built and run.
  NetMessage::SetScrambleByte(static_cast<int>(scramble));

  DevServiceConfig config;
  // Without --config the default-constructed config is used as it is.
  if (!configPath.empty()) {
    std::ifstream in(configPath, std::ios::binary);
    if (!in) {
      std::cerr << "sumoroll-devservice: can not read " << configPath << "\n";
      return 2;
    }
    std::stringstream text;
    // An empty file inserts no characters, so the parser gets an empty string, rejects it, and the
    // program ends with status 2.
    text << in.rdbuf();
    // The final false turns off exceptions: malformed JSON comes back as a discarded value, which
    // has to be tested before Load is given it.
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    std::vector<std::string> problems;
    if (json.is_discarded() || !config.Load(json, problems)) {
      std::cerr << "sumoroll-devservice: " << configPath << " is not a JSON object\n";
      return 2;
    }
    // These problems are only reported; the service still starts with what Load accepted.
    for (const auto& p : problems) std::cerr << "sumoroll-devservice: " << configPath << ": " << p << "\n";
  }
  DevService service(options, config, std::cout);
  return service.Run();
}
