/*
 * Reads a text file of keys and values into a map of string lists and answers typed questions from
 * it. Load splits each line into words and hands them to Set, while the readers go through Find,
 * so a missing key becomes null, nullopt or the caller's fallback. The two status-bar answers are
 * kept from their first question, so the entries must be in place before it.
 */
#include "Platform/Shell/ShellAppSettings.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include "Runtime/Logging/Check.h"

bool ShellAppSettings::Load(const std::string& path)
{
    struct stat info;
    // A failing stat counts as having no settings and succeeds, so the check below is only about a
    // file that is there but does not open.
    if (::stat(path.c_str(), &info) != 0)
        return true;
    std::ifstream in(path);
    SK_REFUSE_IF(!in, false, "The application settings '%s' cannot be read", path.c_str());
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        std::istringstream words(line);
        std::string key;
        // The extraction skips leading blanks, so an indented "#" line is a comment too. A "#"
        // after the key is an ordinary value.
        if (!(words >> key) || key[0] == '#')
            continue;
        std::vector<std::string> values;
        for (std::string value; words >> value;)
            values.push_back(value);
        if (values.empty())
        {
            ReportRefusal(__FILE__, __LINE__, 0,
                          "Application settings line %d: the entry '%s' has no value and is skipped",
                          lineNumber, key.c_str());
            continue;
        }
        Set(key, std::move(values));
    }
    return true;
}

void ShellAppSettings::Set(const std::string& key, std::vector<std::string> values)
{
    // A repeated key replaces the earlier list: "K a" followed by "K b" leaves only "b".
    m_Entries[key] = std::move(values);
}

const std::vector<std::string>* ShellAppSettings::Find(const std::string& key) const
{
    auto found = m_Entries.find(key);
    return found == m_Entries.end() ? nullptr : &found->second;
}

std::optional<std::string> ShellAppSettings::GetString(const std::string& key) const
{
    const std::vector<std::string>* values = Find(key);
    if (values == nullptr || values->empty())
        return std::nullopt;
    return values->front();
}

bool ShellAppSettings::Contains(const std::string& key, const std::string& value) const
{
    const std::vector<std::string>* values = Find(key);
    if (values == nullptr)
        return false;
    for (const std::string& entry : *values)
        if (entry == value)
            return true;
    return false;
}

int32_t ShellAppSettings::GetInt(const std::string& key, int32_t fallback) const
{
    const std::optional<std::string> text = GetString(key);
    if (!text)
        return fallback;
    // The fallback is for an absent key alone: "12px" gives 12 and "px" gives 0, whatever the
    // fallback.
    return int32_t(std::strtol(text->c_str(), nullptr, 10));
}

std::optional<bool> ShellAppSettings::GetBool(const std::string& key) const
{
    const std::optional<std::string> text = GetString(key);
    if (!text)
        return std::nullopt;
    if (*text == "YES" || *text == "true")
        return true;
    return std::strtol(text->c_str(), nullptr, 10) != 0;
}

bool ShellAppSettings::PrefersStatusBarHidden()
{
    if (!m_StatusBarHiddenKnown)
    {
        // From here on a later Set of this key no longer changes the answer.
        m_StatusBarHiddenKnown = true;
        m_StatusBarHidden = GetBool("UIStatusBarHidden").value_or(true);
    }
    return m_StatusBarHidden;
}

int32_t ShellAppSettings::PreferredStatusBarStyle()
{
    if (!m_StatusBarStyleKnown)
    {
        m_StatusBarStyleKnown = true;
        const std::optional<std::string> style = GetString("UIStatusBarStyle");
        m_StatusBarStyle =
            style && (*style == "UIStatusBarStyleBlackOpaque" || *style == "UIStatusBarStyleBlackTranslucent")
                ? 1
                : 0;
    }
    return m_StatusBarStyle;
}
