#include "TestSupport/TestRuntime.h"
#include <gtest/gtest.h>
#include "Runtime/Engine/Engine.h"
#include "Runtime/Logging/Check.h"

namespace
{
void FailTheTest(const char* condition, const char* message, const char* file, int line)
{
    ADD_FAILURE_AT(file, line) << "Assertion failed: " << condition << (message[0] != '\0' ? ": " : "")
                               << message;
}
} // namespace

void InitializeTestRuntime()
{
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
