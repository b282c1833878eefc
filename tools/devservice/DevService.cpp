/*
 * Answers a game client's directory, gate and ad requests on loopback ports from a JSON
 * configuration, and can serve plain files over HTTP. Run() opens the listeners and drives one
 * io_context. Each accepted message connection becomes a Session, whose bytes go through
 * NetMgr::AssembleFrames into a queue, then through Handle, which decodes a request, prints it and
 * usually sends a reply built from the configuration. Sessions share one receive buffer, the log
 * limiters and the connection count without locks, because every handler runs on the thread inside
 * Run().
 */
#include "DevService.h"

#include <asio/ip/tcp.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <asio/read_until.hpp>
#include <asio/streambuf.hpp>
#include <asio/write.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>

#include "net/NetMessage.h"
#include "net/NetMessageBuilder.h"
#include "net/NetMgr.h"
#include "net/NetText.h"
#include "net/messages/GameServiceMessages.h"

using asio::ip::tcp;
using nlohmann::json;

// [SECTION] Configuration

namespace {

// Position matters: a name's index plus one is its switch number, so SHOW_BANNER_AD at index 2 is
// switch 3. The loop in Load repeats the length, 5, and has to change with this table.
const char* const kBoolNames[] = {"SHOW_SELF_VIDEO_AD", "SHOW_SELF_IMAGE_AD", "SHOW_BANNER_AD", "NORMAL_REWARED_AD",
                                  "SHOW_REWARED_AD_BUTTON"};
// Numbered like kBoolNames, index plus one, so SHOW_RATE_WHEN_WIN_COUNT is number 3. The matching
// loop in Load has the length 13 written out.
const char* const kNumberNames[] = {"DONT_SHOW_SELF_VIDEO_AD_OVER_CLICK_COUNT", "DONT_SHOW_SELF_IMAGE_AD_OVER_CLICK_COUNT",
                                    "SHOW_RATE_WHEN_WIN_COUNT", "SHOW_CHEST_AFTER_GAME_ODDS", "INTERSTITIAL_AD_COUNT",
                                    "INTERSTITIAL_AD_ODDS", "REWARDED_AD_ADMOB_SCALE", "REWARDED_AD_UNITYADS_SCALE",
                                    "REWARDED_AD_FACEBOOKAD_SCALE", "INTERSTITIAL_AD_ADMOB_SCALE",
                                    "INTERSTITIAL_AD_UNITYADS_SCALE", "INTERSTITIAL_AD_FACEBOOKAD_SCALE",
                                    "NEWBIE_PLAYER_SHOW_SELFADS_DELAY"};

// Copies optional keys of one JSON object into existing variables. It keeps references to the
// object and to the problem list, so both must outlive it.
class Reader {
 public:
  Reader(const json& j, std::vector<std::string>& problems) : m_J(j), m_Problems(problems) {}
  // A missing key leaves `out` as it was, which is how the defaults of DevServiceConfig survive. A
  // value of the wrong type or range also leaves it alone but adds a problem.
  template <class T>
  void Get(const char* key, T& out) {
    auto it = m_J.find(key);
    if (it == m_J.end()) return;
    bool ok = false;
    // bool has to be tested before the integral branch, since it is an integral type too. Integers
    // are accepted as well: 0 gives false and any other number true.
    if constexpr (std::is_same_v<T, bool>) {
      ok = it->is_boolean() || it->is_number_integer();
      if (ok) out = it->is_boolean() ? it->template get<bool>() : it->template get<int64_t>() != 0;
    } else if constexpr (std::is_integral_v<T>) {
      ok = it->is_number_integer();
      if (ok) {
        // The parser stores non-negative integers as unsigned, so values above the int64_t range
        // still arrive intact here. For an int32_t target, 3000000000 exceeds 2147483647 and is
        // rejected instead of wrapping.
        if (it->is_number_unsigned()) {
          const auto v = it->template get<uint64_t>();
          ok = v <= static_cast<uint64_t>(std::numeric_limits<T>::max());
          if (ok) out = static_cast<T>(v);
        } else {
          const auto v = it->template get<int64_t>();
          // The lower bound is compared signed and the upper one unsigned, because the maximum of
          // uint64_t does not fit in int64_t. For a uint32_t target, -1 is below the minimum 0 and
          // is rejected.
          ok = v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
          if (ok) out = static_cast<T>(v);
        }
      }
    } else {
      ok = it->is_string();
      if (ok) out = it->template get<std::string>();
    }
    if (!ok) m_Problems.push_back(std::string("\"") + key + "\" has the wrong type or range; using the default");
  }
  const json& j() const { return m_J; }
  void Problem(std::string p) { m_Problems.push_back(std::move(p)); }

