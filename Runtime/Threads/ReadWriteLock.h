#pragma once
// ReadWriteLock: a lock for tables that are read often, from several threads, and changed
// rarely (the file system's mounted handlers, registries of loaded data). Any number of readers
// hold it together; a writer holds it alone. Writers come first: once a writer has announced
// itself, readers that arrive wait until it is done, and are then admitted together before any
// further writer.
//
//   ReadWriteLock::AutoReadLock read(m_Lock);    // or AutoWriteLock
//
// Not recursive: a thread that holds the lock in either mode must not ask for it again (a second
// read request waits whenever a writer announced itself in between; a write request by a holder
// always waits). It must be unlocked when it is destroyed.
//
// All bookkeeping lives in one 32-bit atomic word, so uncontended locking and unlocking is one
// compare-and-swap each and no system call; threads that must wait sleep on one of two
// semaphores. At most 1023 readers may hold the lock and 1023 wait at one time, and at most 511
// writers may hold or wait for it.
#include <atomic>
#include <cstdint>
#include "Runtime/Threads/Semaphore.h"

class ReadWriteLock
{
public:
    ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    // Locking has acquire and unlocking release semantics for the memory the lock guards.
    void ReadLock();
    void ReadUnlock();
    void WriteLock();
    void WriteUnlock();

    // Counts decoded from the state word at the moment of the call, for diagnostics.
    int HoldingReaders() const;
    int WaitingReaders() const;
    // The writer that holds the lock and those that wait for it.
    int Writers() const;

    class AutoReadLock
    {
    public:
        explicit AutoReadLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.ReadLock(); }
        ~AutoReadLock() { m_Lock.ReadUnlock(); }
        AutoReadLock(const AutoReadLock&) = delete;
        AutoReadLock& operator=(const AutoReadLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

    class AutoWriteLock
    {
    public:
        explicit AutoWriteLock(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
        ~AutoWriteLock() { m_Lock.WriteUnlock(); }
        AutoWriteLock(const AutoWriteLock&) = delete;
        AutoWriteLock& operator=(const AutoWriteLock&) = delete;

    private:
        ReadWriteLock& m_Lock;
    };

private:
    // Bits 0-10: readers that hold the lock; bits 11-21: readers that wait; bits 22-31: writers
    // (the holder and those that wait). 0 when unlocked.
    std::atomic<int32_t> m_State{0};
    Semaphore m_ReaderSemaphore; // waiting readers sleep here
    Semaphore m_WriterSemaphore; // waiting writers sleep here
};
