#pragma once
// A file-backed store of preferences, as the device's defaults store keeps them for the
// application: keys are arbitrary byte strings; each value is a string or a number that remembers
// the C type it was stored as (a number stored as an int reads back as a whole number, one stored
// as a float as a real number, never the other way round). Changes live in memory until
// Synchronize writes the whole store to a temporary file beside the target, flushes it to the disk
// and renames it over the old file, so that a crash during the write leaves the old file whole.
// Each save has a temporary file of its own ("<file>.tmp.<process id>.<unique>"), so processes
// saving one store never write into each other's; opening a store removes the temporary files
// that dead processes left (and the bare "<file>.tmp" of earlier versions).
//
//   DefaultsStore store(GetDefaultsStorePath());     // reads the file when it exists
//   store.SetString("music", "no");
//   store.SetInt("level", 8);
//   store.Synchronize();
//
// File format (little to parse, every byte accounted for): the line "SkarrowDefaults 2", then per
// entry the line "<type> <key bytes> <value bytes>" (the type one character: '@' a string, else a
// number's type code), the key, the value and a newline. A number's value is its decimal text.
// Files of format 1 ("SkarrowDefaults 1", entries "<key bytes> <value bytes>" of strings) are
// still read; the store always writes format 2. A file that does not follow either is reported,
// left on the disk untouched and read as empty.
//
// Thread rules: every operation takes the store's lock; any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Threads/Mutex.h"

// Type codes of stored values: a string, and the numbers. Whole numbers carry one of
// kDefaultsIntegerTypes (the C type codes of char, short, int, long and long long, signed and
// unsigned), real numbers one of kDefaultsRealTypes (float, double).
constexpr char kDefaultsStringType = '@';
constexpr char kDefaultsIntType = 'i';
constexpr char kDefaultsFloatType = 'f';
constexpr const char* kDefaultsIntegerTypes = "cCiIsSlLqQ";
constexpr const char* kDefaultsRealTypes = "fd";

struct DefaultsValue
{
    char type = kDefaultsStringType;
    // The string, or the number's decimal text.
    EngineString text;

    static DefaultsValue String(const EngineString& text) { return {kDefaultsStringType, text}; }
    bool operator==(const DefaultsValue& other) const { return type == other.type && text == other.text; }
};

using DefaultsMap = std::map<EngineString, DefaultsValue, std::less<EngineString>,
                             StlAllocator<std::pair<const EngineString, DefaultsValue>, kMemUtility>>;

// The store file of the application: "Preferences/defaults.prefs" in the device's Library folder.
EngineString GetDefaultsStorePath();

// Reads a store file's bytes into entries (which it clears first). False, with a logged error
// naming source and what is wrong, for bytes that do not follow the format (a number whose text
// is no number of its type included); entries is then empty.
bool ParseDefaultsFile(const char* bytes, size_t size, DefaultsMap& entries, const char* source);
// The file bytes of entries (format 2).
EngineString FormatDefaultsFile(const DefaultsMap& entries);

// Tests only: Synchronize calls the hook with its temporary file's path once the file is written
// and before it is renamed over the store file (the point where another save may run). Null: none.
void SetDefaultsStoreRenameHookForTests(void (*hook)(const char* temporaryPath));

class DefaultsStore
{
public:
    // Reads the file at path when it exists.
    explicit DefaultsStore(const EngineString& path);

    // Each getter answers only a value of its own kind: false for a missing key and for a value
    // of another kind (a string read as a number, an int read as a real number, ...).
    bool GetString(const EngineString& key, EngineString& value) const;
    // A whole number; one outside the 32-bit range reads as its low 32 bits.
    bool GetInt(const EngineString& key, int32_t& value) const;
    // A real number, rounded to float.
    bool GetFloat(const EngineString& key, float& value) const;
    bool HasKey(const EngineString& key) const;
    void SetString(const EngineString& key, const EngineString& value);
    void SetInt(const EngineString& key, int32_t value);
    void SetFloat(const EngineString& key, float value);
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
    // The text of the key's value when the value's type is of the kind.
    bool FindText(const EngineString& key, bool (*isKind)(char), EngineString& text) const;
    void Store(const EngineString& key, DefaultsValue value);

    EngineString m_Path;
    DefaultsMap m_Entries;
    bool m_Dirty = false;
    mutable Mutex m_Mutex;
};
