// MatchObserver: the balancing tools' view of the matches — the JSON-lines event log
// (--event-log) and the per-match summary (--matches). It only reads what the match reports;
// it never changes play.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct MatchSummary {
  int match = 0;
  int stage = 0;
  bool win = false;
  int rank = 0;
  int kills = 0;
  int coins = 0;
  float length = 0.f;  // match seconds from "go" to the result
};

class MatchObserver {
 public:
  MatchObserver() = default;
  ~MatchObserver();
  MatchObserver(const MatchObserver&) = delete;
  MatchObserver& operator=(const MatchObserver&) = delete;

  /// Opens the event log (truncating it); false, logged, when it can not be written.
  bool OpenLog(const std::string& path);
  /// Starts observing (installs the match's event sink).
  void Install();
  void Uninstall();

  /// Called with each finished match (after its profile line).
  std::function<void(const MatchSummary&)> onMatchEnd;

  const std::vector<MatchSummary>& summaries() const { return m_Summaries; }
  /// Also keep every log line in memory (tests compare runs).
  void KeepLines(bool keep) { m_KeepLines = keep; }
  const std::vector<std::string>& lines() const { return m_Lines; }
  int matchesStarted() const { return m_Match; }
  /// "wins W/N, mean rank R, mean kills K, mean coins C, mean length L s".
  static std::string TotalLine(const std::vector<MatchSummary>& s);
  static std::string SummaryLine(const MatchSummary& s);

 private:
  void OnEvent(const std::string& ev, const nlohmann::json& fields);
  std::FILE* m_File = nullptr;
  int m_Match = 0;
  int m_Stage = 0;
  MatchSummary m_Pending;
  bool m_HasPending = false;
  std::vector<MatchSummary> m_Summaries;
  bool m_KeepLines = false;
  std::vector<std::string> m_Lines;
};
