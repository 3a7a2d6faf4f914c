#pragma once
// The conversion between instance ids and (file id, path id) pairs that persistent pointers use
// in file form (transfer flag kPersistentPointersInFileForm). The persistent manager installs the
// resolver that knows the serialized file being read or written
// (EngineServices::persistentPointerResolver); until one is installed every
// pointer converts to (0, 0) and back to instance id 0.
#include <cstdint>
#include "Runtime/Engine/EngineServices.h"

class IPersistentPointerResolver
{
public:
    virtual ~IPersistentPointerResolver() = default;
    // The pair that identifies the object inside the file being written; (0, 0) for id 0 or an
    // object that is not persistent.
    virtual void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID) = 0;
    // File id 0 is the file being read, other ids its external references; 0 for path id 0 or an
    // unknown file.
    virtual int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID) = 0;
};

inline IPersistentPointerResolver* GetPersistentPointerResolver()
{
    return GetEngineServices().persistentPointerResolver;
}

void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID);
int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID);