 private:
  const json& m_J;
  std::vector<std::string>& m_Problems;
};

}  // namespace

// Expects a freshly constructed configuration: scalar keys overwrite their fields, but array
// elements of "switch_numbers" and the entries of "ads" are appended to what is already there.
// Problems do not stop the loading; only a non-object returns false, before anything is changed.
bool DevServiceConfig::Load(const json& j, std::vector<std::string>& problems) {
  if (!j.is_object()) return false;
  Reader r(j, problems);
  r.Get("dir_result_code", dirResultCode);
  r.Get("upgrade_url", upgradeUrl);
  r.Get("gate_ip", gateIp);
  r.Get("gate_port", gatePort);
  r.Get("gate_is_this_connect", gateIsThisConnect);
  r.Get("gate_host", gateHost);
  r.Get("gate_ipv6", gateIpv6);
  r.Get("player_id", playerId);
  if (auto it = j.find("switch_bools"); it != j.end()) {
    if (it->is_object()) {
      // By name, or by number t as text: {"SHOW_BANNER_AD": true, "5": true}
      for (const auto& [name, value] : it->items()) {
        int t = 0;
        for (int k = 0; k < 5; ++k) {
          if (name == kBoolNames[k]) t = k + 1;
        }
        // Text that does not start with a number makes atoi return 0, which the range check below
        // turns into a reported problem.
        if (t == 0) t = std::atoi(name.c_str());
        if (t < 1 || t > 64 || !value.is_boolean()) {
          r.Problem("switch_bools: \"" + name + "\" is not a switch name or number with a true/false value");
          continue;
        }
        if (value.get<bool>()) {
          // Switch t lives in bit t - 1, so t from 1 to 64 fills the 64-bit mask exactly. The
          // example above sets bit 2 (value 4) and bit 4 (value 16), giving 20. The constant must
          // be 64 bits wide, or shifts past 31 would not work.
          switchBools |= uint64_t{1} << (t - 1);
        } else {
          switchBools &= ~(uint64_t{1} << (t - 1));
        }
      }
    } else {
      // Anything but an object is read as the finished mask: the number 5 turns on switches 1 and
      // 3.
      r.Get("switch_bools", switchBools);
    }
  }
  if (auto it = j.find("switch_numbers"); it != j.end()) {
    if (it->is_array()) {
      for (const auto& v : *it) {
        if (v.is_number_integer()) {
          switchNumbers.push_back(static_cast<int32_t>(v.get<int64_t>()));
        } else {
          r.Problem("switch_numbers: every element must be a whole number");
          // The zero holds the place of the bad element, because a number is identified by its
          // position. [7, "x", 9] becomes 7, 0, 9, so 9 stays number 3.
          switchNumbers.push_back(0);
        }
      }
    } else if (it->is_object()) {
      for (const auto& [name, value] : it->items()) {
        int t = 0;
        for (int k = 0; k < 13; ++k) {
          if (name == kNumberNames[k]) t = k + 1;
        }
        if (t == 0) t = std::atoi(name.c_str());
        if (t < 1 || t > 1000 || !value.is_number_integer()) {
          r.Problem("switch_numbers: \"" + name + "\" is not a switch name or number with a whole-number value");
          continue;
        }
        // Grows only as far as the highest number used, filling gaps with 0: a lone key "4" gives
        // four elements, the first three 0. The limit of 1000 above bounds this growth.
        if (switchNumbers.size() < static_cast<size_t>(t)) switchNumbers.resize(static_cast<size_t>(t), 0);
        switchNumbers[static_cast<size_t>(t - 1)] = static_cast<int32_t>(value.get<int64_t>());
      }
    } else {
      r.Problem("switch_numbers must be an array or an object");
    }
  }
  r.Get("admob_banner", admobBanner);
  r.Get("admob_interstitial", admobInterstitial);
  r.Get("admob_rewarded", admobRewarded);
  r.Get("admob_native", admobNative);
  r.Get("unity_ads", unityAds);
  r.Get("audience_network_interstitial", audienceNetworkInterstitial);
  r.Get("ad_server_ip", adServerIp);
  r.Get("ad_server_port", adServerPort);
  r.Get("ad_server_is_this_connect", adServerIsThisConnect);
  r.Get("ad_server_host", adServerHost);
  r.Get("ad_server_ipv6", adServerIpv6);
  r.Get("ad_instance_id", adInstanceId);
  if (auto it = j.find("ads"); it != j.end()) {
    if (!it->is_array()) {
      r.Problem("ads must be an array");
    } else {
      for (const auto& a : *it) {
        if (!a.is_object()) {
          r.Problem("ads: every element must be an object");
          continue;
        }
        A2C_AdInfo ad;
        // The nested reader reports into the same problem list. Its messages name the key but not
        // which ad it was in.
        Reader ar(a, problems);
        ar.Get("id", ad.m_Id);
        ar.Get("version", ad.m_Version);
        ar.Get("type", ad.m_Type);
        ar.Get("name", ad.m_Name);
        ar.Get("package_name", ad.m_PackageName);
        ar.Get("addr", ad.m_Addr);
        ar.Get("url", ad.m_Url);
        std::string file;
        ar.Get("file", file);
        // `ads` and `adFiles` are parallel lists: the file at index i belongs to the ad at index
        // i. Push to both, even when the file name is empty, and cut both together as the limit
        // below does.
        ads.push_back(std::move(ad));
        adFiles.push_back(file);
      }
      if (ads.size() > 255) {
        r.Problem("ads: only the first 255 ads can be sent");
        ads.resize(255);
        adFiles.resize(255);
      }
    }
  }
  return true;
}

