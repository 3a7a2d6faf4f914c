/*
 * Keeps the callbacks packed at the front of a fixed array, in registration order, and bumps a
 * counter on each successful change. An invocation copies the live entries with Snapshot and asks
 * StillRegistered before each call, so a handler may edit the array meanwhile. While the counter
 * still equals the snapshot's, that check is a single comparison.
 */
#include "Runtime/Utilities/CallbackArray.h"
#include "Runtime/Logging/Check.h"

namespace
{
// Entries registered without user data match whatever user data the caller names.
template <class Entry, class Function>
bool Matches(const Entry& entry, Function function, const void* userData)
{
    return entry.function == function && (!entry.hasUserData || entry.userData == userData);
}
} // namespace

bool CallbackArrayBase::RegisterErased(ErasedFunction function, ErasedFunction functionWithUserData,
                                       void* userData)
{
    if (function == nullptr && functionWithUserData == nullptr)
        return false;
    SK_REFUSE_IF(m_Count >= kMaxCallback, false, "Callback registration failed. Increase kMaxCallback.");
    Entry& entry = m_Entries[m_Count];
    entry.function = function != nullptr ? function : functionWithUserData;
    // The plain function wins when both are given, and the flag then stays false: the user data is
    // stored but neither passed on nor compared by Matches.
    entry.hasUserData = function == nullptr;
    entry.userData = userData;
    ++m_Count;
    ++m_Changes;
    return true;
}

bool CallbackArrayBase::UnregisterErased(ErasedFunction function, void* userData)
{
    for (int i = 0; i < m_Count; ++i)
    {
        const Entry& entry = m_Entries[i];
        if (!Matches(entry, function, userData))
            continue;
        // Closes the gap so order is kept: removing A from A, B, C leaves B, C and clears slot 2.
        for (int j = i + 1; j < m_Count; ++j)
            m_Entries[j - 1] = m_Entries[j];
        --m_Count;
        m_Entries[m_Count] = Entry{};
        ++m_Changes;
        return true;
    }
    return false;
}

bool CallbackArrayBase::IsRegisteredErased(ErasedFunction function, void* userData) const
{
    for (int i = 0; i < m_Count; ++i)
    {
        const Entry& entry = m_Entries[i];
        if (Matches(entry, function, userData))
            return true;
    }
    return false;
}

int CallbackArrayBase::Snapshot(Entry (&entries)[kMaxCallback], unsigned& changes) const
{
    for (int i = 0; i < m_Count; ++i)
        entries[i] = m_Entries[i];
    changes = m_Changes;
    return m_Count;
}

bool CallbackArrayBase::StillRegistered(const Entry& entry, unsigned changes) const
{
    if (changes == m_Changes)
        return true;
    // Compares by value, so an entry removed and registered again since the snapshot still counts
    // as registered.
    for (int i = 0; i < m_Count; ++i)
    {
        const Entry& live = m_Entries[i];
        if (live.function == entry.function && live.hasUserData == entry.hasUserData &&
            live.userData == entry.userData)
            return true;
    }
    return false;
}
