#pragma once
// The application settings: the entries the application declares about itself (status bar,
// supported orientations, launch storyboard, loading indicator style), under the device's key
// names. They live in the file "AppSettings.txt" next to the data folder, one entry a line:
// "<key> <value>" or "<key> <value1> <value2> ..." for a list; blank lines and lines starting
// with "#" are skipped. A file that is absent gives no entries; a line without a key is logged
// and skipped.
//
// The status-bar answers are computed on the first question and kept (each with its own flag).
//
// Thread rules: main thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

constexpr const char* kShellAppSettingsFileName = "AppSettings.txt";

class ShellAppSettings
{
public:
    // Reads the file; false (logged) when it exists and cannot be read.
    bool Load(const std::string& path);
    void Set(const std::string& key, std::vector<std::string> values);
    void Set(const std::string& key, const std::string& value) { Set(key, std::vector<std::string>{value}); }
    // The entry's values; null when absent.
    const std::vector<std::string>* Find(const std::string& key) const;
    // The first value, when present.
    std::optional<std::string> GetString(const std::string& key) const;
    // Whether the list value holds the text.
    bool Contains(const std::string& key, const std::string& value) const;
    // The first value read as an integer (a number's leading digits, 0 without any), or fallback
    // when absent.
    int32_t GetInt(const std::string& key, int32_t fallback) const;
    // The first value as a boolean: "YES", "true" or a number other than 0 are true.
    std::optional<bool> GetBool(const std::string& key) const;

    // "UIStatusBarHidden": absent is true, else its value.
    bool PrefersStatusBarHidden();
    // "UIStatusBarStyle": 1 for "UIStatusBarStyleBlackOpaque" and "UIStatusBarStyleBlackTranslucent",
    // 0 for anything else or none.
    int32_t PreferredStatusBarStyle();

private:
    std::map<std::string, std::vector<std::string>> m_Entries;
    bool m_StatusBarHiddenKnown = false;
    bool m_StatusBarHidden = true;
    bool m_StatusBarStyleKnown = false;
    int32_t m_StatusBarStyle = 0;
};
