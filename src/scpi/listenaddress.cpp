/*
 * Reads and prints the address the server listens on. parseListenAddress tells bracketed IPv6, a
 * bare port and HOST:PORT apart, and keeps ListenAddress's default host and port for any part left
 * out. It checks the host with inet_pton and the port with from_chars, and puts the reason into
 * *error on failure. text writes the bracketed form back, and loopback tests the numeric host.
 */
#include "listenaddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>

namespace tq::scpi {

std::string ListenAddress::text() const
{
    // IPv6 gets brackets so that the port's colon can be told apart from the address's.
    return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ListenAddress::loopback() const
{
    if (ipv6) {
        in6_addr address{};
        return inet_pton(AF_INET6, host.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string *error)
{
    ListenAddress address;
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        // After ']' only the end or ':' may follow; "[::1]" alone keeps the default port.
        if (close == std::string_view::npos ||
            (close + 1 < text.size() && text[close + 1] != ':')) {
            *error = "write an IPv6 address as [ADDRESS]:PORT (not '" + std::string(text) + "')";
            return std::nullopt;
        }
        host = text.substr(1, close - 1);
        // close + 2 skips "]:"; "[::1]:" leaves the port empty, so it stays the default.
        port = close + 1 < text.size() ? text.substr(close + 2) : std::string_view();
        address.ipv6 = true;
    } else if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
        port = text; // a port alone
    } else {
        const std::size_t colon = text.rfind(':');
        // More than one colon without brackets is refused, since the port could not be told from
        // an IPv6 address.
        if (colon != std::string_view::npos && text.find(':') != colon) {
            *error = "write an IPv6 address in brackets: [ADDRESS]:PORT (not '" +
                     std::string(text) + "')";
            return std::nullopt;
        }
        // ":5025" leaves the host empty and so the default.
        host = text.substr(0, colon);
        port = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
    }
    if (!host.empty()) {
        address.host = host == "localhost" ? std::string("127.0.0.1") : std::string(host);
    }
    // Room for the larger address family; the bytes are not kept, only validity counts, so names
    // other than "localhost" fail.
    unsigned char bytes[sizeof(in6_addr)];
    if (inet_pton(address.ipv6 ? AF_INET6 : AF_INET, address.host.c_str(), bytes) != 1) {
        *error = "'" + address.host + "' is not a numeric " + (address.ipv6 ? "IPv6" : "IPv4") +
                 " address";
        return std::nullopt;
    }
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, code] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars refuses a sign or leading blank, the end check refuses trailing text such as
        // "80x", and the bound keeps the value within 16 bits.
        if (code != std::errc() || end != port.data() + port.size() || value > 65535) {
            *error = "the port must be a number from 0 to 65535 (not '" + std::string(port) + "')";
            return std::nullopt;
        }
        address.port = static_cast<std::uint16_t>(value);
    }
    return address;
}

} // namespace tq::scpi
