// The name resolver: one lookup per frame, delivery on the main thread only while reachable,
// the cache keeping the first result, and failed lookups.
#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "engine/core/Log.h"
#include "net/DNSResolver.h"

using engine::LogCapture;

namespace {
struct Result {
  std::string host;
  IPHostEntryPtr entry;
};
}  // namespace

class DNSFixture : public NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // CURR_FRAME is static and outlives each test's resolver. Without the reset, a frame number
    // left by an earlier test could match the current one and make the first lookup be refused.
    DNSResolver::CURR_FRAME = -1;
    engine.Frame(1.f / 60);
  }
  DNSResolver& dns() { return *mgr->pDNSResolver(); }
  DNSResolver::ResolveCallback Collect() {
    // The callback appends to `results` without a lock, so it relies on being called in the thread
    // that pumps the frames. It also holds `this`, so the fixture has to outlive the lookup.
    return [this](const std::string& host, IPHostEntryPtr entry) { results.push_back({host, std::move(entry)}); };
  }
  std::vector<Result> results;
};

TEST_F(DNSFixture, OneLookupPerFrameAndTheCacheKeepsTheFirstResult) {
  ASSERT_TRUE(dns().BeginResolveDNS("localhost", Collect()));
  // Refused because this frame already started a lookup, even though the host is the same. Its
  // callback is dropped too: two results arrive below, not three.
  EXPECT_FALSE(dns().BeginResolveDNS("localhost", Collect()));
  engine.Frame(1.f / 60);
  ASSERT_TRUE(dns().BeginResolveDNS("localhost", Collect()));
  ASSERT_TRUE(Pump([&] { return results.size() == 2; }));
  for (const auto& r : results) {
    EXPECT_EQ(r.host, "localhost");
    ASSERT_TRUE(r.entry);
    EXPECT_FALSE(r.entry->AddressList.empty());
  }
  const IPHostEntryPtr cached = dns().GetIPHostEntry("localhost");
  ASSERT_TRUE(cached);
  // The two lookups may finish in either order, so the cached entry may come from either one.
  // Comparing pointers shows that the cache holds a delivered entry, not a third copy.
  EXPECT_TRUE(cached == results[0].entry || cached == results[1].entry);
  const std::string first = dns().GetIPAddressByName("localhost");
  // Which address family comes first for localhost depends on the machine, so both loopback forms
  // pass.
  EXPECT_TRUE(first == "127.0.0.1" || first == "::1") << first;
  EXPECT_EQ(dns().GetIPAddressByName(""), "");
  dns().Clear();
  EXPECT_EQ(dns().GetIPHostEntry("localhost"), nullptr);
}

TEST_F(DNSFixture, AFailedLookupDeliversNullAndCachesNothing) {
  LogCapture log;
  // The top-level name .invalid is reserved and never resolves, so the lookup fails on any
  // properly set up network.
  ASSERT_TRUE(dns().BeginResolveDNS("no-such-host.invalid", Collect()));
  ASSERT_TRUE(Pump([&] { return results.size() == 1; }, 20.0));
  EXPECT_EQ(results[0].host, "no-such-host.invalid");
  EXPECT_EQ(results[0].entry, nullptr);
  EXPECT_EQ(dns().GetIPHostEntry("no-such-host.invalid"), nullptr);
  EXPECT_EQ(dns().GetIPAddressByName("no-such-host.invalid"), "");
}

TEST_F(DNSFixture, FinishedLookupsWaitWhileTheNetworkIsUnreachable) {
  app->SetReachabilityOverride(false);
  ASSERT_TRUE(dns().BeginResolveDNS("localhost", Collect()));
  // An absence can only be tested by waiting. The cache check below shows that the lookup did
  // finish in this time, so the empty `results` means delivery was held back, not that the lookup
  // was slow.
  PumpFor(0.3);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(dns().GetIPHostEntry("localhost"));  // finished and cached, not yet delivered
  app->SetReachabilityOverride(true);
  ASSERT_TRUE(Pump([&] { return results.size() == 1; }));
}

TEST_F(DNSFixture, ACallbackThatThrowsIsDeliveredAgain) {
  LogCapture log;
  int calls = 0;
  ASSERT_TRUE(dns().BeginResolveDNS("localhost", [&](const std::string&, IPHostEntryPtr) {
    // The count goes up before the throw, so the second delivery sees 2 and returns normally.
    if (++calls == 1) throw std::runtime_error("first delivery fails");
  }));
  ASSERT_TRUE(Pump([&] { return calls == 2; }));
  EXPECT_TRUE(log.Contains("first delivery fails"));
  // Pumps on after the successful delivery to show that the retry stops there and `calls` stays at
  // 2.
  PumpFor(0.1);
  EXPECT_EQ(calls, 2);
}

TEST_F(DNSFixture, LookupsRecordTheirTimeOut) {
  DNSResolver::ResolveState state;
  state.m_BeginTimestamp = engine.time().realtimeSinceStartup();
  EXPECT_FALSE(state.IsTimeover());
  // 93 frames of a third of a second add up to 31 s of engine time, so the time-out is reached
  // without waiting that long.
  for (int i = 0; i < 31 * 3; ++i) engine.Frame(1.f / 3);
  EXPECT_TRUE(state.IsTimeover());
}
