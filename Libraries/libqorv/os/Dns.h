#pragma once
// Host-name resolution for the base class library's Dns class, on getaddrinfo, getnameinfo
// and the list of network interfaces.
#include <cstdint>
#include <string>
#include <vector>

namespace qorv::os
{
class Dns
{
public:
    // The local host (an empty name or this machine's own name) answers the IPv4 addresses
    // of its interfaces that are up, without loopback addresses when another interface is up,
    // and no canonical name. Other names answer the IPv4 and IPv6 address texts that
    // getaddrinfo gives and the canonical name of the first. 0 on success, 1 on failure.
    static int32_t GetHostByName(const std::string& name, std::string* canonicalName,
                                 std::vector<std::string>* aliases, std::vector<std::string>* addresses);
    // Reverse lookup of an IPv4 or IPv6 address text, then forward resolution of the name.
    static int32_t GetHostByAddress(const std::string& address, std::string* canonicalName,
                                    std::vector<std::string>* aliases, std::vector<std::string>* addresses);
};
} // namespace qorv::os
