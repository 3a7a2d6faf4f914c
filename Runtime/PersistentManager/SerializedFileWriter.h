#pragma once
// SerializedFileWriter: writes engine objects as one serialized file of format version 17 that
// SerializedFile reads back object for object: type trees on (or left out, for a reader that takes
// the running layouts as stored), one type per class (and layout), objects in ascending path id
// order at 8-byte boundaries, in either byte order.
//
//   SerializedFileWriter writer;                      // or SerializedFileWriter(true): big-endian
//   writer.AddObject(*settings, 1);
//   writer.AddObject(*tags, 2);
//   writer.WriteToFile("globalgamemanagers", path);   // or WriteToMemory(...)
//
// Objects are written through WriteObjectToMemory with persistent pointers in file form while the
// persistent manager has this file as its active write file: references between the file's own
// objects become (0, path id), references to objects of other files become (file id, path id)
// with the other file added to the externals. `pathName` is the name other files and the
// persistent manager know the file by.
#include <cstdint>
#include <map>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/SerializedFile/SerializedFile.h"

class Object;

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(bool bigEndian = false);
    // Whether the file carries its types' trees (on unless turned off).
    void SetWritesTypeTrees(bool writes) { m_WritesTypeTrees = writes; }

    // Path ids are 1 to 2^31 - 1, each once; false (logged) otherwise.
    bool AddObject(Object& object, int64_t pathID);
    size_t GetObjectCount() const { return m_Objects.size(); }

    // Needs the persistent manager; false (logged) without it.
    bool WriteToMemory(const char* pathName, dynamic_array<uint8_t>& out);
    // Writes a temporary file beside `path` and renames it into place.
    bool WriteToFile(const char* pathName, const char* path);

private:
    bool m_BigEndian;
    bool m_WritesTypeTrees = true;
    // path id -> object
    std::map<int64_t, Object*> m_Objects;
};

// Reverses the bytes of every value wider than one byte in `bytes`, walking them as `tree`
// describes (counts are read before they are reversed when `countsInMachineOrder`); a colour of
// four bytes ("ColorRGBA" of version 2) keeps its bytes, which are in the order r, g, b, a in
// either byte order. False when the tree does not describe the bytes exactly.
class TypeTree;
bool SwapBytesAlongTypeTree(const TypeTree& tree, dynamic_array<uint8_t>& bytes, bool countsInMachineOrder);
