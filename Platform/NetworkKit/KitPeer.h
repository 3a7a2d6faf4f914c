#pragma once
// The legacy networking kit's peer as this machine has it: it is never started, so it has no
// connections, no players and no port; it only knows its own unique id (random, made when the peer
// is made) and the device's address.
//
// Thread rules: main thread.
#include <cstdint>
#include <string>

// The kit's text of an address that is no address.
constexpr const char* kUnassignedSystemAddress = "UNASSIGNED_SYSTEM_ADDRESS";
constexpr uint16_t kUnassignedPort = 0xFFFF;

class KitPeer
{
public:
    KitPeer();

    bool IsActive() const { return false; }
    uint64_t GetGuid() const { return m_Guid; }
    // The decimal text of the id.
    std::string GetGuidText() const;
    // This peer's address as the other side sees it: unassigned while not connected.
    std::string GetExternalAddress() const { return kUnassignedSystemAddress; }
    uint16_t GetExternalPort() const { return kUnassignedPort; }
    // 0 while the peer is not active.
    uint16_t GetLocalPort() const { return 0; }

private:
    uint64_t m_Guid = 0;
};

// The device's own IPv4 address text: the first interface that is up and not the loopback one,
// else "127.0.0.1".
std::string GetLocalAddress();
