// Shared pieces of the connection tests: a booted engine whose network reachability the test
// controls, a recording listener, and a bounded pump of NetMgr::DoUpdate.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "net/INotifyNetEvent.h"
#include "net/NetMgr.h"

struct NetEvent {
  enum Kind { Connect, Send, Recv, Discon } kind;
  uint32_t id = 0;
  bool ok = false;
  uint32_t sendId = 0;
  int size = 0;
  std::shared_ptr<NetMessage> msg;
  std::shared_ptr<PacketHead> head;
  std::string reason;
  int dispatch = 0;  // which DoUpdate call delivered it
};

class Recorder : public INotifyNetEvent {
 public:
  std::vector<NetEvent> events;
  int dispatch = 0;
  void OnConnect(uint32_t id, bool ok) override { events.push_back({NetEvent::Connect, id, ok, 0, 0, {}, {}, {}, dispatch}); }
  void OnSend(uint32_t id, uint32_t sendId, int size) override {
    events.push_back({NetEvent::Send, id, false, sendId, size, {}, {}, {}, dispatch});
  }
  void OnRecv(uint32_t id, std::shared_ptr<NetMessage> msg, std::shared_ptr<PacketHead> head) override {
    events.push_back({NetEvent::Recv, id, false, 0, 0, std::move(msg), std::move(head), {}, dispatch});
  }
  void OnDiscon(uint32_t id, const std::string& reason) override {
    events.push_back({NetEvent::Discon, id, false, 0, 0, {}, {}, reason, dispatch});
  }
  int Count(NetEvent::Kind kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }
  const NetEvent* First(NetEvent::Kind kind) const {
    for (const auto& e : events) {
      if (e.kind == kind) return &e;
    }
    return nullptr;
  }
};

class NetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ApplicationOptions options;
    options.dataDir = (std::filesystem::temp_directory_path() / "sumoroll-net-test").string();
    app = &engine.AddSystem<engine::Application>(engine, options);
    app->SetReachabilityOverride(true);
    mgr = std::make_unique<NetMgr>();
    mgr->DoInit();
    mgr->RegINotifyNetEvent(&rec);
  }
  void TearDown() override { mgr.reset(); }

  /// Runs checks (each DoUpdate a full check period) until `done` holds or `seconds` of wall
  /// time pass; returns whether it held.
  bool Pump(const std::function<bool()>& done, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  void Step() {
    ++rec.dispatch;
    mgr->DoUpdate(NetMgr::kCheckInterval + 0.001f);
  }
  /// Pumps for a while without a condition (to show that nothing more arrives).
  void PumpFor(double seconds) {
    Pump([] { return false; }, seconds);
  }

  engine::Engine engine;
  engine::Application* app = nullptr;
  std::unique_ptr<NetMgr> mgr;
  Recorder rec;
};
