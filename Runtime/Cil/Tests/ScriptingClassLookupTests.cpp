// The runtime's start-up for the engine, the assemblies the scripting manager opens, the class
// and method look-ups by name, and the core scripting class table, on the tests' engine assembly.
#include <gtest/gtest.h>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ManagedAttributes.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

// Turns literals into the list type that Open takes. An empty literal stays an entry of its own,
// and the test that opens "VexelEngine", "" and "Missing.dll" relies on that to get three slots.
dynamic_array<EngineString> Names(std::initializer_list<const char*> names)
{
    dynamic_array<EngineString> list(kMemString);
    for (const char* name : names)
        list.push_back(EngineString(name));
    return list;
}

// Opens the test engine assembly anew before each test, so a test may call Open with other names,
// as two of them do, without changing what the next one sees.
class ScriptingClassLookup : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before Open, and gtest then skips the test body, so no
        // look-up runs against a runtime that did not start.
        ASSERT_TRUE(StartCilTestRuntime()) << "the runtime did not start on the test assembly";
        GetCilAssemblyImages().Open(Names({"VexelEngine.dll"}));
    }
    void TearDown() override { GetCilAssemblyImages().Clear(); }
};

TEST(ScriptingRuntimeStart, TheRuntimeStartsWithTheUnhandledExceptionPolicyZero)
{
    // The policy is moved off zero first, so the 0 read below has to come from the start-up and
    // cannot be a value that was there all along.
    qorv::vm::Runtime::SetUnhandledExceptionPolicy(1);
    ASSERT_TRUE(StartCilTestRuntime());
    EXPECT_EQ(qorv::vm::Runtime::GetUnhandledExceptionPolicy(), 0);
}

TEST_F(ScriptingClassLookup, TheRuntimeRunsUnderTheRootDomainName)
{
    EXPECT_TRUE(qorv::vm::Runtime::IsReady());
    EXPECT_EQ(qorv::vm::Runtime::GetRootDomainFriendlyName(), "QORV Root Domain");
}

TEST_F(ScriptingClassLookup, AnAssemblyNameWithoutExtensionOpensTheDllAndAMissingOneLeavesNull)
{
    CilAssemblyImages& images = GetCilAssemblyImages();
    images.Open(Names({"VexelEngine", "", "Missing.dll"}));
    // A name that cannot be opened still takes a slot: indices follow the order of the names, so
    // slots 1 and 2 hold null instead of being left out.
    ASSERT_EQ(images.GetCount(), 3u);
    ASSERT_NE(images.GetImage(0), nullptr);
    // The name was given without an extension, so the image's own name shows which file the
    // look-up settled on.
    EXPECT_STREQ(qorv::vm::Image::GetName(images.GetImage(0)), "VexelEngine.dll");
    EXPECT_EQ(images.GetImage(1), nullptr);
    EXPECT_EQ(images.GetImage(2), nullptr);

    // The opened image answers to its file name and to the name without extension.
    EXPECT_NE(images.FindClass("VexelEngine.dll", "VexelEngine", "Object"), nullptr);
    EXPECT_NE(images.FindClass("VexelEngine", "VexelEngine", "Object"), nullptr);
    EXPECT_EQ(images.FindClass("Missing.dll", "VexelEngine", "Object"), nullptr);
    // "mscorlib.dll" is the core library, opened or not.
    EXPECT_EQ(images.FindClass("mscorlib.dll", "System", "String"), qorv_defaults.stringClass);
}

