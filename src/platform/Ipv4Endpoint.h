#pragma once
// An IPv4 address and port, as the socket calls want them.

#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

struct Ipv4Endpoint {
    std::uint32_t address = 0;  // host byte order
    std::uint16_t port = 0;

    // Dotted notation only ("192.168.1.20"); nothing for any other text or a
    // port above 65535.
    static std::optional<Ipv4Endpoint> Parse(const std::string& dotted, std::uint32_t port);
    static Ipv4Endpoint FromSockaddr(const sockaddr_in& address);
    // The endpoint a socket is bound to.
    static std::optional<Ipv4Endpoint> OfSocket(int fd);
    sockaddr_in ToSockaddr() const;

    friend bool operator==(const Ipv4Endpoint&, const Ipv4Endpoint&) = default;
};

}  // namespace qv
