// The engine assembly's internal-call table as the generator wrote it for the real VexelEngine
// declarations, registered by RegisterAllStrippedInternalCalls: names are unique, each is an
// extern method the loaded assembly declares, bodies the Cil module defines are linked out of its
// static library and reached through the managed wrappers, and a declared call without a body
// resolves to System.MissingMethodException naming it.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/InternalCallTable.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Runtime/Cil/Registration.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ScriptRuntime/ManagedValues.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"
#include "VexelEngine/DebugLogHandler.h"

void QorvRegisterProgram();

namespace
{

using qorv::test::Raised;
using qorv::test::Utf8;

constexpr uint16_t kMethodImplInternalCall = 0x1000;

class InternalCallTableTest : public qorv::test::ScriptRuntimeTest
{
protected:
    InternalCallTableTest() : ScriptRuntimeTest(ENGINE_SCRIPTS_METADATA, &QorvRegisterProgram) {}

    void SetUp() override
    {
        ScriptRuntimeTest::SetUp();
        m_Entries = qorv::codegen::GetInternalCallTable(&m_Count);
        ASSERT_NE(m_Entries, nullptr) << "the program lists no engine internal call";
        RegisterAllStrippedInternalCalls();
    }

    // The managed method a registered name stands for (its extern overload when there is one):
    // "Namespace.Outer/Inner::Method" is looked up as "Namespace.Outer+Inner, VexelEngine".
    static const QorvMethod* DeclaredMethod(const std::string& name)
    {
        const size_t colons = name.find("::");
        if (colons == std::string::npos)
            return nullptr;
        std::string type = name.substr(0, colons);
        for (char& c : type)
            if (c == '/')
                c = '+';
        QorvClass* klass = nullptr;
        if (Raised([&] { klass = qorv::codegen::ClassFromName((type + ", VexelEngine").c_str()); }) !=
            nullptr)
            return nullptr;
        if (klass == nullptr)
            return nullptr;
        // Overloads may mix managed bodies with the extern one: the extern one answers.
        const std::string method = name.substr(colons + 2);
        const QorvMethod* found = nullptr;
        void* cursor = nullptr;
        while (const QorvMethod* candidate = qorv::vm::Class::GetMethods(klass, &cursor))
        {
            if (method != candidate->name)
                continue;
            if (found == nullptr || (candidate->implFlags & kMethodImplInternalCall) != 0)
                found = candidate;
        }
        return found;
    }

    const QorvInternalCallEntry* m_Entries = nullptr;
    size_t m_Count = 0;
};

TEST_F(InternalCallTableTest, NamesAreUniqueAndEachIsADeclaredExternMethod)
{
    for (size_t i = 0; i < m_Count; ++i)
    {
        const std::string name = m_Entries[i].name;
        if (i > 0)
        {
            EXPECT_LT(std::string(m_Entries[i - 1].name), name) << "sorted without a repeated name";
        }
        EXPECT_EQ(name.find('('), std::string::npos) << name << ": registered without parameter list";
        const QorvMethod* method = DeclaredMethod(name);
        ASSERT_NE(method, nullptr) << name << " is not declared by the VexelEngine assembly";
        EXPECT_NE(method->implFlags & kMethodImplInternalCall, 0) << name << " is not declared extern";
        if (m_Entries[i].body != nullptr)
        {
            EXPECT_EQ(qorv::vm::InternalCalls::Resolve(name.c_str()), m_Entries[i].body) << name;
        }
    }
}

// The body of VexelEngine.DebugLogHandler::Internal_Log lives in the Cil module's static library and
// nothing but the table refers to it: the managed call reaches it, so the table's reference linked it.
TEST_F(InternalCallTableTest, BodiesOfTheCilLibraryAreLinkedAndReachedThroughTheWrappers)
{
    LogCapture log;
    VexelEngine_DebugLogHandler_Internal_Log_Wrapper(
        3, qorv::codegen::NewString("through the table"), nullptr, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].message, "through the table");
}

// Prints the declared calls whose body no module defines yet; each resolves to the
// missing-method exception whose message is its name.
TEST_F(InternalCallTableTest, DeclaredCallsWithoutBodyAreListedAndRaiseMissingMethod)
{
    size_t missing = 0;
    for (size_t i = 0; i < m_Count; ++i)
    {
        if (m_Entries[i].body != nullptr)
            continue;
        ++missing;
        std::printf("declared without body: %s\n", m_Entries[i].name);
        EXPECT_EQ(qorv::vm::InternalCalls::Resolve(m_Entries[i].name), nullptr) << m_Entries[i].name;
        using Function = void (*)();
        Function slot = nullptr;
        QorvException* raised = Raised([&] { qorv::codegen::ResolveInternalCall(slot, m_Entries[i].name); });
        ASSERT_NE(raised, nullptr) << m_Entries[i].name;
        EXPECT_EQ(qorv::test::ClassName(reinterpret_cast<QorvObject*>(raised)),
                  "System.MissingMethodException");
        EXPECT_EQ(Utf8(raised->message), m_Entries[i].name);
    }
    std::printf("%zu of %zu declared internal calls have no body\n", missing, m_Count);
}

} // namespace
