#pragma once
// Sockets behind small integer handles for the internal calls. Numbers start at 1 and are
// never reused. Each entry is reference-counted: a socket acquired by one thread stays open
// until that thread releases it, even when another thread releases the table's reference.
//
// Thread rules: every entry (its socket, references and removed mark) is read and changed only
// under the table's mutex; the table's own reference is dropped once, by the one Remove that
// marks the entry, so repeated or concurrent closes never drop a reference a user still holds.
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
    // Closing a handle: later Acquire calls answer null and the table's own reference is
    // dropped. False, with nothing changed, for an unknown or already removed handle.
    static bool Remove(int32_t handle);
};
} // namespace qorv::os
