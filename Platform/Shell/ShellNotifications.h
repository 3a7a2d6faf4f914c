#pragma once
// The shell's notification centre: named posts with a sender and a list of keyed values, delivered
// at once to every observer of that name, in the order the observers were added. A value may be
// null (the key is present without a value).
//
// An observer may add or remove observers (itself included) while a post is delivered: the post
// goes to the observers present when it began that are still present when their turn comes.
//
// Thread rules: main thread only.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ShellNotification
{
    std::string name;
    const void* object = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> userInfo;

    // The entry of the key (its value may be null); null when the key is absent.
    const std::optional<std::string>* Find(const std::string& key) const;
};

class ShellNotificationCenter
{
public:
    using Observer = std::function<void(const ShellNotification&)>;

    // Answers a token for RemoveObserver (never 0).
    int AddObserver(const std::string& name, Observer observer);
    void RemoveObserver(int token);
    void Post(const ShellNotification& notification);
    size_t GetObserverCount() const { return m_Observers.size(); }

private:
    struct Entry
    {
        int token;
        std::string name;
        Observer observer;
    };
    std::vector<Entry> m_Observers;
    int m_NextToken = 1;
};
