/*
 * Checks addresses as text and starts programs as child processes. Launch does not inspect its
 * arguments, so a caller has to run CheckUrl first. CheckUrl goes over the bytes, then the scheme,
 * then the authority of a web address, and stops at the first failure. Outside the browser build,
 * Launch records each child's pid in m_Children and Reap removes the finished ones without
 * waiting, so neither blocks until the opened program ends.
 */
#include "engine/platform/UrlLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// strchr also finds the terminating zero of its string, so '\0' has to be excluded by hand.
bool IsSubDelim(char c) { return std::strchr("!$&'()*+,;=", c) != nullptr && c != '\0'; }
// Every character a URL may hold unescaped.
bool IsUrlChar(char c) { return IsUnreserved(c) || IsSubDelim(c) || std::strchr(":/?#[]@%", c) != nullptr; }

UrlVerdict Reject(std::string reason) { return {UrlKind::Rejected, std::move(reason)}; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Checks "host[:port]" (after any "user@"): a name, an IPv4 address or a bracketed IPv6 one.
bool ValidAuthority(std::string_view authority, std::string& why) {
  // The last '@' ends the user part, so "a@b@host" is checked with "host" as its host.
  size_t at = authority.rfind('@');
  std::string_view hostport = at == std::string_view::npos ? authority : authority.substr(at + 1);
  if (at != std::string_view::npos && authority.substr(0, at).find_first_of("[]") != std::string_view::npos) {
    why = "bad user part";
    return false;
  }
  std::string_view host;
  std::string_view port;
  if (!hostport.empty() && hostport[0] == '[') {
    size_t close = hostport.find(']');
    // A `close` of 1 means "[]", brackets with nothing between them.
    if (close == std::string_view::npos || close == 1) {
      why = "bad IPv6 host";
      return false;
    }
    host = hostport.substr(1, close - 1);
    for (char c : host) {
      // The dot admits an IPv6 address whose tail is written in IPv4 form.
      if (!IsHex(c) && c != ':' && c != '.') {
        why = "bad IPv6 host";
        return false;
      }
    }
    std::string_view rest = hostport.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') {
        why = "text after the IPv6 host";
        return false;
      }
      port = rest.substr(1);
    }
  } else {
    // Without a colon the host takes the whole text and the port stays empty; "host:" also has an
    // empty port, which is accepted. A second colon lands in the port and fails the digit test.
    size_t colon = hostport.find(':');
    host = hostport.substr(0, colon);
    if (colon != std::string_view::npos) port = hostport.substr(colon + 1);
    if (host.empty()) {
      why = "no host";
      return false;
    }
    for (char c : host) {
      if (!IsUnreserved(c) && c != '%') {
        why = "bad host name";
        return false;
      }
    }
  }
  // This test and the digit loop must come before std::stoi, which throws on text that is not a
  // number or does not fit an int. Five digits reach 99999 at most, so "65536" gets through both
  // and is refused by the range test.
  if (port.size() > 5) {
    why = "bad port";
    return false;
  }
  for (char c : port) {
    if (!IsDigit(c)) {
      why = "bad port";
      return false;
    }
  }
  if (!port.empty() && std::stoi(std::string(port)) > 65535) {
    why = "bad port";
    return false;
  }
  return true;
}

}  // namespace

UrlVerdict CheckUrl(std::string_view url) {
  if (url.empty()) return Reject("empty address");
  if (url.size() > kMaxUrlBytes) return Reject("address longer than " + std::to_string(kMaxUrlBytes) + " bytes");
  for (size_t i = 0; i < url.size(); ++i) {
    char c = url[i];
    unsigned char u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return Reject("space, control or non-ASCII byte at " + std::to_string(i));
    // The range test has already passed, so the character quoted in the message is printable.
    if (!IsUrlChar(c)) return Reject(std::string("character '") + c + "' is not allowed in an address");
    // The size is compared first, so an address ending in "%4" is refused without reading past its
    // end.
    if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2]))) {
      return Reject("bad percent escape at " + std::to_string(i));
    }
  }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !IsAlpha(url[0])) return Reject("no scheme");
  // The first character is already known to be a letter; the rest may also hold digits, '+', '-'
  // and '.'.
  for (char c : url.substr(0, colon)) {
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return Reject("no scheme");
  }
  std::string scheme = Lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "market") {
    if (rest.empty()) return Reject("empty market address");
    return {UrlKind::Market, {}};
  }
  if (scheme != "http" && scheme != "https") return Reject("scheme \"" + scheme + "\" is not opened");
  if (rest.substr(0, 2) != "//") return Reject("no host");
  rest = rest.substr(2);
  // The authority ends at the first '/', '?' or '#': "host:80?x" gives "host:80". With none of
  // them it is all that remains.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::string why;
  if (!ValidAuthority(authority, why)) return Reject(why);
  return {UrlKind::Web, {}};
}

// A child still running is left to itself, since Reap does not wait.
SpawnLauncher::~SpawnLauncher() { Reap(); }

#ifdef __EMSCRIPTEN__

// The browser has no programs to start: the address (the last argument, already checked by
// CheckUrl) opens in a new tab, cut off from this page.
bool SpawnLauncher::Launch(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  // With "noopener" the browser returns no window even when the tab opened: nothing to check.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, argv.back().c_str());
  return true;
}

void SpawnLauncher::Reap() {}

#else

bool SpawnLauncher::Launch(const std::vector<std::string>& argv) {
  // Clearing finished children first keeps the list short even when nobody else calls Reap.
  Reap();
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The array borrows the strings of `argv`, which outlive the call. posix_spawnp takes char* but
  // does not change the text, so the cast does no harm; the null entry added after the loop marks
  // the array's end.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input becomes /dev/null, so it can not take terminal input from the game.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(rc). Zero means
  // the process was created, not that the opener succeeded.
  if (rc != 0) {
    Debug::LogError("Application", "Can not start " + argv[0] + ": " + std::strerror(rc));
    return false;
  }
  m_Children.push_back(pid);
  return true;
}

void SpawnLauncher::Reap() {
  for (size_t i = 0; i < m_Children.size();) {
    int status = 0;
    pid_t r = ::waitpid(m_Children[i], &status, WNOHANG);
    // Zero means still running. A pid (finished) or -1 (nothing to wait for) both drop the entry.
    if (r == 0) {
      ++i;
      continue;
    }
    // The last entry fills the gap and `i` stays, so the moved pid is tested next: with 10, 11, 12
    // and 10 finished, the list becomes 12, 11 and 12 is looked at now.
    m_Children[i] = m_Children.back();
    m_Children.pop_back();
  }
}

#endif

}  // namespace engine
