#pragma once
// A file-backed store of string preferences, as the device's defaults store keeps them for the
// application: keys and values are arbitrary byte strings. Changes live in memory until
// Synchronize writes the whole store to a temporary file beside the target, flushes it to the disk
// and renames it over the old file, so that a crash during the write leaves the old file whole.
//
//   DefaultsStore store(GetDefaultsStorePath());     // reads the file when it exists
//   store.SetString("music", "no");
//   store.Synchronize();
//
// File format (little to parse, every byte accounted for): the line "SkarrowDefaults 1", then per
// entry the line "<key bytes> <value bytes>" in decimal, the key, the value and a newline. A file
// that does not follow it is reported, left on the disk untouched and read as empty.
//
// Thread rules: every operation takes the store's lock; any thread.
#include <cstddef>
#include <functional>
#include <map>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Threads/Mutex.h"

using DefaultsMap = std::map<EngineString, EngineString, std::less<EngineString>,
                             StlAllocator<std::pair<const EngineString, EngineString>, kMemUtility>>;

// The store file of the application: "Preferences/defaults.prefs" in the device's Library folder.
EngineString GetDefaultsStorePath();

// Reads a store file's bytes into entries (which it clears first). False, with a logged error
// naming source and what is wrong, for bytes that do not follow the format; entries is then empty.
bool ParseDefaultsFile(const char* bytes, size_t size, DefaultsMap& entries, const char* source);
// The file bytes of entries.
EngineString FormatDefaultsFile(const DefaultsMap& entries);

class DefaultsStore
{
public:
    // Reads the file at path when it exists.
    explicit DefaultsStore(const EngineString& path);

    bool GetString(const EngineString& key, EngineString& value) const;
    bool HasKey(const EngineString& key) const;
    void SetString(const EngineString& key, const EngineString& value);
    // False when the key was absent.
    bool DeleteKey(const EngineString& key);
    void DeleteAll();

    // Writes the store when it changed since it was read or last written (creating the folder).
    // False, with a logged error, when the file cannot be written; the old file then stays and the
    // changes stay in memory for the next attempt.
    bool Synchronize();
    bool HasUnsavedChanges() const;
    const EngineString& GetPath() const { return m_Path; }

private:
    EngineString m_Path;
    DefaultsMap m_Entries;
    bool m_Dirty = false;
    mutable Mutex m_Mutex;
};
