// The required-components query against the script runtime started on the tests' engine assembly
// (Tests/Managed/VexelEngine), and without a running runtime.
#include <gtest/gtest.h>
#include <filesystem>
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/RequiredComponents.h"
#include "TestSupport/LogCapture.h"

// Checks the required-components query both with no runtime and against one started once for the
// whole fixture suite. Suite setup records whether the start worked, and each fixture test asserts
// that before it looks up a class, runs the query and inspects the array or the log.
void QorvRegisterProgram();

namespace
{
using qorv::vm::Class;
using qorv::vm::Runtime;

// Elements begin kArrayDataOffset bytes into the array object. This suits arrays of references
// only, and the index is not checked.
QorvObject* ElementAt(QorvArray* array, int32_t index)
{
    return reinterpret_cast<QorvObject**>(reinterpret_cast<char*>(array) + kArrayDataOffset)[index];
}

TEST(RequiredComponentsWithoutRuntime, AnswerNull)
{
    ASSERT_FALSE(Runtime::IsReady());
    EXPECT_EQ(GetRequiredComponentTypes(nullptr), nullptr);
}

class RequiredComponents : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The metadata lies at "<generated folder>/Metadata/global-metadata.dat".
        const std::filesystem::path metadata(CIL_TEST_METADATA);
        // Two parent_path calls drop the file name and then "Metadata", leaving the generated
        // folder.
        Runtime::SetDataDir(metadata.parent_path().parent_path().string().c_str());
        QorvRegisterProgram();
        s_Started = Runtime::Init("QORV Root Domain");
    }
    static void TearDownTestSuite()
    {
        Runtime::Shutdown();
        Runtime::SetDataDir("");
    }
    void SetUp() override { ASSERT_TRUE(s_Started) << "the runtime did not start on the test assembly"; }

    // Gives null when the assembly does not load, so callers assert on the result first.
    static QorvClass* EngineClass(const char* name)
    {
        const QorvAssembly* assembly = qorv::vm::Assembly::Load("VexelEngine");
        return assembly == nullptr ? nullptr
                                   : Class::FromName(qorv::vm::Assembly::GetImage(assembly), "VexelEngine", name);
    }

    static inline bool s_Started = false;
};

TEST_F(RequiredComponents, TheManagedQueryGetsTheClassesTypeObject)
{
    QorvClass* mover = EngineClass("Mover");
    ASSERT_NE(mover, nullptr);
    QorvArray* required = GetRequiredComponentTypes(mover);
    ASSERT_NE(required, nullptr);
    ASSERT_EQ(required->maxLength, 1);
    // Compares addresses, so the element must be the very type object of the class passed in.
    EXPECT_EQ(ElementAt(required, 0),
              reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(Class::GetType(mover))));

    // No class: the query runs with a null type object (the test body answers an empty array).
    QorvArray* none = GetRequiredComponentTypes(nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->maxLength, 0);
}

TEST_F(RequiredComponents, AManagedExceptionIsLoggedAndGivesNull)
{
    QorvClass* refusing = EngineClass("Refusing");
    ASSERT_NE(refusing, nullptr);
    // Capture starts after the class lookup, so the count of one covers the query alone.
    LogCapture log;
    EXPECT_EQ(GetRequiredComponentTypes(refusing), nullptr);
    EXPECT_TRUE(log.Contains("System.InvalidOperationException: Refusing cannot be required"));
    EXPECT_EQ(log.Count(kLogTypeException), 1u);
}
} // namespace
