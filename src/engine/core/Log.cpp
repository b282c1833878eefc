/*
 * Sends log lines through one process-wide mutex, level filter and sink, falling back to standard
 * error when no sink is set. The Log functions and a failed Assert all end in Write. LogCapture
 * swaps its own sink in on construction and puts the earlier one back on destruction, so nested
 * captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Built on the first call, so logging from another file's static initialiser finds it ready.
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
Debug::Sink& CurrentSink() {
  static Debug::Sink sink;
  return sink;
}
LogLevel& MinLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}

const char* LevelMark(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[I]";
    case LogLevel::Warning: return "[W]";
    case LogLevel::Error: return "[E]";
  }
  return "[?]";
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view tag, std::string_view text) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (level < MinLevel()) return;
  // The sink runs with the mutex held, so it must not log or replace the sink itself: the mutex is
  // not recursive.
  if (CurrentSink()) {
    CurrentSink()(LogLine{level, std::string(tag), std::string(text)});
    return;
  }
  if (tag.empty()) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s %.*s\n", LevelMark(level), static_cast<int>(text.size()), text.data());
  } else {
    std::fprintf(stderr, "%s %.*s: %.*s\n", LevelMark(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(text.size()), text.data());
  }
}

void Debug::Log(std::string_view tag, std::string_view text) { Write(LogLevel::Info, tag, text); }
void Debug::LogWarning(std::string_view tag, std::string_view text) { Write(LogLevel::Warning, tag, text); }
void Debug::LogError(std::string_view tag, std::string_view text) { Write(LogLevel::Error, tag, text); }

void Debug::SetMinLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  MinLevel() = level;
}

Debug::Sink Debug::SetSink(Sink sink) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Debug::Assert(bool condition, std::string_view tag, std::string_view what) {
  if (condition) return;
  Write(LogLevel::Error, tag, std::string("Assertion failed: ") + std::string(what));
#ifndef NDEBUG
  std::abort();
#endif
}

LogCapture::LogCapture() {
  m_Previous = Debug::SetSink([this](const LogLine& line) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Lines.push_back(line);
  });
}

// SetSink waits for the mutex, so no Write is still inside the lambda when the members it uses are
// destroyed.
LogCapture::~LogCapture() { Debug::SetSink(std::move(m_Previous)); }

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Lines;
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  int n = 0;
  for (const auto& line : m_Lines) {
    // An empty fragment is found at position 0, so the default argument counts every captured line
    // of exactly this level.
    if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (const auto& line : m_Lines) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Lines.clear();
}

}  // namespace engine