// [SECTION] Requests as JSON lines

namespace {

bool Ip4Bytes(const std::string& text, std::vector<uint8_t>& out) {
  asio::error_code ec;
  auto v4 = asio::ip::make_address_v4(text, ec);
  out.assign(4, 0);
  if (ec) return false;
  const auto b = v4.to_bytes();
  out.assign(b.begin(), b.end());
  return true;
}

// Reads the record's fields from just behind the packet header. A null result from the builder
// means that the body did not fit the record.
template <class T>
bool Decode(const NetMessage& msg, T& record) {
  return NetMessageBuilder::instance().UnPackageToNetData(PacketHead::GetSize(), &msg, &record) != nullptr;
}

}  // namespace

// [SECTION] Serving

struct DevService::Impl {
  enum class Role { GameDir, Gate, AdDir, AdServer, Files };

  /// At most `perSecond` lines a second; the count of lines left out is printed with the next
  /// line that is let through.
  struct RateLimit {
    int perSecond = 200;
    std::chrono::steady_clock::time_point windowStart{};
    int inWindow = 0;
    long dropped = 0;
    /// True when a line may be written now; `summary` then holds the note about left-out lines.
    bool Allow(std::string& summary) {
      const auto now = std::chrono::steady_clock::now();
      // A window opens with the first line after the previous one has run out, and the count
      // starts again. With 200 a second, 250 lines in one window print 200 and drop 50; the first
      // line of the next window carries the note about those 50.
      if (now - windowStart >= std::chrono::seconds(1)) {
        windowStart = now;
        inWindow = 0;
      }
      // A limit of 0 or less skips this test, so every line passes and nothing is counted as
      // dropped.
      if (perSecond > 0 && inWindow >= perSecond) {
        ++dropped;
        return false;
      }
      ++inWindow;
      if (dropped > 0) {
        summary = "sumoroll-devservice: " + std::to_string(dropped) + " lines left out (more than " +
                  std::to_string(perSecond) + " a second)";
        dropped = 0;
      }
      return true;
    }
  };

  // One framed-message connection. It must be created through make_shared, because its pending
  // read waits and writes hold shared pointers to it; when the last of them finishes without
  // starting another, the session is destroyed.
  struct Session : std::enable_shared_from_this<Session> {
    Session(Impl& owner, tcp::socket s, Role r) : impl(owner), socket(std::move(s)), role(r), idle(owner.io) {
      // The count follows the lifetime of the object, not the state of the socket. A closed
      // session still counts until its outstanding handlers have let go of it.
      ++impl.sessions;
    }
    ~Session() { --impl.sessions; }
    Impl& impl;
    tcp::socket socket;
    Role role;
    // The assembly buffer exists only while a frame is incomplete; idle connections hold no
    // buffers (reads go through the service's one receive buffer).
    std::vector<uint8_t> assembly;
    // Assembly position carried between calls of AssembleFrames. Zero after a call means no
    // partial frame is left over, and the buffer can be released.
    int32_t offset = 0;
    std::deque<NetMessagePtr> pending;  // requests waiting until the client takes its replies
    std::deque<std::vector<uint8_t>> outgoing;
    size_t outgoingBytes = 0;
    asio::steady_timer idle;
    bool waiting = false;
    bool closed = false;

