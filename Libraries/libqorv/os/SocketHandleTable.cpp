/*
 * Keeps sockets in a map from handle number to a counted entry, with one mutex guarding the map.
 * Add stores a socket with a count of 1 for the table itself, Acquire adds one per user and
 * Release takes it back. Remove marks the entry so that Acquire stops finding it, then drops the
 * table's count. Whichever of Release and Remove brings the count to 0 erases the entry under the
 * lock and frees the socket after leaving it.
 */
#include "Libraries/libqorv/os/SocketHandleTable.h"
#include <atomic>
#include <map>
#include "Libraries/libqorv/os/FastMutex.h"
#include "Libraries/libqorv/os/Socket.h"

namespace qorv::os
{
namespace
{
struct Entry
{
    Socket* socket;
    int32_t references;
    // Set by Remove while users may still hold references; the entry then stays in the map so that
    // their Release calls can find it.
    bool removed;
};

// Frees a socket whose last reference went; outside the table's lock, since closing may block
// (lingering sockets).
void Free(Socket* last)
{
    if (last->GetDescriptor() != -1)
        last->Close();
    delete last;
}

FastMutex& TableMutex()
{
    static FastMutex* mutex = new FastMutex();
    return *mutex;
}

// Kept for the process: sockets may be released while static destructors run.
std::map<int32_t, Entry>& Table()
{
    static std::map<int32_t, Entry>* table = new std::map<int32_t, Entry>();
    return *table;
}

std::atomic<int32_t> g_LastHandle{0};
} // namespace

int32_t SocketHandleTable::Add(Socket* socket)
{
    if (socket == nullptr)
        return 0;
    // The first socket gets handle 1, which leaves 0 free to mean failure.
    int32_t handle = g_LastHandle.fetch_add(1) + 1;
    FastMutex::AutoLock lock(TableMutex());
    Table()[handle] = Entry{socket, 1, false};
    return handle;
}

Socket* SocketHandleTable::Acquire(int32_t handle)
{
    FastMutex::AutoLock lock(TableMutex());
    auto found = Table().find(handle);
    if (found == Table().end() || found->second.removed)
        return nullptr;
    ++found->second.references;
    return found->second.socket;
}

void SocketHandleTable::Release(int32_t handle)
{
    Socket* last = nullptr;
    {
        FastMutex::AutoLock lock(TableMutex());
        auto found = Table().find(handle);
        if (found == Table().end())
            return;
        if (--found->second.references > 0)
            return;
        last = found->second.socket;
        Table().erase(found);
    }
    Free(last);
}

bool SocketHandleTable::Remove(int32_t handle)
{
    Socket* last = nullptr;
    {
        FastMutex::AutoLock lock(TableMutex());
        auto found = Table().find(handle);
        if (found == Table().end() || found->second.removed)
            return false;
        found->second.removed = true;
        if (--found->second.references > 0)
            return true;
        last = found->second.socket;
        Table().erase(found);
    }
    Free(last);
    return true;
}
} // namespace qorv::os
