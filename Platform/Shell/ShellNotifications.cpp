/*
 * Calls the observers of a posted name directly on the poster's stack, so Post returns after the
 * last of them has run. Registration hands out tokens, and both removal and delivery identify an
 * observer by its token.
 */
#include "Platform/Shell/ShellNotifications.h"
#include <algorithm>

const std::optional<std::string>* ShellNotification::Find(const std::string& key) const
{
    // With duplicate keys the first entry wins. The returned pointer refers into userInfo and
    // lasts only while that list is unchanged.
    for (const auto& entry : userInfo)
    {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

int ShellNotificationCenter::AddObserver(const std::string& name, Observer observer)
{
    const int token = m_NextToken++;
    m_Observers.push_back({token, name, std::move(observer)});
    return token;
}

void ShellNotificationCenter::RemoveObserver(int token)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(),
                                     [token](const Entry& e) { return e.token == token; }),
                      m_Observers.end());
}

void ShellNotificationCenter::Post(const ShellNotification& notification)
{
    // Tokens are collected because iterators or indices could go stale when an observer changes
    // the list.
    std::vector<int> tokens;
    for (const Entry& e : m_Observers)
    {
        if (e.name == notification.name)
            tokens.push_back(e.token);
    }
    for (int token : tokens)
    {
        // Looked up again: an earlier observer may have removed this one.
        auto it = std::find_if(m_Observers.begin(), m_Observers.end(),
                               [token](const Entry& e) { return e.token == token; });
        if (it == m_Observers.end())
            continue;
        Observer observer = it->observer; // the entry may go while the observer runs
        observer(notification);
    }
}
