/*
 * Fetches HTTP bodies without blocking the main thread. CorHttpGet starts an HttpRequest, whose
 * worker runs the blocking GET, polls it through a wait and hands the body to its callback inside
 * the routine. The worker fills status, body and error before signalling completion, and the
 * routine reads them only after that.
 */
#include "net/HttpMgr.h"


#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpGet.h"

using engine::Debug;

namespace {
constexpr const char* kTag = "HttpMgr";

[[maybe_unused]] const bool s_ResetRegistered = [] {
  // The reset drops the cached pointer, so the next instance() call looks for a host object again.
  engine::ResetRegistry::Register("HttpMgr", [] { HttpMgr::m_Instance = nullptr; });
  return true;
}();
}  // namespace

HttpMgr* HttpMgr::m_Instance = nullptr;

// [SECTION] HttpRequest

HttpRequest::HttpRequest(std::string url) : m_Url(std::move(url)) {}

void HttpRequest::Start() {
  m_Worker.Start(m_Url, "transfer", m_Error, [this] { Run(); });
}

void HttpRequest::Run() {
  engine::HttpGetResult r = engine::HttpGetBlocking(m_Url, m_Worker.abortFlag());
  m_Status = r.status;
  m_Body = std::move(r.body);
  m_Error = std::move(r.error);
  // A status error is set only when the transfer reported none, so a network error keeps its own
  // text.
  if (m_Error.empty() && (m_Status < 200 || m_Status >= 300)) m_Error = "HTTP/1.1 " + std::to_string(m_Status);
  m_Worker.Finish();
}

// [SECTION] HttpMgr

HttpMgr* HttpMgr::instance() {
  if (m_Instance) return m_Instance;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* host = engine::GameObject::Find("MainObj");
  if (!host) {
    host = e->CreateGameObject("[HttpMgr]");
    // The fallback object has to outlive scene loads, as the cached pointer does.
    e->DontDestroyOnLoad(host);
  }
  m_Instance = host->AddComponent<HttpMgr>();
  return m_Instance;
}

void HttpMgr::OnDestroy() {
  // Destroying some other HttpMgr component leaves the cached one in place.
  if (m_Instance == this) m_Instance = nullptr;
}

std::string HttpMgr::AccountUrl(uint32_t kxOpenId) {
  const std::string host = engine::BuildSettings::String(kHostSetting, "");
  return "https://" + host + "/release/kx/account/api/?client_id=hamletgrid&openid=" + std::to_string(kxOpenId);
}

void HttpMgr::BeginHttpGetKXRes(uint32_t kxOpenId, std::function<void(const KXRes&)> onGet) {
  // Without a host AccountUrl would build an address with none, so the query ends here and onGet
  // is not called.
  if (engine::BuildSettings::String(kHostSetting, "").empty()) {
    Debug::LogWarning(kTag, std::string("no account service host: the setting ") + kHostSetting + " is empty");
    return;
  }
  HttpGet<KXRes>(AccountUrl(kxOpenId), std::move(onGet));
}

void HttpMgr::LogDecodeError(const std::string& url, const std::string& what) {
  Debug::LogWarning(kTag, "HttpGet " + url + " can not decode the answer: " + what);
}

engine::Routine HttpMgr::CorHttpGet(std::string url, std::function<void(const std::string&)> onBody) {
  co_await engine::WaitFrame{};
  // Shared by the routine and the wait's predicate, so the request lives as long as either needs
  // it.
  auto request = std::make_shared<HttpRequest>(url);
  request->Start();
  // The predicate owns a shared_ptr, so it is made outside the co_await (see WaitUntil).
  engine::WaitUntil finished{std::function<bool()>([request] { return request->isDone(); })};
  co_await std::move(finished);
  co_await engine::WaitFrame{};
  if (!request->succeeded()) {
    Debug::LogWarning(kTag, "HttpGet " + url + " failed: " + request->error());
    co_return;
  }
  // The body is passed by reference; the local request keeps it alive during the call.
  onBody(request->body());
}