    void Start() {
      asio::error_code ec;
      // The single thread must not block in read_some when a wait reports readiness but no data is
      // there; non-blocking mode makes that case return would_block.
      socket.non_blocking(true, ec);
      Touch();
      WaitRead();
    }
    // Repeated calls do nothing. Closing the socket ends the outstanding wait and write with an
    // error, and their handlers then drop their references. A null `why` closes without a note, as
    // for an ordinary disconnect.
    void Close(const char* why) {
      if (closed) return;
      closed = true;
      if (why) impl.Note(std::string("closing a connection on the ") + RoleName(role) + " port: " + why);
      asio::error_code ignored;
      socket.close(ignored);
      idle.cancel();
    }
    // Any progress (bytes in, a reply taken) restarts the idle time-out.
    void Touch() {
      if (impl.options.idleTimeoutSeconds <= 0 || closed) return;
      // Setting a new expiry cancels the earlier wait, whose handler then sees an error and
      // returns. Converting to milliseconds keeps fractions of a second: 0.5 becomes 500 ms.
      idle.expires_after(std::chrono::milliseconds(static_cast<int64_t>(impl.options.idleTimeoutSeconds * 1000)));
      // A weak pointer, so that the timer alone does not keep a finished session alive until the
      // time-out.
      std::weak_ptr<Session> weak = shared_from_this();
      idle.async_wait([weak](const asio::error_code& ec) {
        if (ec) return;  // restarted or cancelled
        if (auto self = weak.lock()) self->Close("idle for too long");
      });
    }
    // The cap is checked before a request is handled, not before its reply is queued, so one reply
    // may overshoot it. With the default 1048576 bytes, 1048000 queued still admits a 2000-byte
    // reply; at 1050000 handling stops until completed writes bring the total back to the cap or
    // below.
    bool Backlogged() const { return outgoingBytes > impl.options.maxQueuedReplyBytes; }
    void WaitRead() {
      // At most one wait is outstanding. While requests are queued or replies are backlogged no
      // read is started, so further bytes stay in the socket and TCP slows the client down.
      if (closed || waiting || !pending.empty() || Backlogged()) return;
      waiting = true;
      auto self = shared_from_this();
      socket.async_wait(tcp::socket::wait_read, [self](const asio::error_code& ec) {
        self->waiting = false;
        if (ec) return;  // closed by us or on shutdown
        self->OnReadable();
      });
    }
    void OnReadable() {
      // Close may have run after this handler was queued with a success code, so the flag has to
      // be looked at again.
      if (closed) return;
      asio::error_code ec;
      // All sessions can share `receive` because the read and the framing that consumes it both
      // finish within this call. Keeping data in it across an asynchronous step would let another
      // session overwrite it.
      const size_t n = socket.read_some(asio::buffer(impl.receive), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) {
        WaitRead();
        return;
      }
      if (ec || n == 0) {
        Close(nullptr);  // the client closed or reset
        return;
      }
      Touch();
      if (assembly.empty()) assembly.assign(131072, 0);
      std::vector<NetMessagePtr> messages;
      const auto result = NetMgr::AssembleFrames(assembly, offset, impl.receive.data(), n, messages);
      // Swapping with an empty vector gives the memory back, whereas clear() would keep the
      // capacity. This is what leaves an idle connection without a buffer.
      if (offset == 0) std::vector<uint8_t>().swap(assembly);
      for (auto& m : messages) pending.push_back(std::move(m));
      if (result != NetMgr::AssembleResult::Ok) {
        // Frames that were handed back before the framing failed are still handled and logged,
        // then the connection is closed, since the start of the next frame is unknown.
        Drain();
        Close("the stream can not be framed");
        return;
      }
      Drain();
      WaitRead();
    }
    // Answers waiting requests while the client keeps up with its replies.
    void Drain() {
      while (!pending.empty() && !Backlogged() && !closed) {
        NetMessagePtr m = std::move(pending.front());
        pending.pop_front();
        impl.Handle(*this, *m);
      }
    }
    void Send(std::vector<uint8_t> frame) {
      if (closed) return;
      outgoingBytes += frame.size();
      outgoing.push_back(std::move(frame));
      // A size of 1 means the queue was empty and no write is running. Otherwise the completion
      // handler of the current write picks this frame up; starting a second async_write now could
      // interleave the bytes of two frames.
      if (outgoing.size() == 1) WriteNext();
    }
    void WriteNext() {
      auto self = shared_from_this();
      // The frame stays at the front until the write completes, because the buffer only refers to
      // its bytes. Appending to a deque does not move existing elements, so Send may queue more
      // meanwhile.
      asio::async_write(socket, asio::buffer(outgoing.front()), [self](const asio::error_code& ec, size_t) {
        if (ec || self->closed) return;
        self->outgoingBytes -= self->outgoing.front().size();
        self->outgoing.pop_front();
        self->Touch();
        // This must come before Drain. If the queue is empty, the first Send inside Drain starts
        // the write itself; with the order reversed, that frame would then be written a second
        // time here.
        if (!self->outgoing.empty()) self->WriteNext();
        // Space in the reply queue may let held requests run. They have to go first, because
        // WaitRead does nothing while any are pending.
        self->Drain();
        self->WaitRead();
      });
    }
  };