TEST_F(ScriptingClassLookup, ASlashNamesANestedClassAndAMissingOuterClassGivesNullWithoutALog)
{
    // Made before the first look-up, so the empty check at the end covers the found classes as
    // well as the three that are missing.
    LogCapture log;
    QorvClass* outer = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Outer");
    QorvClass* inner = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Outer/Inner");
    QorvClass* deepest =
        Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Outer/Inner/Deepest");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(deepest, nullptr);
    // A nested class carries only the last part of the path as its name. The rest is kept in the
    // declaringClass chain: Deepest points to Inner, and Inner to Outer.
    EXPECT_STREQ(Class::GetName(inner), "Inner");
    EXPECT_EQ(inner->declaringClass, outer);
    EXPECT_EQ(deepest->declaringClass, inner);
    EXPECT_EQ(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Missing/Inner"), nullptr);
    EXPECT_EQ(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Outer/Missing"), nullptr);
    // A nested class is not found by its bare name; the path has to start at the outermost class.
    EXPECT_EQ(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Inner"), nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ScriptingClassLookup, RequiredLookUpsLogWhatIsMissing)
{
    LogCapture log;
    EXPECT_EQ(Scripting::FindClassRequired("VexelEngine.dll", "VexelEngine", "Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("Unable to find type [VexelEngine.dll]VexelEngine.Nowhere"));
    EXPECT_EQ(Scripting::FindMethodRequired("VexelEngine.dll", "VexelEngine", "Debug", "Nothing").method,
              nullptr);
    EXPECT_TRUE(log.Contains("Unable to find method Nothing in [VexelEngine.dll]VexelEngine.Debug"));
    // Here the class itself is missing. The message still names the method, and the count of three
    // errors below shows that the missing class adds no entry of its own.
    EXPECT_EQ(Scripting::FindMethodRequired("VexelEngine.dll", "VexelEngine", "Nowhere", "Break").method,
              nullptr);
    EXPECT_TRUE(log.Contains("Unable to find method Break in [VexelEngine.dll]VexelEngine.Nowhere"));
    EXPECT_EQ(log.Count(kLogTypeError), 3u);

    // The errors above are dropped so that the last check covers just these two calls: a required
    // method that exists and an optional one that does not.
    log.Clear();
    EXPECT_NE(Scripting::FindMethodRequired("VexelEngine.dll", "VexelEngine", "Debug", "Fail").method,
              nullptr);
    EXPECT_EQ(Scripting::FindMethodOptional("VexelEngine.dll", "VexelEngine", "Debug", "Nothing").method,
              nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(ScriptingClassLookup, TheCoreTableIsBuiltOnceAndAnewWhenTheTablesAreRebuilt)
{
    CoreScriptingClasses* table = GetCoreScriptingClasses();
    ASSERT_NE(table, nullptr);
    // The capture starts after the first call, because that call may build the table and log the
    // classes the test assembly lacks.
    LogCapture log;
    EXPECT_EQ(GetCoreScriptingClasses(), table);
    EXPECT_TRUE(log.Messages().empty()) << "the second call builds nothing";

    // A rebuild makes a new record against the assemblies open now.
    Scripting::RebuildScriptingClassTables();
    table = GetCoreScriptingClasses();
    // Keyframe and WWW are both absent from the test assembly and both entries end up null; only
    // the required one is reported.
    EXPECT_TRUE(log.Contains("Unable to find type [VexelEngine.dll]VexelEngine.Keyframe"));
    EXPECT_FALSE(log.Contains("WWW")) << "an optional class is missing silently";
    EXPECT_EQ(table->www, nullptr);
    EXPECT_EQ(table->keyframe, nullptr);
    EXPECT_EQ(table->object, Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Object"));
    EXPECT_NE(table->object, nullptr);
    EXPECT_NE(table->vexelException, nullptr);
    EXPECT_NE(table->attributeHelperEngineGetRequiredComponents.method, nullptr);
    EXPECT_NE(table->unhandledExceptionHandlerRegisterUECatcher.method, nullptr);

    // Without the engine assembly every entry is missing.
    GetCilAssemblyImages().Open(Names({"Missing.dll"}));
    Scripting::RebuildScriptingClassTables();
    CoreScriptingClasses* rebuilt = GetCoreScriptingClasses();
    // Only the addresses are compared. The earlier record's fields are not read once the tables
    // have been rebuilt.
    EXPECT_NE(rebuilt, table);
    EXPECT_EQ(rebuilt->object, nullptr);
    // The log still holds the first rebuild's messages, but that rebuild found Object, so this
    // line can only come from the second one.
    EXPECT_TRUE(log.Contains("Unable to find type [VexelEngine.dll]VexelEngine.Object"));

    // A missing entry is not remembered: with the assembly open again, the next rebuild finds
    // Object.
    GetCilAssemblyImages().Open(Names({"VexelEngine.dll"}));
    Scripting::RebuildScriptingClassTables();
    EXPECT_NE(GetCoreScriptingClasses()->object, nullptr);
}
} // namespace

namespace
{
int s_CountedBuilds = 0;
void CountBuild()
{
    ++s_CountedBuilds;
}
// Leaves the counter alone, so a clear that runs between two builds cannot hide the second build.
void ClearNothing() {}

// A table whose record was cleared registers again when it is next made: a rebuild still builds it
// once.
TEST_F(ScriptingClassLookup, ATablePairRegisteredAgainIsBuiltOncePerRebuild)
{
    Scripting::RegisterScriptingClassTable(&CountBuild, &ClearNothing);
    Scripting::RegisterScriptingClassTable(&CountBuild, &ClearNothing);
    // Zeroed after both registrations, so only builds made by the rebuild are counted. If the pair
    // were held twice, the count would be 2.
    s_CountedBuilds = 0;
    LogCapture missing; // the other tables report what the open assemblies lack
    Scripting::RebuildScriptingClassTables();
    EXPECT_EQ(s_CountedBuilds, 1);
}

class ManagedAttributes : public ScriptingClassLookup
{
protected:
    void SetUp() override
    {
        // Must come first: the table below is looked up in the images this call opens.
        ScriptingClassLookup::SetUp();
        // The table made against the assemblies open now.
        GetCoreScriptingClasses();
        // The call above may hand back a table that an earlier test made, so the rebuild looks the
        // entries up again in the images just opened.
        Scripting::RebuildScriptingClassTables();
    }
    static QorvClass* EngineClass(const char* name)
    {
        return Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
    }
};

TEST_F(ManagedAttributes, TheQueriesAnswerWhatTheManagedMethodsReturn)
{
    EXPECT_EQ(ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(EngineClass("Mover")),
              EngineClass("Mover"));
    EXPECT_EQ(ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(EngineClass("Resettable")),
              nullptr);
    EXPECT_EQ(ManagedAttributeManager::GetDefaultExecutionOrderFor(EngineClass("Mover")), 42);
    // 0 is the answer for a class without an order. The next test gets the same 0 from an
    // exception, so only the log tells the two apart.
    EXPECT_EQ(ManagedAttributeManager::GetDefaultExecutionOrderFor(EngineClass("Resettable")), 0);
    QorvArray* required = ManagedAttributeManager::GetRequiredComponents(EngineClass("Mover"));
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->maxLength, 1);
}

TEST_F(ManagedAttributes, ARaisedExceptionIsLoggedAndGivesZero)
{
    LogCapture log;
    EXPECT_EQ(ManagedAttributeManager::GetDefaultExecutionOrderFor(EngineClass("Refusing")), 0);
    EXPECT_TRUE(log.Contains("System.InvalidOperationException: no order for Refusing"));
    EXPECT_EQ(ManagedAttributeManager::GetRequiredComponents(EngineClass("Refusing")), nullptr);
    // Each of the two failing queries logs its own exception, the one that returns an array as
    // well as the one that returns a number.
    EXPECT_EQ(log.Count(kLogTypeException), 2u);
}
} // namespace
