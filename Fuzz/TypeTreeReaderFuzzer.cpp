// Reads arbitrary bytes as a stored type tree in either stored form and byte order, then walks
// every node. An accepted tree must resolve every name, compare equal to itself, and survive a
// round trip through its blob form.
#include <cstdint>
#include <cstring>
#include "Runtime/Serialize/TypeTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kFormatVersions[] = {2, 3, 5, 9, 10, 11, 12, 17, 22};
    if (size < 2)
        return 0;
    const int formatVersion =
        kFormatVersions[data[0] % (sizeof(kFormatVersions) / sizeof(kFormatVersions[0]))];
    const bool swap = (data[1] & 1) != 0;
    data += 2;
    size -= 2;

    TypeTree tree(kMemTempAlloc);
    const uint8_t* cursor = data;
    if (!tree.ReadFromFile(&cursor, data + size, formatVersion, swap))
    {
        if (cursor != data || tree.GetNodeCount() != 1)
            __builtin_trap();
        return 0;
    }
    if (cursor < data || cursor > data + size)
        __builtin_trap();

    size_t characters = 0;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        TypeTreeIterator it(&tree, i);
        characters += std::strlen(it.Name()) + std::strlen(it.Type());
        TypeTreeIterator child = it.Children();
        if (child && child.Parent() != it)
            __builtin_trap();
        if (child)
            child.LastChild();
        it.Next();
        it.GetByteOffset();
        if (i != 0 && it.Parent().IsNull())
            __builtin_trap();
    }
    (void)characters;
    if (tree.GetNodeCount() > 1)
        tree.Root().FindChild(TypeTreeIterator(&tree, 1).Name());
    if (!tree.Equals(tree))
        __builtin_trap();

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    tree.WriteBlob(blob, swap);
    TypeTree again(kMemTempAlloc);
    const uint8_t* blobCursor = blob.data();
    if (!again.ReadFromFile(&blobCursor, blob.data() + blob.size(), 17, swap) || !again.Equals(tree) ||
        blobCursor != blob.data() + blob.size())
        __builtin_trap();
    return 0;
}
