#pragma once
// System.Net.SocketAddress of "System.dll" and OS-layer endpoints: bytes 0-1 hold the address
// family (the library's value, low byte first), then by family: IPv4 port (high byte first) and
// address (network order) in 8 bytes; IPv6 port, flow information, 16 address bytes and scope
// identifier (low byte first) in 28 bytes; a Unix path and its 0 byte from byte 2.
//
// Thread rules: any thread registered with the collector may call these.
#include <cstdint>
#include <string>
#include "Libraries/libqorv/os/Socket.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"

namespace qorv::icalls::System::System::Net::SocketAddress
{

// The library's address family as the OS layer numbers it; -1 when the layer has none.
int32_t FamilyToOS(int32_t family);
// The reverse map; -1 above the layer's last family.
int32_t FamilyFromOS(int32_t family);

// An address read from a SocketAddress's bytes, ready for the OS layer.
struct Address
{
    int32_t family = -1; // OS-layer family
    uint16_t port = 0;
    uint32_t ipv4Address = 0; // host order
    uint8_t ipv6Address[16] = {};
    uint32_t scopeId = 0;
    std::string path;
};

// Reads a SocketAddress object. A buffer too short for its family raises System.SystemException;
// a family the OS layer cannot use answers WSAEAFNOSUPPORT, and a Unix path without room for its
// terminating 0 in sun_path WSAEINVAL; 0 when `address` holds it. `checkFamilyFirst` refuses a
// family value above 28 before the mapping.
int32_t Read(QorvObject* socketAddress, bool checkFamilyFirst, Address* address);

// A new, unconstructed SocketAddress holding the endpoint, or null for an endpoint of no family
// the library can hold.
QorvObject* FromEndpoint(const os::SocketEndpoint& endpoint);

} // namespace qorv::icalls::System::System::Net::SocketAddress
