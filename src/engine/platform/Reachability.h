// Reachability: whether this machine looks connected to a network beyond itself.
//
// The probe asks the system for its interfaces (getifaddrs) and reports reachable when one
// that is up and not the loopback has an IPv4 address or an IPv6 address other than a
// link-local one (every IPv6 interface has one of those, connected or not).
#pragma once

struct ifaddrs;

namespace engine {

/// True when the list holds an interface as described above. `list` may be null.
bool HasUsableInterface(const ifaddrs* list);

/// Runs the probe now; false (logged) when the interfaces can not be listed, and always false in
/// the browser build, which plays offline.
bool ProbeNetworkReachable();

}  // namespace engine
