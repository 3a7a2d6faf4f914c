#pragma once
// A fixture that starts the script runtime on a generated program before each test and shuts it
// down after it, so no test sees what another left in the runtime:
//
//   void QorvRegisterProgram();
//   class MyTest : public qorv::test::ScriptRuntimeTest
//   {
//   protected:
//       MyTest() : ScriptRuntimeTest(MY_METADATA, &QorvRegisterProgram) {}
//   };
#include <gtest/gtest.h>
#include "TestSupport/ScriptRuntime/ScriptRuntime.h"

namespace qorv::test
{

class ScriptRuntimeTest : public ::testing::Test
{
protected:
    ScriptRuntimeTest(const char* metadataPath, RegisterProgramFunction registerProgram)
        : m_MetadataPath(metadataPath), m_RegisterProgram(registerProgram)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(StartScriptRuntime(m_MetadataPath, m_RegisterProgram))
            << "the script runtime did not start on " << m_MetadataPath;
    }
    void TearDown() override { StopScriptRuntime(); }

private:
    const char* m_MetadataPath;
    RegisterProgramFunction m_RegisterProgram;
};

} // namespace qorv::test
