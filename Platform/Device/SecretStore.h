#pragma once
// Small secrets of the application (session and link tokens of online services), kept apart from
// its plain data files. The interface is what callers use; the platform's store keeps each secret
// in a file of its own under "<device root>/Private/Secrets" (see DeviceFolders.h), outside the
// Documents and Library folders that a device backup takes, each file marked as excluded from
// backups (BackupExclusion.h). The folder is made with mode 0700 and every file with mode 0600, so
// only the user can read them; a save writes a temporary file in the same folder, flushes it and
// renames it over the old one, so a reader sees the old secret or the new one, never a mix.
//
// Names are 1 to 64 characters of letters, digits, '.', '-' and '_'; any other name is refused
// with a logged error that does not contain the value.
//
// Thread rules: any thread. One mutex serialises the platform store's operations, so a read never
// sees a rename half done and two saves of one name leave one of the two values whole.
#include <string>

class ISecretStore
{
public:
    virtual ~ISecretStore() = default;
    // The secret under the name; false (value cleared) when there is none or it cannot be read.
    virtual bool Load(const std::string& name, std::string& value) = 0;
    // Saves the value under the name; false (logged, the old value kept) when it cannot be written.
    virtual bool Save(const std::string& name, const std::string& value) = 0;
    // Removes the secret; true when it is gone (also when there was none).
    virtual bool Erase(const std::string& name) = 0;
};

// The platform's store, made on first use. Its folder follows the device root at each call.
ISecretStore& GetPlatformSecretStore();

// The folder of the platform store's files.
std::string GetSecretStoreFolder();

// Whether the name is one a store takes.
bool IsValidSecretName(const std::string& name);

// Test hook: runs inside the platform store's Save, under its mutex, after the temporary file is
// written and before it is renamed over the secret (null: none).
using SecretSaveHook = void (*)(const std::string& name);
void SetSecretSaveHook(SecretSaveHook hook);
