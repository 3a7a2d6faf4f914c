#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ScriptingClassLookup.h"

void QorvRegisterProgram();

namespace
{
bool s_Tried = false;
bool s_Started = false;

class CilTestRuntimeEnvironment : public testing::Environment
{
public:
    void TearDown() override
    {
        if (s_Started)
            ShutdownScriptingRuntime();
        s_Started = false;
    }
};

[[maybe_unused]] testing::Environment* const s_Environment =
    testing::AddGlobalTestEnvironment(new CilTestRuntimeEnvironment());
} // namespace

bool StartCilTestRuntime()
{
    if (s_Tried)
        return s_Started;
    s_Tried = true;
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data = std::filesystem::path(CIL_TEST_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"CilTests"};
    QorvRegisterProgram();
    s_Started = InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments);
    return s_Started;
}
