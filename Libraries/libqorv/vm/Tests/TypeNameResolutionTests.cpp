// Parsed type names resolved over a started runtime: the core-library fall-back, case, nested
// classes, generic arguments (bare and assembly-qualified), the arity check, and modifiers applied
// in the order written.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/vm/ArrayClasses.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"

namespace qorv::vm::test
{

namespace
{

class TypeNameResolutionTest : public StartedRuntimeTest
{
protected:
    static QorvTypeNameParseInfo Parsed(const std::string& text)
    {
        QorvTypeNameParseInfo info;
        TypeNameParser parser(info, text, false);
        // A function that returns a value cannot use the ASSERT macros, so a failed parse is
        // reported and the record is returned all the same.
        EXPECT_TRUE(parser.Parse(true)) << text;
        return info;
    }
    static const QorvType* Resolve(const std::string& text, bool ignoreCase = false)
    {
        // The second argument decides what happens when a type is not found: false gives null,
        // true raises a TypeLoadException.
        return Class::GetTypeFromParseInfo(Parsed(text), false, ignoreCase);
    }
    static QorvClass* ClassOf(const std::string& text)
    {
        const QorvType* type = Resolve(text);
        return type != nullptr ? Class::FromType(type) : nullptr;
    }
    // Looks the class up directly in an assembly's image, without the parser, so that expected
    // values do not depend on the code under test.
    static QorvClass* Named(const char* namespaceName, const char* name, const char* assembly = "mscorlib")
    {
        return Class::FromName(Assembly::GetImage(Assembly::Load(assembly)), namespaceName, name);
    }
};

TEST_F(TypeNameResolutionTest, FindsCoreClassesAndHonoursCase)
{
    QorvClass* int32 = Named("System", "Int32");
    ASSERT_NE(int32, nullptr);
    EXPECT_EQ(Resolve("System.Int32"), int32->byValueType);
    EXPECT_EQ(Resolve("System.Int32, mscorlib"), int32->byValueType);
    EXPECT_EQ(Resolve("system.int32"), nullptr);
    EXPECT_EQ(Resolve("system.int32", true), int32->byValueType);
    // A name of another assembly is not found without its assembly part.
    EXPECT_EQ(Resolve("Game.Outer"), nullptr);
    EXPECT_EQ(Resolve("System.Int32, NoSuchAssembly"), nullptr);
    EXPECT_EQ(
        ClassName(Raised([] { Class::GetTypeFromParseInfo(Parsed("Game.Missing, Game"), true, false); })),
        "TypeLoadException");
}

TEST_F(TypeNameResolutionTest, FindsNestedClassesOnlyAfterPlus)
{
    QorvClass* inner = ClassOf("Game.Outer+Inner, Game");
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->name, "Inner");
    ASSERT_NE(inner->declaringClass, nullptr);
    EXPECT_STREQ(inner->declaringClass->name, "Outer");
    // Without the plus, "Game.Outer" is read as the namespace of a top-level class Inner, which
    // does not exist.
    EXPECT_EQ(Resolve("Game.Outer.Inner, Game"), nullptr);
    // Ignoring case does not extend to nested names: "inner" fails even with the flag set.
    EXPECT_EQ(Resolve("Game.Outer+inner, Game", true), nullptr);
    // Nested classes are not found at the top level by their own names.
    EXPECT_EQ(Resolve("Inner, Game"), nullptr);
}

TEST_F(TypeNameResolutionTest, AppliesGenericArguments)
{
    QorvClass* dictionary = Named("System.Collections.Generic", "Dictionary`2");
    QorvClass* int32 = Named("System", "Int32");
    QorvClass* outer = Named("Game", "Outer", "Game");
    ASSERT_NE(dictionary, nullptr);
    const QorvType* arguments[] = {int32->byValueType, outer->byValueType};
    // The expected class is built from the same two types in the same order. Comparing pointers
    // below works because equal arguments lead to one shared class object.
    QorvClass* expected = Class::GetInflatedGenericInstanceClass(dictionary, arguments, 2);

    EXPECT_EQ(ClassOf("System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],[Game.Outer, Game]]"),
              expected);
    // The brackets around System.Int32 hold no assembly, so it is found through the core library,
    // while Game.Outer needs its own assembly part.
    EXPECT_EQ(ClassOf("System.Collections.Generic.Dictionary`2[[System.Int32],[Game.Outer, Game]], mscorlib"),
              expected);
    // A bare argument has no assembly part: Game.Outer is not found from the core library.
    EXPECT_EQ(Resolve("System.Collections.Generic.Dictionary`2[System.Int32,Game.Outer]"), nullptr);
    EXPECT_EQ(ClassName(Raised(
                  []
                  {
                      Class::GetTypeFromParseInfo(
                          Parsed("System.Collections.Generic.Dictionary`2[System.Int32,Game.Outer]"), true,
                          false);
                  })),
              "TypeLoadException");

    // A record whose argument count differs from the definition's raises whatever the flags say.
    QorvTypeNameParseInfo wrongCount = Parsed("Game.Box`1, Game");
    wrongCount.genericArguments.push_back(Parsed("System.Int32"));
    wrongCount.genericArguments.push_back(Parsed("System.Int32"));
    QorvException* raised = Raised([&] { Class::GetTypeFromParseInfo(wrongCount, false, false); });
    EXPECT_EQ(ClassName(raised), "ArgumentException");
}

TEST_F(TypeNameResolutionTest, AppliesModifiersInTheOrderWritten)
{
    QorvClass* int32 = Named("System", "Int32");
    ASSERT_TRUE(Class::Init(int32));
    QorvClass* jagged = ClassOf("System.Int32[,][]");
    ASSERT_NE(jagged, nullptr);
    // The modifiers wrap the type from left to right: [,] first makes a rank 2 array of Int32,
    // then [] makes a rank 1 array of those. C# reads the same brackets the other way round, as a
    // rank 2 array of rank 1 arrays.
    EXPECT_EQ(jagged, ArrayClasses::GetArrayClass(ArrayClasses::GetArrayClass(int32, 2, false), 1, false));
    EXPECT_EQ(jagged->rank, 1);
    EXPECT_EQ(jagged->elementClass->rank, 2);

    EXPECT_EQ(ClassOf("System.Int32[*]"), ArrayClasses::GetArrayClass(int32, 1, true));
    // A bounded array of rank 1 and a plain vector are different classes, although both have one
    // dimension.
    EXPECT_NE(ClassOf("System.Int32[*]"), ClassOf("System.Int32[]"));

    const QorvType* byRefPointer = Resolve("System.Int32*&");
    ASSERT_NE(byRefPointer, nullptr);
    EXPECT_TRUE(byRefPointer->byref);
    // By-reference is a flag on the type and has no class of its own, so the class behind
    // "Int32*&" is that of the pointer.
    EXPECT_EQ(Class::FromType(byRefPointer), Class::GetPtrClass(int32));
}

} // namespace

} // namespace qorv::vm::test
