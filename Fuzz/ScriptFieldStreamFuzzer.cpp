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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

void QorvRegisterProgram();

// The main thread's record keeps its lock in collector memory, which the leak checker does not
// scan, and shutdown leaves that lock to the process's end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:qorv::vm::Thread::Setup\n";
}

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QorvClass* s_Target = nullptr;
CilScriptCache* s_Cache = nullptr;
TypeTree* s_OwnTree = nullptr;
CilManager* s_Manager = nullptr;

// The runtime's own records are released before the leak check at exit.
void Shutdown()
{
    s_Cache->Release();
    delete s_OwnTree;
    SetManagerPtrInContext(ManagerContext::kCilManager, nullptr);
    Object::DeleteObjectInternal(s_Manager);
    ShutdownScriptingRuntime();
}

QorvObject* NewTarget()
{
    QorvObject* object = qorv_object_new(s_Target);
    Scripting::RunParameterlessConstructor(object);
    return object;
}

dynamic_array<uint8_t> Write(QorvObject* object, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer(flags);
    writer.GetCachedWriter().InitWrite(memory);
    TransferScriptObject(writer, object, s_Target, s_Cache);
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
        TransferScriptObject(reader, object, s_Target, s_Cache);
        reader.GetCachedReader().End();
    }
    else
    {
        StreamedReader reader(0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(memory, 0, size);
        TransferScriptObject(reader, object, s_Target, s_Cache);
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
    TransferScriptObject(reader, object, s_Target, s_Cache);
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

template <class T> T& FieldOf(QorvObject* object, const char* name)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name);
    Check(field != nullptr);
    return *reinterpret_cast<T*>(reinterpret_cast<char*>(object) + field->offset);
}

QorvArray* NewArrayIn(QorvObject* object, const char* name, int32_t length)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(object->klass, name);
    QorvArray* array = Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), length);
    FieldOf<QorvArray*>(object, name) = array;
    return array;
}

void WriteSeeds(const char* folderName)
{
    const std::filesystem::path folder(folderName);
    std::filesystem::create_directories(folder);
    QorvObject* object = NewTarget();
    FieldOf<uint8_t>(object, "flag") = 1;
    FieldOf<uint16_t>(object, "letter") = 'Q';
    FieldOf<int32_t>(object, "i32") = -123456;
    FieldOf<int64_t>(object, "i64") = 0x0102030405060708;
    FieldOf<double>(object, "f64") = 2.5;
    FieldOf<QorvString*>(object, "text") = Scripting::NewStringFromUTF8("seed text");
    NewArrayIn(object, "bytes", 5);
    NewArrayIn(object, "shorts", 3);
    int32_t* ints =
        static_cast<int32_t*>(Scripting::GetArrayElementAddress(NewArrayIn(object, "ints", 2), 0, 4));
    ints[0] = 7, ints[1] = -7;
    QorvArray* texts = NewArrayIn(object, "texts", 2);
    Scripting::SetArrayElement(texts, 0, reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("one")));
    NewArrayIn(object, "positions", 2);
    NewArrayIn(object, "tints", 1);
    NewArrayIn(object, "pairs", 2);
    // Null elements of class arrays are made while the array is written.
    NewArrayIn(object, "nesteds", 2);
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
    EngineStartOptions options;
    options.level = kEngineLevelObjectModel;
    Check(StartEngine(options));
    // Corrupt data is logged as it is refused; the log's managed stack traces are not what this
    // target reads, so the entries carry none.
    SetAllStackTraceLogTypes(kStackTraceLogNone);
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data =
        std::filesystem::path(FUZZ_SCRIPTS_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"ScriptFieldStreamFuzzer"};
    QorvRegisterProgram();
    Check(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
    // The scripting manager opens the assemblies whose classes are serialized as nested values.
    auto* manager = static_cast<CilManager*>(
        Object::Produce(CilManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    Check(manager != nullptr);
    s_Manager = manager;
    dynamic_array<EngineString> names(kMemString);
    names.push_back(EngineString("VexelEngine.dll"));
    names.push_back(EngineString("FuzzScripts.dll"));
    manager->SetAssemblyNames(names);
    SetManagerPtrInContext(ManagerContext::kCilManager, manager);
    manager->AwakeFromLoad(0);
    GetCoreScriptingClasses();
    s_Target = Scripting::FindClassOptional("FuzzScripts.dll", "FuzzScripts", "Target");
    Check(s_Target != nullptr);
    s_Cache = BuildScriptCache(s_Target, nullptr, 0);
    s_OwnTree = new TypeTree(kMemTypeTree);
    TypeTreeGenerator generator(0, *s_OwnTree);
    generator.BeginTransfer("Base", "Target", nullptr, 0);
    TransferScriptObject(generator, NewTarget(), s_Target, s_Cache);
    generator.EndTransfer();
    if (const char* seeds = std::getenv("SKARROW_WRITE_FUZZ_SEEDS"))
        WriteSeeds(seeds);
    std::atexit(&Shutdown);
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
