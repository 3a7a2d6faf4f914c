/*
 * Answers host-name queries in two directions, both ending in the shared Resolve helper. A forward
 * query first decides whether the name means this machine, in which case the interface list takes
 * precedence over the resolver's answer. A reverse query turns the address text into a socket
 * address, asks for its name and resolves that name forward. The public methods clear their output
 * containers before doing anything else, because Resolve appends addresses; aliases are cleared
 * and stay empty.
 */
#include "Libraries/libqorv/os/Dns.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qorv::os
{
namespace
{
constexpr size_t kHostNameBytes = 256;
constexpr size_t kReverseNameBytes = 1024;

// The IPv4 addresses of the interfaces that are up; loopback addresses only when no other
// interface is up.
std::vector<std::string> LocalAddresses()
{
    std::vector<std::string> result;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return result;
    // The first pass must finish before any address is filtered: a loopback interface may come
    // ahead of the others in the list, and it is dropped only if another interface is up.
    bool otherInterfaceUp = false;
    for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next)
        if ((i->ifa_flags & IFF_UP) && !(i->ifa_flags & IFF_LOOPBACK))
            otherInterfaceUp = true;
    for (ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next)
    {
        // An interface without an assigned address has a null ifa_addr, so the null test must
        // precede the family test.
        if (!(i->ifa_flags & IFF_UP) || i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET)
            continue;
        const in_addr& address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        bool isLoopback = (ntohl(address.s_addr) >> 24) == 127;
        if (isLoopback && otherInterfaceUp)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr)
            result.emplace_back(text);
    }
    freeifaddrs(interfaces);
    return result;
}

int32_t Resolve(const std::string& name, bool local, std::string* canonicalName,
                std::vector<std::string>* addresses)
{
    addrinfo* results = nullptr;
    if (!name.empty())
    {
        addrinfo hints{};
        hints.ai_flags = AI_CANONNAME | AI_ADDRCONFIG;
        hints.ai_family = AF_UNSPEC;
        // Fixing one socket type keeps getaddrinfo from returning the same address once for each
        // type.
        hints.ai_socktype = SOCK_STREAM;
        int rc = getaddrinfo(name.c_str(), nullptr, &hints, &results);
        // A machine whose only addresses are loopback ones has no "configured" family, yet
        // names such as "localhost" still resolve.
        if (rc == EAI_NONAME || rc == EAI_ADDRFAMILY)
        {
            hints.ai_flags = AI_CANONNAME;
            rc = getaddrinfo(name.c_str(), nullptr, &hints, &results);
        }
        if (rc != 0)
            return 1;
    }

    // For the local host the interface addresses replace what the resolver gave. With no interface
    // address, control falls through to the resolver's list, which is null for an empty name.
    if (local)
    {
        std::vector<std::string> localAddresses = LocalAddresses();
        if (!localAddresses.empty())
        {
            if (results != nullptr)
                freeaddrinfo(results);
            canonicalName->clear();
            *addresses = std::move(localAddresses);
            return 0;
        }
    }

    bool first = true;
    for (addrinfo* r = results; r != nullptr; r = r->ai_next)
    {
        const void* address;
        if (r->ai_family == AF_INET)
            address = &reinterpret_cast<const sockaddr_in*>(r->ai_addr)->sin_addr;
        else if (r->ai_family == AF_INET6)
            address = &reinterpret_cast<const sockaddr_in6*>(r->ai_addr)->sin6_addr;
        else
            continue;
        char text[INET6_ADDRSTRLEN];
        addresses->emplace_back(inet_ntop(r->ai_family, address, text, sizeof(text)) != nullptr ? text : "");
        // getaddrinfo puts the canonical name on its first entry, so later entries must not
        // overwrite it with an empty string.
        if (first)
        {
            *canonicalName = r->ai_canonname != nullptr ? r->ai_canonname : "";
            first = false;
        }
    }
    if (results != nullptr)
        freeaddrinfo(results);
    return 0;
}
} // namespace

int32_t Dns::GetHostByName(const std::string& name, std::string* canonicalName,
                           std::vector<std::string>* aliases, std::vector<std::string>* addresses)
{
    canonicalName->clear();
    aliases->clear();
    addresses->clear();
    // The zeroed buffer and the size less one keep the name terminated even if gethostname
    // truncates it.
    char hostName[kHostNameBytes] = {};
    bool local = name.empty();
    if (!local && gethostname(hostName, sizeof(hostName) - 1) == 0)
        local = name == hostName;
    return Resolve(name, local, canonicalName, addresses);
}

int32_t Dns::GetHostByAddress(const std::string& address, std::string* canonicalName,
                              std::vector<std::string>* aliases, std::vector<std::string>* addresses)
{
    canonicalName->clear();
    aliases->clear();
    addresses->clear();
    sockaddr_storage storage{};
    socklen_t length;
    sockaddr_in* in = reinterpret_cast<sockaddr_in*>(&storage);
    sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &in->sin_addr) == 1)
    {
        in->sin_family = AF_INET;
        length = sizeof(sockaddr_in);
    }
    else if (inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) == 1)
    {
        in6->sin6_family = AF_INET6;
        length = sizeof(sockaddr_in6);
    }
    else
        return 1;

    char name[kReverseNameBytes];
    // With flags 0, an address that has no name yields its numeric text instead of an error, and
    // Resolve then parses that text.
    if (getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, name, sizeof(name), nullptr, 0, 0) != 0)
        return 1;
    // Passing false for local keeps the resolver's answer and canonical name even when the address
    // belongs to this machine.
    return Resolve(name, false, canonicalName, addresses);
}
} // namespace qorv::os
