#pragma once
// The transfer functors applied to whole engine objects:
//   GenerateTypeTree      the object's current layout as a type tree (root "Base" of its class)
//   WriteObjectToMemory   its serialized state into a byte array
//   ReadObjectFromMemory  its state back from such an array
//   CopySerialized        one object's serialized state into another of the same class, which is
//                         then checked and awakened (mode 0)
//   CollectPPtrs          the object and every object it reaches through persistent pointers
//                         under kMetaDependency, each once (cycles included)
//   WriteObjectToJSON     its serialized fields as JSON text (JSONWrite.h gives the shape)
//   ReadObjectFromJSON    its fields from such a text; fields the text lacks keep their values
// Main thread, or the thread that owns the objects; collecting may load objects through the
// persistent manager.
#include <cstdint>
#include <set>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFlags.h"

class Object;
class TypeTree;

void GenerateTypeTree(Object& object, TypeTree& tree, uint32_t flags = kNoTransferInstructionFlags);
// Logs "Error while writing serialized data." when the written size is not the array's.
void WriteObjectToMemory(Object& object, dynamic_array<uint8_t>& data,
                         uint32_t flags = kNoTransferInstructionFlags);
// Logs "Error while reading serialized data." when the read went past the array.
void ReadObjectFromMemory(Object& object, const dynamic_array<uint8_t>& data,
                          uint32_t flags = kNoTransferInstructionFlags);
// Refused with "Source and Destination Types do not match" when the classes (or, for classes
// whose layout differs per object, the layouts) differ; the destination is then unchanged.
void CopySerialized(Object& source, Object& destination);
void CollectPPtrs(Object& object, std::set<int32_t>& collected);
// Replaces the output's contents with the text: compact, or indented by four spaces per level.
void WriteObjectToJSON(Object& object, EngineString& output, bool prettyPrint = false,
                       uint32_t flags = kNoTransferInstructionFlags);
// Reads the NUL-terminated text (left unchanged) into the object; the object is not awakened. False,
// with "JSON parse error: %s" or "JSON must represent an object type." in `error` and the object
// untouched, when the text is no JSON object; nothing is logged.
bool ReadObjectFromJSON(Object& object, const char* text, EngineString& error,
                        uint32_t flags = kNoTransferInstructionFlags);

// The functor behind CollectPPtrs: every id under kMetaDependency that resolves to an object is
// added to the set; a new one has its own pointers offered in turn. Ids are returned unchanged.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(std::set<int32_t>& collected)
        : m_Collected(collected), m_Pending(kMemTempAlloc)
    {
    }
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;
    // Offers the pointers of every object added and not yet visited.
    void VisitPending();

private:
    std::set<int32_t>& m_Collected;
    dynamic_array<Object*> m_Pending;
};