  // Both limiters get the same limit but count separately, so a flood of notes on standard error
  // does not use up the allowance for request lines.
  Impl(DevServiceOptions o, DevServiceConfig c, std::ostream& output)
      : options(o), config(std::move(c)), out(output), signals(io, SIGINT, SIGTERM) {
    requestLog.perSecond = options.logLinesPerSecond;
    noteLog.perSecond = options.logLinesPerSecond;
  }

  DevServiceOptions options;
  DevServiceConfig config;
  std::ostream& out;
  // Declared before the signal set, acceptors and timers, which are built on it and are therefore
  // destroyed first.
  asio::io_context io;
  asio::signal_set signals;
  std::map<Role, std::unique_ptr<tcp::acceptor>> acceptors;
  std::map<Role, std::unique_ptr<asio::steady_timer>> acceptPause;
  // The port really bound for each role, filled in by Listen. The address replies and the ad file
  // URLs are built from it.
  std::map<Role, int> ports;
  std::vector<uint8_t> receive = std::vector<uint8_t>(65536);
  int sessions = 0;
  RateLimit requestLog;
  RateLimit noteLog;

  /// A line on standard error, rate-limited.
  void Note(const std::string& text) {
    std::string summary;
    if (!noteLog.Allow(summary)) return;
    if (!summary.empty()) std::cerr << summary << "\n";
    std::cerr << "sumoroll-devservice: " << text << "\n";
  }

  static const char* RoleName(Role r) {
    switch (r) {
      case Role::GameDir: return "game-dir";
      case Role::Gate: return "gate";
      case Role::AdDir: return "ad-dir";
      case Role::AdServer: return "ad-server";
      case Role::Files: return "http";
    }
    return "?";
  }

