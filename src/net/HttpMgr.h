// HttpMgr: fetches a JSON document over HTTP(S) and hands the decoded record to a callback on
// the main thread.
//
// HttpGet runs as a routine on the component: it waits a frame, runs the GET on a worker thread
// (libcurl, certificate checks on, 30 s limit) while it waits frame by frame, waits one more
// frame, then decodes the body. An HTTP error status, a network error or a body that does not
// decode logs one warning and the callback is never called. The account query's host is the
// build setting "account_service.host".
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "net/HttpWorker.h"
#include "net/KXRes.h"

/// One GET on its own worker thread. The state is shared with the thread; destroying the last
/// owner asks a running transfer to stop and waits for the thread.
class HttpRequest {
 public:
  explicit HttpRequest(std::string url);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  void Start();
  bool isDone() const { return m_Worker.isDone(); }
  // Valid once isDone().
  long status() const { return m_Status; }
  const std::string& error() const { return m_Error; }
  const std::string& body() const { return m_Body; }
  /// True for a transfer that completed with a 2xx status.
  bool succeeded() const { return m_Error.empty() && m_Status >= 200 && m_Status < 300; }

 private:
  void Run();
  std::string m_Url;
  std::string m_Body;
  std::string m_Error;
  long m_Status = 0;
  HttpWorker m_Worker;  // last: stops and joins the transfer before the fields above go
};

class HttpMgr : public engine::Component {
 public:
  static constexpr const char* kHostSetting = "account_service.host";

  /// The component, created on first access on the application root's object ("MainObj"), or
  /// on a persistent "[HttpMgr]" object when there is none. Null without a running engine.
  static HttpMgr* instance();
  static HttpMgr* m_Instance;

  /// The account query address for an open id.
  static std::string AccountUrl(uint32_t kxOpenId);
  /// Starts the account query; `onGet` receives the answer (main thread).
  void BeginHttpGetKXRes(uint32_t kxOpenId, std::function<void(const KXRes&)> onGet);

  /// GET `url`, decode the body as JSON into a T (through from_json) and call `onGet` with it.
  template <class T>
  void HttpGet(const std::string& url, std::function<void(const T&)> onGet) {
    StartRoutine(CorHttpGet(url, [onGet = std::move(onGet), url](const std::string& body) {
      auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
      if (json.is_discarded()) {
        LogDecodeError(url, "the body is not valid JSON");
        return;
      }
      T record{};
      try {
        record = json.get<T>();
      } catch (const std::exception& e) {
        LogDecodeError(url, e.what());
        return;
      }
      if (onGet) onGet(record);
    }));
  }

  void OnDestroy() override;

 private:
  engine::Routine CorHttpGet(std::string url, std::function<void(const std::string&)> onBody);
  static void LogDecodeError(const std::string& url, const std::string& what);
};
