#pragma once
// The stream form of a persistent pointer (PPtr<T>, Runtime/Objects/PPtr.h): int "m_FileID" then
// SInt64 "m_PathID" (12 bytes, no padding between; both fields hidden, meta flag 0x1). Under
// kPersistentPointersInFileForm they are the object's local identifier in the file (converted
// through the persistent-pointer resolver); otherwise the file id carries the instance id itself
// and the path id is 0. The pointer remapper sees the instance id directly.
#include <cstdint>
#include "Runtime/Serialize/PersistentPointerResolver.h"
#include "Runtime/Serialize/SerializeTraits.h"

// The transfer of one persistent pointer's instance id, shared by every PPtr<T>.
template <class TransferFunction> void TransferPPtr(int32_t& instanceID, TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.RemapInstanceID(instanceID);
    }
    else
    {
        int32_t fileID = 0;
        int64_t pathID = 0;
        // A reader that finds no file id (JSON without the member) keeps the instance id.
        if constexpr (TransferFunction::IsReading())
        {
            if (!transfer.NeedsInstanceIDRemapping())
                fileID = instanceID;
        }
        if constexpr (TransferFunction::IsWriting())
        {
            if (transfer.NeedsInstanceIDRemapping())
                InstanceIDToLocalIdentifierInFile(instanceID, fileID, pathID);
            else
                fileID = instanceID;
        }
        transfer.Transfer(fileID, "m_FileID", kMetaHidden);
        transfer.Transfer(pathID, "m_PathID", kMetaHidden);
        if constexpr (TransferFunction::IsReading())
        {
            if (transfer.NeedsInstanceIDRemapping())
                instanceID = LocalIdentifierInFileToInstanceID(fileID, pathID);
            else
                instanceID = fileID;
        }
    }
}
