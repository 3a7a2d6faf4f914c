/*
 * Keeps at most one script runtime alive per test: s_Started, shared by the start and stop
 * functions and a gtest listener, records whether a shutdown is due.
 */
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/ScriptingClassLookup.h"

void QorvRegisterProgram();

namespace
{
bool s_Started = false;

// Shuts the runtime down after every test that started it.
class CilTestRuntimeListener : public testing::EmptyTestEventListener
{
public:
    // Runs after the fixture's TearDown, which can therefore still use the runtime.
    void OnTestEnd(const testing::TestInfo&) override
    {
        if (s_Started)
            ShutdownScriptingRuntime();
        s_Started = false;
    }
};

// Initialised before main, so the listener is in place for the first test; gtest owns and deletes
// it.
[[maybe_unused]] const bool s_Listening =
    (testing::UnitTest::GetInstance()->listeners().Append(new CilTestRuntimeListener()), true);
} // namespace

bool StartCilTestRuntime()
{
    if (s_Started)
        return true;
    // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
    const std::string data = std::filesystem::path(CIL_TEST_METADATA).parent_path().parent_path().string();
    const char* const arguments[] = {"CilTests"};
    QorvRegisterProgram();
    // A failed start leaves the flag false, so the next call tries again.
    s_Started = InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments);
    return s_Started;
}

void StopCilTestRuntime()
{
    if (s_Started)
        ShutdownScriptingRuntime();
    // Keeps the listener from shutting down a second time when the test ends.
    s_Started = false;
}
