/*
 * Converts between endpoints in host byte order and the network byte order that inet_pton and the
 * socket structures use, so callers need no byte swapping of their own.
 */
#include "platform/Ipv4Endpoint.h"

#include <arpa/inet.h>
#include <sys/socket.h>

namespace qv {

std::optional<Ipv4Endpoint> Ipv4Endpoint::Parse(const std::string& dotted, std::uint32_t port) {
    in_addr a{};
    // The port is checked before it is narrowed to 16 bits, where 65536 would become 0.
    if (port > 0xFFFF || ::inet_pton(AF_INET, dotted.c_str(), &a) != 1) return std::nullopt;
    return Ipv4Endpoint{ntohl(a.s_addr), static_cast<std::uint16_t>(port)};
}

Ipv4Endpoint Ipv4Endpoint::FromSockaddr(const sockaddr_in& address) {
    return Ipv4Endpoint{ntohl(address.sin_addr.s_addr), ntohs(address.sin_port)};
}

std::optional<Ipv4Endpoint> Ipv4Endpoint::OfSocket(int fd) {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return std::nullopt;
    return FromSockaddr(a);
}

sockaddr_in Ipv4Endpoint::ToSockaddr() const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

}  // namespace qv
