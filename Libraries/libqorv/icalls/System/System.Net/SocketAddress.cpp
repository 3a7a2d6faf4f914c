// System.Net.SocketAddress: reading its bytes for the OS layer and building one from an endpoint.
#include "Libraries/libqorv/icalls/System/System.Net/SocketAddress.h"
#include <cstring>
#include <sys/un.h>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/ErrorCodes.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/Object.h"

namespace qorv::icalls::System::System::Net::SocketAddress
{

namespace
{

constexpr int32_t kLibraryFamilies[] = {0, 1, 2, 6, 11, 12, 16, 23, 26};
constexpr int32_t kLastOSFamily = 8;
constexpr int32_t kHighestFamily = 28;
constexpr size_t kPathArea = 255;

[[noreturn]] void RaiseSystemException()
{
    vm::Exception::Raise(vm::Exception::GetSystemException());
}

QorvArray*& Buffer(QorvObject* socketAddress)
{
    // The class's first field.
    return *reinterpret_cast<QorvArray**>(socketAddress + 1);
}

QorvClass* SocketAddressClass()
{
    for (const char* name : {"System", "System.dll"})
        if (const QorvAssembly* assembly = vm::Assembly::GetLoadedAssembly(name))
            if (QorvClass* klass =
                    vm::Image::ClassFromName(vm::Assembly::GetImage(assembly), "System.Net", "SocketAddress"))
            {
                vm::Class::Init(klass);
                return klass;
            }
    return nullptr;
}

} // namespace

int32_t FamilyToOS(int32_t family)
{
    for (int32_t os = 0; os <= kLastOSFamily; ++os)
        if (kLibraryFamilies[os] == family)
            return os;
    return -1;
}

int32_t FamilyFromOS(int32_t family)
{
    return family >= 0 && family <= kLastOSFamily ? kLibraryFamilies[family] : -1;
}

int32_t Read(QorvObject* socketAddress, bool checkFamilyFirst, Address* address)
{
    if (socketAddress == nullptr)
        RaiseArgumentNull("sa");
    QorvArray* buffer = Buffer(socketAddress);
    const int64_t length = buffer != nullptr ? static_cast<int64_t>(vm::Array::GetLength(buffer)) : 0;
    if (length <= 1)
        RaiseSystemException();
    const uint8_t* bytes = static_cast<const uint8_t*>(vm::Array::GetFirstElementAddress(buffer));
    const int32_t family = bytes[0] | (bytes[1] << 8);
    if (checkFamilyFirst && family > kHighestFamily)
        return os::WSAEAFNOSUPPORT;
    address->family = family > kHighestFamily ? -1 : FamilyToOS(family);
    switch (address->family)
    {
    case os::kAddressFamilyUnix:
    {
        const size_t pathBytes = static_cast<size_t>(length - 2);
        if (pathBytes > kPathArea - 1)
            RaiseSystemException();
        char area[kPathArea] = {};
        memcpy(area, bytes + 2, pathBytes);
        address->path.assign(area, strnlen(area, kPathArea));
        // The path and its terminating 0 must fit the platform's sun_path; never cut.
        if (address->path.size() >= sizeof(sockaddr_un::sun_path))
            return os::WSAEINVAL;
        return 0;
    }
    case os::kAddressFamilyInterNetworkV6:
        if (length <= 27)
            RaiseSystemException();
        address->port = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
        memcpy(address->ipv6Address, bytes + 8, 16);
        address->scopeId = static_cast<uint32_t>(bytes[24]) | (static_cast<uint32_t>(bytes[25]) << 8) |
                           (static_cast<uint32_t>(bytes[26]) << 16) |
                           (static_cast<uint32_t>(bytes[27]) << 24);
        return 0;
    case os::kAddressFamilyInterNetwork:
        if (length <= 7)
            RaiseSystemException();
        address->port = static_cast<uint16_t>((bytes[2] << 8) | bytes[3]);
        address->ipv4Address = (static_cast<uint32_t>(bytes[4]) << 24) |
                               (static_cast<uint32_t>(bytes[5]) << 16) |
                               (static_cast<uint32_t>(bytes[6]) << 8) | static_cast<uint32_t>(bytes[7]);
        return 0;
    default:
        return os::WSAEAFNOSUPPORT;
    }
}

QorvObject* FromEndpoint(const os::SocketEndpoint& endpoint)
{
    int32_t size = 0;
    switch (endpoint.family)
    {
    case os::kAddressFamilyUnix:
        size = static_cast<int32_t>(endpoint.path.size()) + 3;
        break;
    case os::kAddressFamilyInterNetworkV6:
        size = 28;
        break;
    case os::kAddressFamilyInterNetwork:
        size = 8;
        break;
    default:
        return nullptr;
    }
    QorvClass* klass = SocketAddressClass();
    if (klass == nullptr)
        return nullptr;
    QorvArray* buffer = vm::Array::NewFromElementClass(qorv_defaults.byteClass, size);
    auto* bytes = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(buffer));
    const int32_t family = FamilyFromOS(endpoint.family);
    bytes[0] = static_cast<uint8_t>(family & 0xff);
    bytes[1] = static_cast<uint8_t>((family >> 8) & 0xff);
    switch (endpoint.family)
    {
    case os::kAddressFamilyUnix:
        memcpy(bytes + 2, endpoint.path.data(), endpoint.path.size());
        break;
    case os::kAddressFamilyInterNetworkV6:
        bytes[2] = static_cast<uint8_t>(endpoint.port >> 8);
        bytes[3] = static_cast<uint8_t>(endpoint.port & 0xff);
        memcpy(bytes + 8, endpoint.ipv6Address, 16);
        for (int i = 0; i < 4; ++i)
            bytes[24 + i] = static_cast<uint8_t>((endpoint.scopeId >> (8 * i)) & 0xff);
        break;
    default:
        bytes[2] = static_cast<uint8_t>(endpoint.port >> 8);
        bytes[3] = static_cast<uint8_t>(endpoint.port & 0xff);
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>((endpoint.ipv4Address >> (24 - 8 * i)) & 0xff);
        break;
    }
    QorvObject* socketAddress = vm::Object::New(klass);
    Buffer(socketAddress) = buffer;
    return socketAddress;
}

} // namespace qorv::icalls::System::System::Net::SocketAddress
