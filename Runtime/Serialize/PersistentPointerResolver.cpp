#include "Runtime/Serialize/PersistentPointerResolver.h"
#include <atomic>

namespace
{
std::atomic<IPersistentPointerResolver*> s_Resolver{nullptr};
} // namespace

IPersistentPointerResolver* SetPersistentPointerResolver(IPersistentPointerResolver* resolver)
{
    return s_Resolver.exchange(resolver);
}

IPersistentPointerResolver* GetPersistentPointerResolver()
{
    return s_Resolver.load(std::memory_order_acquire);
}

void InstanceIDToLocalIdentifierInFile(int32_t instanceID, int32_t& fileID, int64_t& pathID)
{
    fileID = 0;
    pathID = 0;
    if (instanceID == 0)
        return;
    if (IPersistentPointerResolver* resolver = GetPersistentPointerResolver())
        resolver->InstanceIDToLocalIdentifierInFile(instanceID, fileID, pathID);
}

int32_t LocalIdentifierInFileToInstanceID(int32_t fileID, int64_t pathID)
{
    if (pathID == 0)
        return 0;
    IPersistentPointerResolver* resolver = GetPersistentPointerResolver();
    return resolver != nullptr ? resolver->LocalIdentifierInFileToInstanceID(fileID, pathID) : 0;
}
