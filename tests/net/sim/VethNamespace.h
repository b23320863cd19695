#pragma once
// Runs a test body in a network namespace of its own, with a veth pair whose
// two ends are the only adapters besides its loopback. The namespace belongs
// to one thread (nothing outside it is touched) and goes away when the body
// has ended. Needs the right to create namespaces and iproute2's "ip".

#include <functional>
#include <string>

namespace qv::sim {

inline constexpr const char* kVethA = "qvveth0";
inline constexpr const char* kVethB = "qvveth1";

// Runs body(kVethA, kVethB) on the namespace's thread. Answers why it could
// not run (empty when it ran).
std::string RunInVethNamespace(
    const std::function<void(const std::string&, const std::string&)>& body);

}  // namespace qv::sim
