#pragma once
// The two 32-bit words that steer serialization.
//
// Transfer instruction flags are fixed for one transfer (one functor run); they say how the data
// is stored and why it is transferred. Meta flags belong to one field: a transfer function passes
// them when it begins the field, the type-tree generator records them in the field's node, and
// they accumulate downwards (a child starts with its parent's flags OR its own, minus
// kMetaChildAligned). Bits not named here are carried unchanged.
#include <cstdint>

enum TransferInstructionFlags : uint32_t
{
    kNoTransferInstructionFlags = 0,
    // Persistent pointers are stored as (file id, path id) and converted to and from instance ids
    // through the persistent-pointer resolver. Without it a pointer's file id carries the
    // instance id itself and the path id is 0. Every object read from a serialized file has it.
    kPersistentPointersInFileForm = 0x1,
    // The JSON functors leave out fields whose meta flags contain kMetaExcludeFromJson.
    kSkipJsonExcludedFields = 0x2,
    // The type-tree generator gives index -1 to nodes whose meta flags contain kMetaNoIndex.
    kNoIndexForUnindexedNodes = 0x20,
    // Added by the serialized-file reader to every transfer it starts.
    kSerializedFileRead = 0x100,
    // The data is in the other byte order.
    kSwapEndianess = 0x200,
    // The type tree is generated only to be compared with a stored one.
    kTypeTreeForComparison = 0x2000,
    // Serialized state is copied from one live object to another.
    kCopySerializedState = 0x4000,
    // The object is read in load mode 1: only objects already in memory are found for pointers.
    kFindLoadedObjectsOnly = 0x800000,
    // The file is one of the built-in resource files.
    kBuiltinResourceFile = 0x1000000,
    // A duplicated object is read back from its memory copy.
    kReadingDuplicate = 0x10000000,
};

enum TransferMetaFlagBits : uint32_t
{
    kNoTransferMetaFlags = 0,
    // Set on the character array of a string (and on other fields kept out of editing views).
    kMetaHidden = 0x1,
    // A pointer under this flag makes the referenced object a dependency of the referencing one.
    kMetaDependency = 0x40,
    // A "UInt8" field holds a bool (read by the JSON functors).
    kMetaUInt8IsBool = 0x100,
    // With kNoIndexForUnindexedNodes, the node gets index -1.
    kMetaNoIndex = 0x1000,
    // The stream is aligned to 4 bytes after this field.
    kMetaAlignAfter = 0x4000,
    // Some field inside this node is followed by alignment, so its stored size is not the plain
    // sum of its children.
    kMetaChildAligned = 0x8000,
    // Left out by the JSON functors under kSkipJsonExcludedFields.
    kMetaExcludeFromJson = 0x80000,
    // A 64-bit integer held as hexadecimal text by the JSON functors.
    kMetaJsonHexInteger = 0x1000000,
};

using TransferMetaFlags = uint32_t;
