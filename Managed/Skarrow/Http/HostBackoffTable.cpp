// The per-host back-off records (HostBackoffTable.h).
#include "Managed/Skarrow/Http/HostBackoffTable.h"
#include <algorithm>
#include "Runtime/Utilities/UtcClock.h"

namespace
{
// Keeps a delay and a blocked-until tick for each host and answers how many seconds of waiting are
// left. Failures lengthen the delay, a success zeroes both values, and a given date can replace
// both. The per-host methods each lock the table's mutex, which is not recursive, so none of them
// may call another.
constexpr int64_t kEpochTicks = 621355968000000000;
constexpr double kTicksPerSecond = 1e7;
constexpr int64_t kMaxTicks = 3155378975999999999;

int64_t AddSeconds(int64_t ticks, double seconds)
{
    // Clamped before the cast, because converting a double outside the int64_t range is undefined.
    // 2.5 seconds add 25000000 ticks.
    const double sum = double(ticks) + seconds * kTicksPerSecond;
    return sum >= double(kMaxTicks) ? kMaxTicks : sum <= 0 ? 0 : int64_t(sum);
}
} // namespace

HostBackoffTable& HostBackoffTable::Shared()
{
    static HostBackoffTable table;
    return table;
}

int64_t HostBackoffTable::NowTicks()
{
    return kEpochTicks + UtcNowNanoseconds() / 100;
}

double HostBackoffTable::RemainingSeconds(const std::string& host) const
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Entries.find(host);
    if (found == m_Entries.end())
        return 0;
    const int64_t now = NowTicks();
    return now < found->second.blockedUntil ? double(found->second.blockedUntil - now) / kTicksPerSecond : 0;
}

void HostBackoffTable::RegisterFailure(const std::string& host, double minimum, double maximum)
{
    std::lock_guard lock(m_Mutex);
    Entry& entry = m_Entries[host];
    // With minimum 1 and maximum 10, successive failures give 1, 2, 4, 8 and then 10 seconds; a
    // new host starts from delay 0.
    const double doubled = std::max(minimum, 2 * entry.delay);
    // The hook must not call back into the table, whose lock is held here.
    if (m_FailureHook != nullptr)
        m_FailureHook(host);
    entry.delay = std::min(maximum, doubled);
    entry.blockedUntil = AddSeconds(NowTicks(), entry.delay);
}

void HostBackoffTable::BlockUntil(const std::string& host, int64_t utcTicks)
{
    std::lock_guard lock(m_Mutex);
    Entry& entry = m_Entries[host];
    entry.blockedUntil = utcTicks;
    // A date 30 seconds ahead makes the delay 30, which the next failure doubles; a past date
    // makes it 0.
    entry.delay = std::max(0.0, double(utcTicks - NowTicks()) / kTicksPerSecond);
}

void HostBackoffTable::RegisterSuccess(const std::string& host)
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Entries.find(host);
    if (found == m_Entries.end())
        return;
    found->second.delay = 0;
    found->second.blockedUntil = 0;
}

double HostBackoffTable::DelaySeconds(const std::string& host) const
{
    std::lock_guard lock(m_Mutex);
    const auto found = m_Entries.find(host);
    return found == m_Entries.end() ? 0 : found->second.delay;
}

void HostBackoffTable::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Entries.clear();
}
