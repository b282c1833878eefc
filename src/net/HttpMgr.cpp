#include "net/HttpMgr.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/core/BuildSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Debug;

namespace {
constexpr const char* kTag = "HttpMgr";

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t n = size * count;
  constexpr size_t kMaxBody = 8u << 20;  // an answer larger than 8 MiB is not a JSON record we want
  if (body->size() + n > kMaxBody) return 0;
  body->append(data, n);
  return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

[[maybe_unused]] const bool s_ResetRegistered = [] {
  engine::ResetRegistry::Register("HttpMgr", [] { HttpMgr::m_Instance = nullptr; });
  return true;
}();
}  // namespace

HttpMgr* HttpMgr::m_Instance = nullptr;

// [SECTION] HttpRequest

HttpRequest::HttpRequest(std::string url) : m_Url(std::move(url)) {}

HttpRequest::~HttpRequest() {
  m_Abort.store(true);
  if (m_Thread.joinable()) m_Thread.join();
}

void HttpRequest::Start() {
  GlobalInit();
  m_Thread = std::thread([this] { Run(); });
}

void HttpRequest::Run() {
  CURL* curl = curl_easy_init();
  if (!curl) {
    m_Error = "curl_easy_init failed";
    m_Done.store(true, std::memory_order_release);
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, m_Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &m_Body);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_Abort);
  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) {
    m_Error = errorText[0] ? errorText : curl_easy_strerror(rc);
  } else {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &m_Status);
    if (m_Status < 200 || m_Status >= 300) m_Error = "HTTP/1.1 " + std::to_string(m_Status);
  }
  curl_easy_cleanup(curl);
  m_Done.store(true, std::memory_order_release);
}

// [SECTION] HttpMgr

HttpMgr* HttpMgr::instance() {
  if (m_Instance) return m_Instance;
  engine::Engine* e = engine::Engine::current();
  if (!e) return nullptr;
  engine::GameObject* host = engine::GameObject::Find("MainObj");
  if (!host) {
    host = e->CreateGameObject("[HttpMgr]");
    e->DontDestroyOnLoad(host);
  }
  m_Instance = host->AddComponent<HttpMgr>();
  return m_Instance;
}

void HttpMgr::OnDestroy() {
  if (m_Instance == this) m_Instance = nullptr;
}

std::string HttpMgr::AccountUrl(uint32_t kxOpenId) {
  const std::string host = engine::BuildSettings::String(kHostSetting, "");
  return "https://" + host + "/release/kx/account/api/?client_id=hamletgrid&openid=" + std::to_string(kxOpenId);
}

void HttpMgr::BeginHttpGetKXRes(uint32_t kxOpenId, std::function<void(const KXRes&)> onGet) {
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
  onBody(request->body());
}