  // Each step runs only if the one before succeeded, and reuse_address has to be set before bind
  // to have an effect. Failures go straight to standard error, outside the rate limit, since they
  // end the start-up.
  bool Listen(Role role, int port) {
    auto acceptor = std::make_unique<tcp::acceptor>(io);
    asio::error_code ec;
    const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), static_cast<uint16_t>(port));
    acceptor->open(at.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(at, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      std::cerr << "sumoroll-devservice: can not listen on 127.0.0.1:" << port << " (" << RoleName(role)
                << "): " << ec.message() << "\n";
      return false;
    }
    // Asked from the socket rather than copied from `port`: with port 0 the system picks a free
    // one, and this is the number that must be announced.
    ports[role] = acceptor->local_endpoint().port();
    out << "sumoroll-devservice: " << RoleName(role) << " listening on 127.0.0.1:" << ports[role] << std::endl;
    acceptors[role] = std::move(acceptor);
    Accept(role);
    return true;
  }

  // Keeps one accept outstanding per role. Each path that should go on listening has to call
  // Accept again, directly or through the pause timer; otherwise that port stops taking
  // connections.
  void Accept(Role role) {
    acceptors[role]->async_accept([this, role](const asio::error_code& ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted) return;  // the acceptor closed
      if (ec) {
        // Out of descriptors or memory: the waiting connection stays queued, so try again after
        // a pause instead of spinning (or, worse, never accepting again).
        const bool exhausted = ec == asio::error::no_descriptors || ec.value() == ENFILE ||
                               ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
        Note(std::string("accept on the ") + RoleName(role) + " port failed: " + ec.message() +
             (exhausted ? "; accepting again in 0.1 s" : ""));
        if (!exhausted) {
          Accept(role);
          return;
        }
        // One timer per role, made on the first failure and reused. It lives in the map because it
        // must outlast this handler for its wait to fire.
        auto& timer = acceptPause[role];
        if (!timer) timer = std::make_unique<asio::steady_timer>(io);
        timer->expires_after(std::chrono::milliseconds(100));
        timer->async_wait([this, role](const asio::error_code& te) {
          if (!te) Accept(role);
        });
        return;
      }
      // The new socket is not yet counted, so with a limit of 256 the connection arriving at 255
      // open sessions is still served and the next is refused. HTTP connections share this count.
      if (sessions >= options.maxConnections) {
        Note("refusing a connection on the " + std::string(RoleName(role)) + " port: " + std::to_string(sessions) +
             " connections are open");
        asio::error_code ignored;
        socket.close(ignored);
      } else {
        if (role == Role::Files) {
          std::make_shared<HttpSession>(*this, std::move(socket))->Start();
        } else {
          std::make_shared<Session>(*this, std::move(socket), role)->Start();
        }
      }
      Accept(role);
    });
  }


  // [SECTION] HTTP file server: GET /<name> for plain names in the served folder, nothing else.

  /// A plain file name: [A-Za-z0-9._-], not starting with a dot; anything else is refused, so
  /// no request can reach outside the folder.
  static bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                      c == '_' || c == '-';
      if (!ok) return false;
    }
    return true;
  }

  // Serves a single request and then closes. The 10-second timer covers the whole exchange and is
  // not restarted by progress. On expiry it closes the socket, which makes the pending read or
  // write fail and end in Finish.
  struct HttpSession : std::enable_shared_from_this<HttpSession> {
    // The 8192 bytes limit the request head: if no blank line turns up within them,
    // async_read_until fails and the connection is closed without an answer.
    HttpSession(Impl& owner, tcp::socket s) : impl(owner), socket(std::move(s)), timer(owner.io), buffer(8192) {
      ++impl.sessions;
    }
    ~HttpSession() { --impl.sessions; }
    Impl& impl;
    tcp::socket socket;
    asio::steady_timer timer;
    asio::streambuf buffer;
    std::string response;

    void Start() {
      auto self = shared_from_this();
      timer.expires_after(std::chrono::seconds(10));
      timer.async_wait([self](const asio::error_code& ec) {
        if (!ec) {
          asio::error_code ignored;
          self->socket.close(ignored);
        }
      });
      asio::async_read_until(socket, buffer, "\r\n\r\n", [self](const asio::error_code& ec, size_t) {
        if (ec) return self->Finish();
        std::istream in(&self->buffer);
        std::string method, target, version;
        in >> method >> target >> version;
        self->Answer(method, target);
      });
    }
    void Answer(const std::string& method, const std::string& target) {
      int status = 404;
      std::string body;
      // Strips the leading slash and any query. For "/clip.mp4?x=1" the '?' is at index 9, so 8
      // characters from index 1 give "clip.mp4". Without a '?' the length is huge and substr stops
      // at the end of the text.
      const std::string name = target.size() > 1 && target[0] == '/' ? target.substr(1, target.find('?') - 1) : "";
      if (method != "GET") {
        status = 405;
      } else if (PlainName(name) && !impl.options.fileDir.empty()) {
        std::ifstream file(impl.options.fileDir + "/" + name, std::ios::binary);
        if (file) {
          body.assign(std::istreambuf_iterator<char>(file), {});
          status = 200;
        }
      }
      impl.Print({{"http", method}, {"path", target}, {"status", status}, {"bytes", body.size()}});
      const char* reason = status == 200 ? "OK" : status == 405 ? "Method Not Allowed" : "Not Found";
      // Kept in a member because async_write only refers to the bytes and returns before they are
      // sent; a local string would be gone by then.
      response = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\nContent-Type: " + (status == 200 ? "video/mp4" : "text/plain") +
                 "\r\nConnection: close\r\n\r\n" + body;
      auto self = shared_from_this();
      asio::async_write(socket, asio::buffer(response), [self](const asio::error_code&, size_t) { self->Finish(); });
    }
    void Finish() {
      asio::error_code ignored;
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
      // The timer's handler holds a shared pointer to the session, so without this cancel the
      // object, and its place in the connection count, would remain until the 10 seconds are over.
      timer.cancel();
    }
  };

  void Print(json line) {
    std::string summary;
    if (!requestLog.Allow(summary)) return;
    if (!summary.empty()) out << summary << "\n";
    // Text from a client may contain invalid UTF-8, on which dump() throws by default; the replace
    // handler substitutes those bytes instead. The line is flushed at once, so a program reading
    // the output sees each request as it comes.
    out << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
  }

  template <class R>
  void Reply(Session& s, uint32_t msgId, uint32_t playerId, int32_t resultCode, const R& reply) {
    PacketHead head;
    head.mMsgId = msgId;
    head.mPlayerId = playerId;
    head.mResultCode = resultCode;
    std::vector<uint8_t> body = head.GetBytes();
    const std::vector<uint8_t> fields = reply.GetBytes();
    body.insert(body.end(), fields.begin(), fields.end());
    NetMessage msg(std::move(body));
    s.Send(msg.PackMessage());
  }

  // Dispatches on the message id alone; the port's role appears only in the log, so each of the
  // four message ports answers every id listed here. The two upload messages are printed but get
  // no reply.
  void Handle(Session& s, const NetMessage& msg) {
    auto head = NetMessageBuilder::instance().GetPacketHead(&msg);
    if (!head) {
      Note(std::string("a message without a header on the ") + RoleName(s.role) + " port");
      return;
    }
    json line = {{"msg_id", head->mMsgId}, {"player_id", head->mPlayerId}, {"port", RoleName(s.role)}};
    bool decoded = false;
    switch (head->mMsgId) {
      case static_cast<uint32_t>(MSG_ID::GET_GAME_SERVER_ADDR): {
        C2Dir_GetServerAddr r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_Lang", r.m_Lang}, {"m_VersionCode", r.m_VersionCode}});
          Print(line);
          Dir2C_GetServerAddr reply;
          Ip4Bytes(config.gateIp, reply.m_IP);
          // A negative setting means the port the gate is really bound to. Run opens all listeners
          // before serving, so the entry in `ports` is filled by now.
          reply.m_Port = static_cast<uint16_t>(config.gatePort >= 0 ? config.gatePort : ports[Role::Gate]);
          reply.m_IsThisConnect = config.gateIsThisConnect;
          reply.m_Host = config.gateHost;
          reply.m_IPv6 = config.gateIpv6;
          reply.m_UpgradeUrl = config.upgradeUrl;
          Reply(s, head->mMsgId, head->mPlayerId, config.dirResultCode, reply);
        }
        break;
      }
      case static_cast<uint32_t>(MSG_ID::GET_SWITCH_VALUE): {
        C2G_GetSwitchValue r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_Lang", r.m_Lang}, {"m_VersionCode", r.m_VersionCode}});
          Print(line);
          G2C_GetSwitchValue reply;
          reply.m_SwitchValueBools = config.switchBools;
          reply.m_SwitchValueNumbers = config.switchNumbers;
          reply.m_AdmobBanner = config.admobBanner;
          reply.m_AdmobInterstitial = config.admobInterstitial;
          reply.m_AdmobRewarded = config.admobRewarded;
          reply.m_AdmobNative = config.admobNative;
          reply.m_UnityAds = config.unityAds;
          reply.m_AudienceNetworkInterstitial = config.audienceNetworkInterstitial;
          Reply(s, head->mMsgId, config.playerId, 0, reply);
        }
        break;
      }
      case static_cast<uint32_t>(MSG_ID::UPLOAD_PLAYER_STATUS): {
        C2G_UploadPlayerStatus r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_Lang", r.m_Lang}, {"m_VersionCode", r.m_VersionCode},
                       {"m_PlayerName", nettext::FromRequestField(r.m_PlayerName)},
                       {"m_Device", nettext::FromRequestField(r.m_Device)},
                       {"m_PkgSign", nettext::FromRequestField(r.m_PkgSign)}, {"m_Rate", r.m_Rate},
                       {"m_Coin", r.m_Coin}, {"m_CoinAcc", r.m_CoinAcc}, {"m_RoleAdCnt", r.m_RoleAdCnt},
                       {"m_StartBiggerCnt", r.m_StartBiggerCnt}, {"m_OpenChestCnt", r.m_OpenChestCnt},
                       {"m_DoubleCoinCnt", r.m_DoubleCoinCnt}, {"m_GameOverAdShowCnt", r.m_GameOverAdShowCnt},
                       {"m_AdmobShowCnt", r.m_AdmobShowCnt}, {"m_UnityAdsShowCnt", r.m_UnityAdsShowCnt},
                       {"m_AudienceNetworkShowCnt", r.m_AudienceNetworkShowCnt}, {"m_PlayCnt", r.m_PlayCnt},
                       {"m_WinCnt", r.m_WinCnt}, {"m_EnterGameCnt", r.m_EnterGameCnt}, {"m_RoleCnt", r.m_RoleCnt},
                       {"m_RoleIdList", r.m_RoleIdList}});
          Print(line);
        }
        break;
      }
      case static_cast<uint32_t>(KX_ADS_MSG_ID::GET_SERVER_ADDR): {
        C2A_GetServerAddr r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_Lang", r.m_Lang}, {"m_GameId", r.m_GameId},
                       {"m_VersionCode", r.m_VersionCode}});
          Print(line);
          A2C_GetServerAddr reply;
          Ip4Bytes(config.adServerIp, reply.m_IP);
          reply.m_Port = static_cast<uint16_t>(config.adServerPort >= 0 ? config.adServerPort : ports[Role::AdServer]);
          reply.m_IsThisConnect = config.adServerIsThisConnect;
          reply.m_Host = config.adServerHost;
          reply.m_IPv6 = config.adServerIpv6;
          Reply(s, head->mMsgId, head->mPlayerId, 0, reply);
        }
        break;
      }
      case static_cast<uint32_t>(KX_ADS_MSG_ID::GET_ADS): {
        C2A_GetAds r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_GameId", r.m_GameId}, {"m_InstanceId", r.m_InstanceId}});
          Print(line);
          A2C_GetAds reply;
          reply.m_InstanceId = config.adInstanceId;
          reply.m_Ads = config.ads;
          for (size_t i = 0; i < reply.m_Ads.size() && i < config.adFiles.size(); ++i) {
            // An ad's own URL wins over its file. Testing with count() keeps operator[] from
            // inserting a port 0 when no HTTP server is running. Only the reply's list is changed,
            // not the configuration.
            if (reply.m_Ads[i].m_Url.empty() && !config.adFiles[i].empty() && ports.count(Role::Files)) {
              reply.m_Ads[i].m_Url = "http://127.0.0.1:" + std::to_string(ports[Role::Files]) + "/" + config.adFiles[i];
            }
          }
          Reply(s, head->mMsgId, head->mPlayerId, 0, reply);
        }
        break;
      }
      case static_cast<uint32_t>(KX_ADS_MSG_ID::UPLOAD_ADS_STATUS): {
        C2A_UploadAdsStatus r;
        if ((decoded = Decode(msg, r))) {
          line.update({{"m_SpId", r.m_SpId}, {"m_GameId", r.m_GameId}, {"m_InstanceId", r.m_InstanceId},
                       {"m_AdId", r.m_AdId}, {"m_ShowCnt", r.m_ShowCnt}, {"m_ClickCnt", r.m_ClickCnt}});
          Print(line);
        }
        break;
      }
      default:
        Note("message id " + std::to_string(head->mMsgId) + " is not served");
        return;
    }
    // Reached by each known id, also after a successful decode; unknown ids have already returned
    // above.
    if (!decoded) {
      Note("message " + std::to_string(head->mMsgId) + " could not be decoded (" +
           std::to_string(msg.pBackDataSize()) + " body bytes)");
    }
  }
};

// `out` is kept as a reference, so the stream must outlive the service.
DevService::DevService(DevServiceOptions options, DevServiceConfig config, std::ostream& out)
    : m_Impl(std::make_unique<Impl>(options, std::move(config), out)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
DevService::~DevService() = default;

int DevService::Run() {
  Impl& s = *m_Impl;
  // The chain stops at the first port that can not be opened, and Run returns 1 without serving on
  // those already open. A negative httpPort skips the file server.
  const bool ok = s.Listen(Impl::Role::GameDir, s.options.gameDirPort) && s.Listen(Impl::Role::Gate, s.options.gatePort) &&
                  s.Listen(Impl::Role::AdDir, s.options.adDirPort) &&
                  s.Listen(Impl::Role::AdServer, s.options.adServerPort) &&
                  (s.options.httpPort < 0 || s.Listen(Impl::Role::Files, s.options.httpPort));
  if (!ok) return 1;
  s.signals.async_wait([&s](const asio::error_code& ec, int signal) {
    if (ec) return;
    s.out << "sumoroll-devservice: stopping on signal " << signal << std::endl;
    // Makes run() below return without waiting for open connections, so replies still queued at
    // that moment are not sent.
    s.io.stop();
  });
  s.io.run();
  return 0;
}
