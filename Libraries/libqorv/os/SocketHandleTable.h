#pragma once
// Sockets behind small integer handles for the internal calls. Numbers start at 1 and are
// never reused. Each entry is reference-counted: a socket acquired by one thread stays open
// until that thread releases it, even when another thread releases the table's reference.
#include <cstdint>

namespace qorv::os
{
class Socket;

class SocketHandleTable
{
public:
    // Takes ownership of a socket made with new; answers its handle (reference count 1).
    static int32_t Add(Socket* socket);
    // The socket with one more reference, or null for an unknown handle.
    static Socket* Acquire(int32_t handle);
    // Drops one reference; the last one closes and frees the socket.
    static void Release(int32_t handle);
};
} // namespace qorv::os
