#pragma once
// The per-host back-off records of the game's HTTP layer (Skarrow.HostBackoff, Http.decl): per
// host name (compared exactly), the UTC time until which it is blocked and the current delay.
// Times are base-library date ticks (100 ns since 0001-01-01 UTC); "now" is UtcNowNanoseconds, so
// a test's clock override moves it.
//
// Invariant: every read and every read-modify-write of a host's record happens under the table's
// one mutex, so two failures registered at once both double the delay (none is lost).
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class HostBackoffTable
{
public:
    // The process's table (entries are never removed).
    static HostBackoffTable& Shared();

    double RemainingSeconds(const std::string& host) const;
    void RegisterFailure(const std::string& host, double minimum, double maximum);
    void BlockUntil(const std::string& host, int64_t utcTicks);
    void RegisterSuccess(const std::string& host);
    double DelaySeconds(const std::string& host) const;
    // Forgets every host (tests).
    void Clear();

    static int64_t NowTicks();

    // Test hook: runs inside RegisterFailure, under the lock, after the old delay was read.
    using FailureHook = void (*)(const std::string& host);
    void SetFailureHook(FailureHook hook) { m_FailureHook = hook; }

private:
    struct Entry
    {
        int64_t blockedUntil = 0;
        double delay = 0;
    };
    mutable std::mutex m_Mutex;
    std::map<std::string, Entry> m_Entries;
    FailureHook m_FailureHook = nullptr;
};
