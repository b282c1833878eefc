/*
 * Turns the events of running matches into JSON lines and summaries. Install connects the object
 * to MatchEvents: the setup sink numbers the matches and OnEvent receives the events. A
 * "match_ready" event sets the stage, "match_end" fills a pending summary, and the following
 * "profile" event publishes it.
 */
#include "app/MatchObserver.h"

#include <cinttypes>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "match/GameMgr.h"
#include "match/MatchEvents.h"

MatchObserver::~MatchObserver() {
  // The installed sinks hold a pointer to this object, so they go before anything else does.
  Uninstall();
  if (m_File) std::fclose(m_File);
}

bool MatchObserver::OpenLog(const std::string& path) {
  if (m_File) std::fclose(m_File);
  // Binary mode keeps the line ends as a plain "\n" on every platform.
  m_File = std::fopen(path.c_str(), "wb");
  if (!m_File) {
    engine::Debug::LogError("EventLog", "Can not write the event log " + path);
    return false;
  }
  return true;
}

void MatchObserver::Install() {
  MatchEvents::SetSink([this](const std::string& ev, const nlohmann::json& f) { OnEvent(ev, f); });
  // Raised at setup, so the first match is number 1 and its events already carry that number.
  MatchEvents::SetMatchSetupSink([this] { ++m_Match; });
}

void MatchObserver::Uninstall() {
  MatchEvents::SetSink(nullptr);
  MatchEvents::SetMatchSetupSink(nullptr);
}

void MatchObserver::OnEvent(const std::string& ev, const nlohmann::json& fields) {
  // Remembered even when no lines are written, because the summary needs it at the end of the
  // match.
  if (ev == "match_ready") m_Stage = fields.value("stage", 0);
  if (m_File || m_KeepLines) {
    nlohmann::json line = nlohmann::json::object();
    line["ev"] = ev;
    line["match"] = m_Match;
    line["t"] = GameMgr::instance ? GameMgr::instance->m_GameTime : 0.f;
    engine::Engine* e = engine::Engine::Current();
    line["frame"] = e ? e->time().frameCount() : 0;
    // Copied last, so an event field with the same name as one of the common keys replaces it.
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Written without indentation to stay on one line. Text that is not valid UTF-8 gets
    // replacement characters; the default handling would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (m_KeepLines) m_Lines.push_back(text);
    if (m_File) {
      text += '\n';
      std::fwrite(text.data(), 1, text.size(), m_File);
      // Flushed line by line, so the log is complete up to the last event if the program dies.
      std::fflush(m_File);
    }
  }
  if (ev == "match_end") {
    // Held back until the profile event. Another match_end before that would overwrite it.
    m_Pending = MatchSummary{};
    m_Pending.match = m_Match;
    m_Pending.stage = m_Stage;
    m_Pending.win = fields.value("result", "") == "win";
    m_Pending.rank = fields.value("rank", 0);
    m_Pending.kills = fields.value("kills", 0);
    m_Pending.coins = fields.value("coins", 0);
    m_Pending.length = GameMgr::instance ? GameMgr::instance->m_GameTime : 0.f;
    m_HasPending = true;
  } else if (ev == "profile" && m_HasPending) {
    // Cleared before the callback, so a further profile event without a new match_end publishes
    // nothing.
    m_HasPending = false;
    m_Summaries.push_back(m_Pending);
    if (onMatchEnd) onMatchEnd(m_Pending);
  }
}

std::string MatchObserver::SummaryLine(const MatchSummary& s) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "match %d: stage %d %s rank %d kills %d coins %d length %.1f s", s.match, s.stage,
                s.win ? "win " : "lost", s.rank, s.kills, s.coins, static_cast<double>(s.length));
  return buf;
}

std::string MatchObserver::TotalLine(const std::vector<MatchSummary>& all) {
  int n = static_cast<int>(all.size());
  int wins = 0;
  double rank = 0, kills = 0, coins = 0, length = 0;
  for (const auto& s : all) {
    wins += s.win ? 1 : 0;
    rank += s.rank;
    kills += s.kills;
    coins += s.coins;
    length += s.length;
  }
  // With no matches the divisor is 1, so the means print as zero. Ranks 1 and 4 give a mean of
  // 2.50.
  double d = n > 0 ? n : 1;
  char buf[240];
  std::snprintf(buf, sizeof buf, "total: %d matches, wins %d, mean rank %.2f, mean kills %.2f, mean coins %.1f, mean length %.1f s",
                n, wins, rank / d, kills / d, coins / d, length / d);
  return buf;
}
