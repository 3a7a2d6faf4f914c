#pragma once
// The fixture of the math value-type tests: the script runtime on the engine's script program with
// the engine's math internal calls registered, and boxing of engine value types.
#include <cstdio>
#include <gtest/gtest.h>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/Registration.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

void QorvRegisterProgram();

namespace vexel::test
{

class MathTest : public qorv::test::ScriptRuntimeTest
{
protected:
    MathTest() : ScriptRuntimeTest(ENGINE_SCRIPTS_METADATA, &QorvRegisterProgram) {}

    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        RegisterAllStrippedInternalCalls();
    }

    // A boxed copy of the value as an object of the named VexelEngine value type.
    template <class T> static QorvObject* Boxed(const char* type, T value)
    {
        char name[128];
        std::snprintf(name, sizeof(name), "VexelEngine.%s, VexelEngine", type);
        return qorv::codegen::Box(qorv::codegen::ClassFromName(name), value);
    }
};

} // namespace vexel::test
