// DNSResolver: host names to addresses without blocking the game.
//
// BeginResolveDNS (main thread) starts at most one lookup per frame on the I/O thread's
// asynchronous resolver; finished lookups wait in a delivery list until TickNotify (main thread,
// called by NetMgr's periodic check while the network is reachable) hands them to their
// callbacks, in completion order. Successful results are cached by host name (the first result
// for a name is kept); the cache is never consulted by BeginResolveDNS itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class NetIo;

/// A resolved name: its addresses as numeric text, in the resolver's order, without repeats.
struct IPHostEntry {
  std::string HostName;
  std::vector<std::string> AddressList;
};
using IPHostEntryPtr = std::shared_ptr<const IPHostEntry>;

class DNSResolver {
 public:
  static constexpr float RESOLVER_TIMEOUT = 30.f;
  /// Frame number of the last lookup started, shared by all resolvers; −1 at start.
  static int64_t CURR_FRAME;

  /// The caller's callback: the host name and its entry (null when the lookup failed).
  using ResolveCallback = std::function<void(const std::string& hostName, IPHostEntryPtr entry)>;

  /// One lookup.
  struct ResolveState {
    std::mutex m_MutexLock;
    std::string m_HostName;
    double m_BeginTimestamp = 0;
    float m_Timeout = RESOLVER_TIMEOUT;
    bool m_AsyncFinish = false;
    std::shared_ptr<void> m_IAsyncResult;  // the running lookup
    IPHostEntryPtr m_ResolvedIPs;
    ResolveCallback m_Callback;
    /// Whether more than m_Timeout seconds have passed since m_BeginTimestamp (main thread).
    bool IsTimeover() const;
  };

  explicit DNSResolver(NetIo& io);
  ~DNSResolver();

  /// Starts a lookup and returns true; false when one already started in this frame (the running
  /// engine's frame counter; without an engine every call is frame 0, so only the first starts).
  bool BeginResolveDNS(const std::string& hostName, ResolveCallback callback);
  /// Delivers finished lookups to their callbacks (main thread). A callback must not wait for
  /// another lookup. When a callback throws, the error is logged and the waiting list is kept
  /// as it is, to be delivered again at the next delivery.
  void TickNotify();
  void DoUpdate(float /*deltaTime*/) { TickNotify(); }
  /// The cached entry, or null.
  IPHostEntryPtr GetIPHostEntry(const std::string& hostName);
  /// The first cached address, or "" (also for an empty name or an empty entry).
  std::string GetIPAddressByName(const std::string& hostName);
  /// Empties the cache and the delivery list.
  void Clear();

 private:
  void OnResolved(const std::shared_ptr<ResolveState>& state, IPHostEntryPtr entry, const std::string& error);
  void SaveToCache(const std::string& hostName, const IPHostEntryPtr& entry);

  NetIo& m_Io;
  std::mutex m_MutexLock_DNSCache;
  std::mutex m_MutexLock_Notify;
  std::map<std::string, IPHostEntryPtr> m_DNSCacheDict;
  std::vector<std::shared_ptr<ResolveState>> m_NotifyList;
};
