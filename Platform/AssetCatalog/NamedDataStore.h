#pragma once
// A store of named data assets, as the device's asset catalog keeps them: each asset is a run of
// bytes found by its name, loaded whole when it is looked up. Here an asset is the file of its
// name inside the catalog folder; a name may hold '/' to reach into sub-folders of the catalog.
//
//   NamedDataStore store(catalogFolder);
//   if (NamedData* asset = store.Load("Levels/intro")) {
//       Use(asset->GetBytes(), asset->GetLength());
//       asset->Release();
//   }
//
// A name never reaches outside the catalog folder: empty names, names that begin with '/', hold
// a ".." or "." component, an empty component, a '\\' or a control character are refused, as are
// folders and anything that is not a regular file. Refusals and missing assets answer null
// silently (a missing asset is an ordinary answer).
//
// Thread rules: the store is immutable after construction; any thread may load. An asset is
// shared by reference count and its bytes never change.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// The catalog folder's name inside the data folder.
constexpr const char* kAssetCatalogFolderName = "AssetCatalog";

class NamedData : public ThreadSharedObject
{
public:
    const uint8_t* GetBytes() const { return m_Bytes.data(); }
    uint64_t GetLength() const { return m_Bytes.size(); }
    // Drops one reference; the last one frees the asset (label kMemFile).
    void Release() const { ThreadSharedObject::Release(this, kMemFile); }

private:
    friend class NamedDataStore;
    dynamic_array<uint8_t> m_Bytes{kMemFile};
};

class NamedDataStore
{
public:
    // An empty folder makes a store that holds nothing.
    explicit NamedDataStore(const EngineString& folder);

    // The asset of the name with one reference for the caller, or null when the name is refused,
    // no such asset exists or it cannot be read whole. A FIFO or device in the catalog is refused
    // with a logged error without waiting on it (OpenRegularFile.h).
    NamedData* Load(const char* name) const;
    // Whether an asset of the name exists (without loading its bytes).
    bool Exists(const char* name) const;
    // The asset's length without loading it; 0 when there is none.
    uint64_t GetLength(const char* name) const;

    // Whether the name stays inside the catalog folder (see above).
    static bool IsValidName(const char* name);
    const EngineString& GetFolder() const { return m_Folder; }

private:
    // The file path of a valid name; empty for a refused one.
    EngineString PathOf(const char* name) const;

    EngineString m_Folder;
};
