/*
 * Judges reachability from the local interface list alone; nothing is sent, so a true answer does
 * not prove that a remote server replies. ProbeNetworkReachable fetches and frees the list, while
 * HasUsableInterface only reads it and can be run on a hand-built one.
 */
#include "engine/platform/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {

bool HasUsableInterface(const ifaddrs* list) {
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // getifaddrs may list an interface with a null address, so this test must come before
    // sa_family is read.
    if (!i->ifa_addr) continue;
    if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family == AF_INET) return true;
    if (i->ifa_addr->sa_family == AF_INET6) {
      const auto* a6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
      if (!IN6_IS_ADDR_LINKLOCAL(&a6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&a6->sin6_addr)) return true;
    }
  }
  return false;
}

bool ProbeNetworkReachable() {
#ifdef __EMSCRIPTEN__
  // The browser build has no sockets of its own nor an HTTP client: it always plays offline.
  static const bool logged = [] {
    // Runs as the initialiser of a static, so repeated probes log this once.
    Debug::Log("Application", "The browser build plays offline: the game service and HTTP are off");
    return true;
  }();
  (void)logged;
  return false;
#else
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    Debug::LogError("Application", std::string("Can not list the network interfaces: ") + std::strerror(errno));
    return false;
  }
  // The list has to be examined before freeifaddrs releases it.
  bool reachable = HasUsableInterface(list);
  ::freeifaddrs(list);
  return reachable;
#endif
}

}  // namespace engine
