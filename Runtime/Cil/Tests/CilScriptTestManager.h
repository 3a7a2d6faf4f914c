#pragma once
// A test fixture with the script runtime on the tests' assemblies, the engine's object model, and a
// scripting manager in its slot that opened "VexelEngine.dll" and woke (what the core library
// lacks of the common classes is logged then, outside the tests' captures).
#include <gtest/gtest.h>
#include "Runtime/Cil/CilManager.h"

struct QorvClass;

class CilScriptTestManager : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    CilManager& Manager() { return *m_Manager; }
    // A class of the tests' "Scripts" namespace in "VexelEngine.dll".
    static QorvClass* Script(const char* name);
    // Calls of the engine's VexelEngine.UnhandledExceptionHandler.RegisterUECatcher since SetUp.
    static int RegisterUECatcherCalls();

private:
    CilManager* m_Manager = nullptr;
};
