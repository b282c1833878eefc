/*
 * Keeps a time-ordered queue of callbacks on one persistent component and runs those that are due
 * on each Update. Get creates the component on first use and remembers it together with its
 * engine. The component also holds the single slot for the full-screen ad view and a private
 * random generator.
 */
#include "engine/ads/AdNetworkDriver.h"

#include "engine/ads/HouseAdView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
Ref<AdNetworkDriver> s_Driver;
Engine* s_DriverEngine = nullptr;
}  // namespace

AdNetworkDriver* AdNetworkDriver::Get() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  // The engine is compared too, so a driver made under another engine is not handed out.
  if (s_Driver && s_DriverEngine == e) return s_Driver.get();
  GameObject* go = e->CreateGameObject("[AdNetworks]");
  e->DontDestroyOnLoad(go);
  AdNetworkDriver* d = go->AddComponent<AdNetworkDriver>();
  s_Driver = d;
  s_DriverEngine = e;
  return d;
}

void AdNetworkDriver::Awake() {
  // A fixed offset keeps this stream apart from the engine's own draws of the same seed.
  m_Rng.seed(engine().random().seed() ^ 0xAD5EEDULL);
}

void AdNetworkDriver::OnDestroy() {
  // A driver that is no longer the registered one must not clear its successor's registration.
  if (s_Driver.get() == this) {
    s_Driver.reset();
    s_DriverEngine = nullptr;
  }
}

double AdNetworkDriver::now() const { return engine().time().unscaledTime(); }

double AdNetworkDriver::Draw() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_Rng); }

void AdNetworkDriver::Schedule(double delaySeconds, std::function<void()> fn) {
  if (!fn) return;
  // The serial separates equal due times, which keeps them in call order; a negative delay counts
  // as 0.
  m_Queue.emplace(std::make_pair(now() + (delaySeconds > 0 ? delaySeconds : 0), m_Serial++), std::move(fn));
}

void AdNetworkDriver::Update() {
  const double t = now();
  // Callbacks may schedule more; those due now run in this same pass, after the earlier ones.
  while (!m_Queue.empty() && m_Queue.begin()->first.first <= t) {
    // The entry is taken out before the call because fn may insert an earlier one, and erasing
    // begin() afterwards could then remove the wrong callback.
    auto fn = std::move(m_Queue.begin()->second);
    m_Queue.erase(m_Queue.begin());
    fn();
  }
}

bool AdNetworkDriver::OpenView(HouseAdRequest request) {
  if (viewOpen()) return false;
  m_View = HouseAdView::Open(gameObject(), std::move(request));
  return m_View != nullptr;
}

HouseAdView* AdNetworkDriver::view() const { return viewOpen() ? m_View.get() : nullptr; }

bool AdNetworkDriver::viewOpen() const { return m_View && !m_View->closed(); }

}  // namespace engine
