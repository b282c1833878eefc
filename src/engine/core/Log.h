// Log: the engine's one log, with levels and tags.
//
// Every module reports through Debug::Log / LogWarning / LogError(tag, text). Lines go to
// standard error as "[E] tag: text" unless a sink is installed; tests install a LogCapture
// to assert on what was logged. Thread-safe: socket threads may log too.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string text;
};

class Debug {
 public:
  using Sink = std::function<void(const LogLine&)>;

  /// Logs an informational line. `tag` may be empty.
  static void Log(std::string_view tag, std::string_view text);
  static void Log(std::string_view text) { Log({}, text); }
  static void LogWarning(std::string_view tag, std::string_view text);
  static void LogWarning(std::string_view text) { LogWarning({}, text); }
  static void LogError(std::string_view tag, std::string_view text);
  static void LogError(std::string_view text) { LogError({}, text); }
  static void Write(LogLevel level, std::string_view tag, std::string_view text);

  /// Lines below this level are dropped before reaching the sink (default Info).
  static void SetMinLevel(LogLevel level);

  /// Replaces the output; returns the previous sink. An empty sink restores standard error.
  static Sink SetSink(Sink sink);

  /// Programmer errors: logs "Assertion failed: what" with the tag and, in debug builds, aborts.
  static void Assert(bool condition, std::string_view tag, std::string_view what);
};

/// Collects every log line while alive (and still prints nothing). For tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  /// Number of lines at `level` whose text contains `fragment`.
  int Count(LogLevel level, std::string_view fragment = {}) const;
  bool Contains(std::string_view fragment) const;
  void Clear();

 private:
  mutable std::mutex m_Mutex;
  std::vector<LogLine> m_Lines;
  Debug::Sink m_Previous;
};

}  // namespace engine
