// UrlLauncher: checks web addresses and hands them to the desktop's opener.
//
// Only http and https addresses (with a host) and market addresses pass the check; everything
// else ("javascript:", "file:", addresses with spaces, control bytes, non-ASCII bytes or
// characters outside the URL character set) is refused. The opener is started with an argument
// vector — { "xdg-open", url } — through posix_spawnp, never through a shell, so characters
// such as ; & $ ( ) ' reach it as part of the one address argument.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class UrlKind {
  Rejected,  ///< not an address we open
  Web,       ///< http or https
  Market,    ///< an app-store address (only meaningful on phones)
};

struct UrlVerdict {
  UrlKind kind = UrlKind::Rejected;
  std::string reason;  ///< why it was refused (empty otherwise)
};

/// Longest address accepted, in bytes.
inline constexpr size_t kMaxUrlBytes = 8192;

/// Checks an address; never throws.
UrlVerdict CheckUrl(std::string_view url);

/// Starts a program from an argument vector. Replaced by a recorder in tests.
class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  /// Starts argv[0] (found on PATH) with the rest as its arguments; false when it could not
  /// be started. Does not wait for it to finish.
  virtual bool Launch(const std::vector<std::string>& argv) = 0;
};

/// Starts programs with posix_spawnp (standard input from /dev/null) and reaps them later.
class SpawnLauncher : public UrlLauncher {
 public:
  ~SpawnLauncher() override;
  bool Launch(const std::vector<std::string>& argv) override;
  /// Collects finished children without waiting. Called every frame by the Application.
  void Reap();

 private:
  std::vector<pid_t> m_Children;
};

}  // namespace engine
