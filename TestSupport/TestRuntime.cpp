#include "TestSupport/TestRuntime.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Logging/Check.h"
#include "TestSupport/TempFolder.h"

namespace
{
// The application's default folders ("$XDG_DATA_HOME/Skarrow": preferences, documents, caches)
// lie in a folder of the test process's own, so no test reads or writes the user's, whichever
// test forgets to choose a device root of its own or goes back to the default one.
std::unique_ptr<TempFolder> s_DataHome;

void FailTheTest(const char* condition, const char* message, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "Assertion failed: " << condition << (message[0] != '\0' ? ": " : "")
                               << message;
}
} // namespace

void InitializeTestRuntime()
{
    s_DataHome = std::make_unique<TempFolder>();
    setenv("XDG_DATA_HOME", s_DataHome->Path().c_str(), 1);
    EngineStartOptions options;
    options.level = kEngineLevelFoundation;
    if (!StartEngine(options))
        std::abort();
    SetAssertHandler(&FailTheTest);
}

void CleanupTestRuntime()
{
    SetAssertHandler(nullptr);
    StopEngine();
    s_DataHome.reset();
}

bool StartTestEngine(EngineLevel level, void (*registerExtraClasses)())
{
    StopEngine(kEngineLevelFoundation);
    EngineStartOptions options;
    options.level = level;
    options.registerExtraClasses = registerExtraClasses;
    return StartEngine(options);
}

void StopTestEngine()
{
    StopEngine(kEngineLevelFoundation);
}
