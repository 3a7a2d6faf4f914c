// The never-started kit peer (KitPeer.h).
#include "Platform/NetworkKit/KitPeer.h"
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/random.h>
#include <cerrno>

KitPeer::KitPeer()
{
    // A peer without a random id still works; its id is then 0.
    uint64_t guid = 0;
    ssize_t got = 0;
    do
        got = getrandom(&guid, sizeof guid, 0);
    while (got < 0 && errno == EINTR);
    m_Guid = got == ssize_t(sizeof guid) ? guid : 0;
}

std::string KitPeer::GetGuidText() const
{
    return std::to_string(m_Guid);
}

std::string GetLocalAddress()
{
    ifaddrs* interfaces = nullptr;
    std::string address = "127.0.0.1";
    if (getifaddrs(&interfaces) != 0)
        return address;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr)
        {
            address = text;
            break;
        }
    }
    freeifaddrs(interfaces);
    return address;
}
