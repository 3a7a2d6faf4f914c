/*
 * Answers null pointers itself and passes the rest, in both directions, to the installed resolver.
 */
#include "Runtime/Serialize/PersistentPointerResolver.h"

void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    // Cleared first, so the caller's old values don't survive when no resolver is called.
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return;
    if (IPersistentPointerResolver* resolver = GetPersistentPointerResolver())
        resolver->InstanceIDToLocalIdentifierInFile(instanceID, fileID, pathID);
}

int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID)
{
    // The file id does not matter here: (3, 0) also gives 0.
    if (pathID == 0)
        return 0;
    IPersistentPointerResolver* resolver = GetPersistentPointerResolver();
    return resolver != nullptr ? resolver->LocalIdentifierInFileToInstanceID(fileID, pathID) : 0;
}
