// Drives each reader of script fields into a fixed script class (FuzzScripts.Target,
// Fuzz/Managed/ScriptFieldTarget.decl: every kind of the engine's script API, arrays and lists,
// nested classes and structs). The first byte picks the reader:
//   0  the reader, 1  the byte-swapping reader,
//   2  the converting reader against the class's own type tree, 3  the same on swapped data,
//   4  the converting reader against a stored tree from the input: a 32-bit length, that many
//      bytes of a type-tree blob (format 17; bit 0 of the first byte after the mode chooses its
//      byte order and the data's), then the data.
// What was read must write, read back and write again unchanged.
//
// SKARROW_WRITE_FUZZ_SEEDS=<folder> writes the seeds, a filled object in each form, into the
// folder when the target starts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include "Fuzz/ScriptFieldFuzzing.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

// The main thread's record keeps its lock in collector memory, which the leak checker does not
// scan, and shutdown leaves that lock to the process's end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:qorv::vm::Thread::Setup\n";
}

namespace
{
using scriptfuzzing::Check;
using scriptfuzzing::NewTarget;

// The class's own type tree (the process keeps it to its end).
const TypeTree* s_OwnTree = nullptr;

dynamic_array<uint8_t> Write(QorvObject* object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(flags);
    writer.GetCachedWriter().InitWrite(memory);
    TransferScriptObject(writer, object, scriptfuzzing::GetState().target, scriptfuzzing::GetState().cache);
    writer.CompleteWriting();
    return bytes;
}

void Read(QorvObject* object, const uint8_t* data, size_t size, bool swapped)
{
    MemoryCacheReader memory(data, size);
    if (swapped)
    {
        SwappedStreamedReader reader(kSwapEndianess, kMemTempAlloc);
        reader.GetCachedReader().InitRead(memory, 0, size);
        TransferScriptObject(reader, object, scriptfuzzing::GetState().target,
                             scriptfuzzing::GetState().cache);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(memory, 0, size);
        TransferScriptObject(reader, object, scriptfuzzing::GetState().target,
                             scriptfuzzing::GetState().cache);
        reader.GetCachedReader().End();
    }
}

void ReadConverted(QorvObject* object, const TypeTree& tree, const uint8_t* data, size_t size, bool swapped)
{
    MemoryCacheReader memory(data, size);
    TypeTreeConvertingReader reader(tree, swapped ? kSwapEndianess : 0, kMemTempAlloc);
    reader.InitRead(memory, 0, size);
    TypeTreeConversionFunction converter = nullptr;
    reader.BeginTransfer("Base", "Target", &converter);
    TransferScriptObject(reader, object, scriptfuzzing::GetState().target, scriptfuzzing::GetState().cache);
    reader.EndTransfer();
    reader.End();
}

void WriteSeed(const std::filesystem::path& folder, const char* name, uint8_t mode,
               const dynamic_array<uint8_t>& data, const dynamic_array<uint8_t>* tree = nullptr)
{
    std::string bytes(1, char(mode));
    if (tree != nullptr)
    {
        const uint32_t length = uint32_t(tree->size());
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes.push_back(0);
        bytes.append(reinterpret_cast<const char*>(tree->data()), tree->size());
    }
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    FILE* file = std::fopen((folder / name).c_str(), "wb");
    Check(file != nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteSeeds(const char* folderName)
{
    const std::filesystem::path folder(folderName);
    std::filesystem::create_directories(folder);
    QorvObject* object = scriptfuzzing::NewFilledTarget();
    const dynamic_array<uint8_t> native = Write(object);

    dynamic_array<uint8_t> swapped = native;
    Check(SwapBytesAlongTypeTree(*s_OwnTree, swapped, true));
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    s_OwnTree->WriteBlob(blob, false);

    WriteSeed(folder, "native.bin", 0, native);
    WriteSeed(folder, "swapped.bin", 1, swapped);
    WriteSeed(folder, "converting-own-tree.bin", 2, native);
    WriteSeed(folder, "converting-own-tree-swapped.bin", 3, swapped);
    WriteSeed(folder, "converting-stored-tree.bin", 4, native, &blob);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scriptfuzzing::Start("ScriptFieldStreamFuzzer");
    auto* tree = new TypeTree(kMemTypeTree);
    TypeTreeGenerator generator(0, *tree);
    generator.BeginTransfer("Base", "Target", nullptr, 0);
    TransferScriptObject(generator, NewTarget(), scriptfuzzing::GetState().target,
                         scriptfuzzing::GetState().cache);
    generator.EndTransfer();
    s_OwnTree = tree;
    if (const char* seeds = std::getenv("SKARROW_WRITE_FUZZ_SEEDS"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const uint8_t mode = data[0] % 5;
    ++data;
    --size;
    QorvObject* object = NewTarget();
    if (mode < 2)
    {
        Read(object, data, size, mode == 1);
    }
    else if (mode < 4)
    {
        ReadConverted(object, *s_OwnTree, data, size, mode == 3);
    }
    else
    {
        if (size < 5)
            return 0;
        uint32_t length;
        std::memcpy(&length, data, 4);
        const bool swapped = (data[4] & 1) != 0;
        data += 5;
        size -= 5;
        if (length > size)
            return 0;
        TypeTree tree(kMemTempAlloc);
        const uint8_t* cursor = data;
        if (!tree.ReadFromFile(&cursor, data + length, 17, swapped))
            return 0;
        ReadConverted(object, tree, data + length, size - length, swapped);
    }

    // What was read writes, reads back and writes again unchanged.
    const dynamic_array<uint8_t> written = Write(object);
    QorvObject* copy = NewTarget();
    Read(copy, written.data(), written.size(), false);
    const dynamic_array<uint8_t> rewritten = Write(copy);
    Check(rewritten.size() == written.size() &&
          (written.empty() || std::memcmp(rewritten.data(), written.data(), written.size()) == 0));
    return 0;
}
