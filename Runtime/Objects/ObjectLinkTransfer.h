#pragma once
// Links that the object model holds as direct object pointers (a component's game object, a game
// object's components) are stored as persistent pointers:
//   - writing: the linked object's instance id (0 for none), converted to (file id, path id) under
//     kPersistentPointersInFileForm;
//   - reading: under kPersistentPointersInFileForm the pair becomes an id and the object is
//     resolved with ResolveInstanceIDForRead (threaded when the transfer has bit 23,
//     kFindLoadedObjectsOnly, set by reads on the loading thread); otherwise the file id is the
//     instance id itself and is dereferenced;
//   - remapping: the id goes to the remapper's functor with the field's meta flags; a changed id
//     is dereferenced and replaces the link.
// A link that cannot be resolved reads as null, without a message; the owners repair it in
// CheckConsistency.
#include <cstddef>
#include <cstdint>
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/TransferFlags.h"

// The stream form of one link: a persistent pointer's two fields.
struct ObjectLinkID
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Object>"; }
    static constexpr bool MightContainPPtr() { return true; }
    static constexpr size_t MinimumStreamSize() { return sizeof(int32_t) + sizeof(int64_t); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(instanceID, transfer);
    }
};

// typeName: the persistent-pointer type recorded in the type tree, such as "PPtr<GameObject>".
template <class TransferFunction>
void TransferObjectLink(TransferFunction& transfer, Object*& link, const char* name, const char* typeName,
                        TransferMetaFlags metaFlags)
{
    const int32_t before = link != nullptr ? link->GetInstanceID() : 0;
    ObjectLinkID id{before};
    transfer.TransferWithTypeString(id, name, typeName, metaFlags);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.NeedsInstanceIDRemapping())
            link = ResolveInstanceIDForRead(id.instanceID, transfer.HasFlag(kFindLoadedObjectsOnly));
        else
            link = DereferencePPtr(id.instanceID);
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        if (id.instanceID != before)
            link = DereferencePPtr(id.instanceID);
    }
}
