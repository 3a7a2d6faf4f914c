/*
 * Runs an object's own transfer method with different functors to describe, write, read, copy or
 * scan it. Copying chains several of these: it compares the layouts where they can differ per
 * object, writes the source to a temporary array, reads that into the destination and then awakens
 * it. Collecting references uses a remapper that calls back into the collector for the pointers it
 * meets, and the collector queues newly found objects until none are left.
 */
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
const char kTypesDoNotMatch[] = "Source and Destination Types do not match";
} // namespace

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags)
{
    // Assigning an empty tree drops whatever the caller's tree held but keeps its memory label.
    TypeTree empty(tree.GetMemoryLabel());
    tree = empty;
    const RTTI* type = object.GetType();
    const size_t size = type != nullptr && type->size > 0 ? size_t(type->size) : 0;
    TypeTreeGenerator generator(flags, tree, &object, size);
    object.VirtualRedirectTransfer(generator);
}

void WriteObjectToMemory(Object& object, dynamic_array<uint8_t>& data, uint32_t flags)
{
    data.clear_dealloc();
    MemoryCacheWriter memory(data);
    StreamedWriter writer(flags, object.GetMemoryLabel());
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    const size_t written = writer.GetCachedWriter().GetPosition();
    // The position is taken before the writer completes; it must agree with the array's final
    // size, or bytes were lost or added on the way.
    if (!writer.CompleteWriting() || written != data.size())
        LogMessage("Error while writing serialized data.", 0, __FILE__, __LINE__, kLogModeError);
}

void ReadObjectFromMemory(Object& object, const dynamic_array<uint8_t>& data, uint32_t flags)
{
    MemoryCacheReader memory(data);
    StreamedReader reader(flags, object.GetMemoryLabel());
    reader.GetCachedReader().InitRead(memory, 0, data.size());
    object.VirtualRedirectTransfer(reader);
    const bool outOfBounds = reader.GetCachedReader().IsOutOfBounds();
    const size_t end = reader.GetCachedReader().End();
    // Reading fewer bytes than the array holds is accepted here.
    if (outOfBounds || end > data.size())
        LogMessage("Error while reading serialized data.", 0, __FILE__, __LINE__, kLogModeError);
}

void CopySerialized(Object& source, Object& destination)
{
    if (source.GetRuntimeTypeIndex() != destination.GetRuntimeTypeIndex())
    {
        LogMessage(kTypesDoNotMatch, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (source.HasInstanceSpecificLayout())
    {
        TypeTree sourceTree(kMemTypeTree), destinationTree(kMemTypeTree);
        // The trees are made with the same flags as the copy below, so what is compared is the
        // layout the bytes will have.
        GenerateTypeTree(source, sourceTree, kCopySerializedState);
        GenerateTypeTree(destination, destinationTree, kCopySerializedState);
        if (!sourceTree.Equals(destinationTree))
        {
            LogMessage(kTypesDoNotMatch, 0, __FILE__, __LINE__, kLogModeError);
            return;
        }
    }
    dynamic_array<uint8_t> data(kMemTempAlloc);
    WriteObjectToMemory(source, data, kCopySerializedState);
    ReadObjectFromMemory(destination, data, kCopySerializedState);
    destination.CheckConsistency();
    destination.AwakeFromLoad(kAwakeFromLoadDefault);
}

void WriteObjectToJSON(Object& object, EngineString& output, bool prettyPrint, uint32_t flags)
{
    JSONWrite writer(flags);
    object.VirtualRedirectTransfer(writer);
    writer.OutputToString(output, prettyPrint);
}

bool ReadObjectFromJSON(Object& object, const char* text, EngineString& error, uint32_t flags)
{
    // Copying parse: the caller's text stays as it is.
    JSONRead reader(const_cast<char*>(text), flags, object.GetMemoryLabel(), false);
    // The parse result is checked before any transfer, so a bad text cannot leave the object half
    // read.
    GetJSONReadError(reader, error);
    if (!error.empty())
        return false;
    object.VirtualRedirectTransfer(reader);
    return true;
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    // Id 0 is the null pointer; pointers without the dependency flag are passed through and not
    // followed.
    if (instanceID == 0 || (metaFlags & kMetaDependency) == 0)
        return instanceID;
    Object* object = DereferencePPtr(instanceID);
    // The insert result ends cycles: if A points to B and B back to A, A is already in the set and
    // is not queued again.
    if (object != nullptr && m_Collected.insert(instanceID).second)
        m_Pending.push_back(object);
    return instanceID;
}

void IDCollectorFunctor::VisitPending()
{
    // A work list rather than recursion: long chains of references cannot exhaust the stack.
    while (!m_Pending.empty())
    {
        Object* object = m_Pending.back();
        // The entry is removed before the transfer, because the transfer can append to this same
        // list.
        m_Pending.pop_back();
        PPtrRemapper remapper(kNoTransferInstructionFlags, *this, false);
        object->VirtualRedirectTransfer(remapper);
    }
}

void CollectPPtrs(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor collector(collected);
    // The root enters through the same path as its references, so it is in the set before anything
    // can point back to it.
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaDependency);
    collector.VisitPending();
}
