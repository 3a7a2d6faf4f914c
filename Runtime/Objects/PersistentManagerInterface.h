#pragma once
// IPersistentManager: what the object model asks of the persistent manager, the owner of the
// objects that come from serialized files. The persistent manager installs itself in
// EngineServices::persistentManager and, as the persistent-pointer resolver of the transfer
// functors, in EngineServices::persistentPointerResolver (InstallPersistentManager) when it is
// created, and removes itself (null) when it is destroyed. Until one is
// installed, ids that are not in the instance-id map resolve to no object.
#include <cstddef>
#include <cstdint>
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Engine/EngineServices.h"

class Object;

enum UnpersistMode : int32_t
{
    // Only forget the id's file entries.
    kUnpersistKeepFileRecord = 0,
    // Also record the object's local identifier as destroyed in its loaded file, so that it is not
    // loaded again.
    kUnpersistDestroyFromFile = 1,
};

class IPersistentManager : public IPersistentPointerResolver
{
public:
    // The id mapped to (path, local identifier), registering the path and assigning a new id when
    // there is none; the object is not loaded.
    virtual int32_t GetInstanceIDFromPathAndLocalIdentifier(const char* path, int64_t localIdentifier) = 0;
    // Loads the object of a known id on the calling thread (or finds it loaded); null when it
    // cannot. A load started while the manager is loading on this path is refused (null).
    virtual Object* ReadObject(int32_t instanceID) = 0;
    // The loading thread's form: the instance-id map under the object lock, then the objects
    // being loaded, then the file.
    virtual Object* ReadObjectThreaded(int32_t instanceID) = 0;
    // The object of the id in the table of objects being loaded, once its entry is complete.
    virtual Object* FindObjectBeingLoaded(int32_t instanceID) = 0;
    // True when the id has a file entry, the file can be opened, it lists an object under the
    // local identifier, and that object's class is not abstract.
    virtual bool IsInstanceIDLoadable(int32_t instanceID) = 0;
    // Forgets the id's file entries and clears a loaded object's persistent bit.
    virtual void MakeObjectUnpersistent(int32_t instanceID, UnpersistMode mode) = 0;
    // Loads the listed ids together.
    virtual void LoadObjectsBatch(const int32_t* instanceIDs, size_t count) = 0;
    // Completes the loading of a file after a batch; true on failure.
    virtual bool FinishLoadingFile(const char* path) = 0;
};

// Installs the persistent manager in both slots (null removes it; not owned); returns the one
// installed before.
inline IPersistentManager* InstallPersistentManager(IPersistentManager* manager)
{
    EngineServices& services = GetEngineServices();
    IPersistentManager* previous = services.persistentManager;
    services.persistentManager = manager;
    services.persistentPointerResolver = manager;
    return previous;
}

// Null while none is installed.
inline IPersistentManager* GetPersistentManager()
{
    return GetEngineServices().persistentManager;
}
