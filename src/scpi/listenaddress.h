#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tq::scpi {

// Where the server listens: a numeric IPv4 or IPv6 address and a port.
struct ListenAddress {
    std::string host = "127.0.0.1"; // numeric, IPv6 without brackets
    std::uint16_t port = 5025;      // 0: any free port
    bool ipv6 = false;

    // "127.0.0.1:5025", "[::1]:5025".
    std::string text() const;
    // Whether only this machine can reach it (127.0.0.0/8 or ::1).
    bool loopback() const;
};

// The SCPI port instruments use.
inline constexpr std::uint16_t kDefaultScpiPort = 5025;

// Reads "HOST:PORT", "[IPV6]:PORT", "HOST", "PORT" or ":PORT" (the default host or port for the
// part left out); "localhost" stands for 127.0.0.1. Nullopt with the reason in *error otherwise.
std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string *error);

} // namespace tq::scpi
