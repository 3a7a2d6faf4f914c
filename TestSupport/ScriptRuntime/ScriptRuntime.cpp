/*
 * Starts and stops the script runtime around a generated program, keeping its data folder in step.
 */
#include "TestSupport/ScriptRuntime/ScriptRuntime.h"
#include <filesystem>
#include "Libraries/libqorv/vm/Runtime.h"

namespace qorv::test
{

bool StartScriptRuntime(const char* metadataPath, RegisterProgramFunction registerProgram)
{
    const std::filesystem::path metadata(metadataPath);
    // Two steps up drop the file name and its folder: game/Metadata/global-metadata.dat gives
    // game. Folder and program are both set before Init runs.
    vm::Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
    registerProgram();
    return vm::Runtime::Init("QORV Root Domain");
}

void StopScriptRuntime()
{
    if (vm::Runtime::IsReady())
        vm::Runtime::Shutdown();
    vm::Runtime::SetDataDir("");
}

} // namespace qorv::test
