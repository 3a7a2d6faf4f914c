// Feeds arbitrary text to the JSON reading of script fields into a fixed script class
// (FuzzScripts.Target, Fuzz/Managed/ScriptFieldTarget.decl: every kind of the engine's script API,
// arrays and lists, nested classes and structs). Texts that parse as a JSON object are read into a
// new object through the class's JSON read list; what was read must write as JSON, read back into
// another object and write again as the same text.
//
// SKARROW_WRITE_FUZZ_SEEDS=<folder> writes the seeds, the JSON of a new and of a filled object,
// into the folder when the target starts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "Fuzz/ScriptFieldFuzzing.h"
#include "Runtime/Serialize/JSONRead.h"
#include "Runtime/Serialize/JSONSerialization.h"
#include "Runtime/Serialize/JSONWrite.h"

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

std::string ToJSON(QorvObject* object)
{
    JSONWrite writer;
    TransferScriptObject(writer, object, scriptfuzzing::GetState().target, scriptfuzzing::GetState().cache);
    EngineString text;
    writer.OutputToString(text, false);
    return std::string(text.c_str(), text.size());
}

// False when the text is no JSON object.
bool FromJSON(std::vector<char> text, QorvObject* object)
{
    text.push_back('\0');
    EngineString error;
    JSONRead* reader = CreateJSONRead(text.data(), error, 0);
    if (reader == nullptr)
        return false;
    TransferScriptObject(*reader, object, scriptfuzzing::GetState().target, scriptfuzzing::GetState().cache);
    DestroyJSONRead(reader);
    return true;
}

void WriteSeed(const std::filesystem::path& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    scriptfuzzing::Start("ScriptFieldJSONFuzzer");
    if (const char* seeds = std::getenv("SKARROW_WRITE_FUZZ_SEEDS"))
    {
        const std::filesystem::path folder(seeds);
        std::filesystem::create_directories(folder);
        WriteSeed(folder / "new.json", ToJSON(NewTarget()));
        WriteSeed(folder / "filled.json", ToJSON(scriptfuzzing::NewFilledTarget()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    QorvObject* object = NewTarget();
    if (!FromJSON(std::vector<char>(data, data + size), object))
        return 0;
    const std::string written = ToJSON(object);
    QorvObject* copy = NewTarget();
    Check(FromJSON(std::vector<char>(written.begin(), written.end()), copy));
    Check(ToJSON(copy) == written);
    return 0;
}
