// The builder's text tables: each language's "[Key] text" table holds a key once (a second entry
// would silently replace the first text for every screen that reads the key), and both languages
// hold the same keys, so no screen falls back to a missing text in one of them.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The keys of a "[Key] text" table in order, each as often as it stands there.
std::vector<std::string> TableKeys(const char* text)
{
    std::vector<std::string> keys;
    const std::string table(text);
    size_t line = 0;
    while (line < table.size())
    {
        size_t end = table.find('\n', line);
        if (end == std::string::npos)
            end = table.size();
        if (table[line] == '[')
        {
            const size_t close = table.find(']', line);
            if (close != std::string::npos && close < end)
                keys.push_back(table.substr(line + 1, close - line - 1));
        }
        line = end + 1;
    }
    return keys;
}

const LanguageResource* Table(const char* name)
{
    for (const LanguageResource& resource : kLanguageResources)
        if (std::string(resource.name) == name)
            return &resource;
    return nullptr;
}

TEST(LanguageResources, EachLanguageHoldsAKeyOnceAndBothHoldTheSameKeys)
{
    std::map<std::string, std::set<std::string>> keysOf;
    for (const char* name : {"Strings_English", "Strings_German"})
    {
        const LanguageResource* table = Table(name);
        ASSERT_NE(table, nullptr) << name;
        std::map<std::string, int> count;
        for (const std::string& key : TableKeys(table->text))
            ++count[key];
        ASSERT_GT(count.size(), 100u) << name;
        for (const auto& [key, times] : count)
        {
            EXPECT_EQ(times, 1) << name << " holds [" << key << "] " << times << " times";
            keysOf[name].insert(key);
        }
    }
    for (const std::string& key : keysOf["Strings_English"])
        EXPECT_TRUE(keysOf["Strings_German"].count(key)) << "[" << key << "] has no German text";
    for (const std::string& key : keysOf["Strings_German"])
        EXPECT_TRUE(keysOf["Strings_English"].count(key)) << "[" << key << "] has no English text";
}
} // namespace
