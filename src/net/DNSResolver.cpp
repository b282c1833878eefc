/*
 * Runs host name lookups on the I/O context and brings their results back to the thread that
 * ticks. BeginResolveDNS makes a shared state that travels with the asynchronous handler;
 * OnResolved fills it in, caches a success and puts it on the notify list, from which TickNotify
 * calls the callbacks. Each state, the cache and the list have their own mutex, because the
 * handler can run beside the callers.
 */
#include "net/DNSResolver.h"

#include <asio/ip/tcp.hpp>

#include <algorithm>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "net/NetClock.h"
#include "net/NetIo.h"

using engine::Debug;

int64_t DNSResolver::CURR_FRAME = -1;

namespace {
[[maybe_unused]] const bool s_ResetRegistered = [] {
  // Going back to -1 keeps a stale frame number from refusing a lookup when frame numbers start
  // over.
  engine::ResetRegistry::Register("DNSResolver.CURR_FRAME", [] { DNSResolver::CURR_FRAME = -1; });
  return true;
}();
}  // namespace

bool DNSResolver::ResolveState::IsTimeover() const {
  // The comparison is strict: begun at 100 with a timeout of 30, a lookup is not over at 130
  // exactly.
  return netclock::Now() - m_BeginTimestamp > m_Timeout;
}

DNSResolver::DNSResolver(NetIo& io) : m_Io(io) {}

DNSResolver::~DNSResolver() = default;

bool DNSResolver::BeginResolveDNS(const std::string& hostName, ResolveCallback callback) {
  const int64_t frame = netclock::FrameCount();
  if (frame == CURR_FRAME) return false;
  // The frame is claimed before the lookup starts, so a second call in frame 7 finds 7 here and is
  // refused, whatever its host name.
  CURR_FRAME = frame;

  auto state = std::make_shared<ResolveState>();
  state->m_HostName = hostName;
  state->m_Timeout = RESOLVER_TIMEOUT;
  state->m_Callback = std::move(callback);
  state->m_BeginTimestamp = netclock::Now();

  auto resolver = std::make_shared<asio::ip::tcp::resolver>(m_Io.context());
  state->m_IAsyncResult = resolver;
  // The resolver object lives in the state and in the handler until the lookup ends.
  resolver->async_resolve(hostName, "", [this, state, resolver](const asio::error_code& ec,
                                                                  asio::ip::tcp::resolver::results_type results) {
    if (ec) {
      OnResolved(state, nullptr, ec.message());
      return;
    }
    auto entry = std::make_shared<IPHostEntry>();
    entry->HostName = state->m_HostName;
    for (const auto& r : results) {
      std::string text = r.endpoint().address().to_string();
      // Answers A, B, A become A, B.
      if (std::find(entry->AddressList.begin(), entry->AddressList.end(), text) == entry->AddressList.end()) {
        entry->AddressList.push_back(std::move(text));
      }
    }
    OnResolved(state, std::move(entry), {});
  });
  return true;
}

void DNSResolver::OnResolved(const std::shared_ptr<ResolveState>& state, IPHostEntryPtr entry, const std::string& error) {
  if (!state) {
    Debug::LogError("DNSResolver", "GetHostEntryCallback is error");
    return;
  }
  {
    std::lock_guard<std::mutex> lock(state->m_MutexLock);
    if (!error.empty()) Debug::Log("DNSResolver", "GetHostEntryCallback " + state->m_HostName + ": " + error);
    state->m_ResolvedIPs = entry;
    state->m_AsyncFinish = true;
    // Only the state's reference goes; the handler still holds the resolver while it runs.
    state->m_IAsyncResult.reset();
  }
  // Caching comes before queueing, so a callback can already find the name through
  // GetIPAddressByName.
  if (entry) SaveToCache(state->m_HostName, entry);
  std::lock_guard<std::mutex> lock(m_MutexLock_Notify);
  m_NotifyList.push_back(state);
}

void DNSResolver::SaveToCache(const std::string& hostName, const IPHostEntryPtr& entry) {
  if (!entry) {
    Debug::LogError("DNSResolver", "DNSResolver DNS Save Error");
    return;
  }
  std::lock_guard<std::mutex> lock(m_MutexLock_DNSCache);
  m_DNSCacheDict.emplace(hostName, entry);  // the first result for a name is kept
}

void DNSResolver::TickNotify() {
  std::lock_guard<std::mutex> lock(m_MutexLock_Notify);
  if (m_NotifyList.empty()) return;
  try {
    for (const auto& state : m_NotifyList) {
      IPHostEntryPtr result;
      {
        std::lock_guard<std::mutex> stateLock(state->m_MutexLock);
        // The result is copied out so that the callback runs without the state's lock.
        result = state->m_ResolvedIPs;
      }
      if (state->m_Callback) state->m_Callback(state->m_HostName, result);
    }
  } catch (const std::exception& e) {
    Debug::LogError("DNSResolver", std::string("TickNotify callback failed: ") + e.what());
    // Returning here skips the clear below: if B throws in A, B, C, the next tick calls A again
    // before B.
    return;
  } catch (...) {
    Debug::LogError("DNSResolver", "TickNotify callback failed");
    return;
  }
  m_NotifyList.clear();
}

IPHostEntryPtr DNSResolver::GetIPHostEntry(const std::string& hostName) {
  std::lock_guard<std::mutex> lock(m_MutexLock_DNSCache);
  auto it = m_DNSCacheDict.find(hostName);
  return it == m_DNSCacheDict.end() ? nullptr : it->second;
}

std::string DNSResolver::GetIPAddressByName(const std::string& hostName) {
  if (hostName.empty()) return {};
  IPHostEntryPtr entry = GetIPHostEntry(hostName);
  if (!entry || entry->AddressList.empty()) return {};
  return entry->AddressList.front();
}

void DNSResolver::Clear() {
  {
    // The two locks are taken in turn, never together. A running lookup is not cancelled and can
    // still add its result afterwards.
    std::lock_guard<std::mutex> lock(m_MutexLock_DNSCache);
    m_DNSCacheDict.clear();
  }
  std::lock_guard<std::mutex> lock(m_MutexLock_Notify);
  m_NotifyList.clear();
}
