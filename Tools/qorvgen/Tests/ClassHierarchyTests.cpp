// Checks over the class hierarchy: the inheritance depth the runtime takes, and the abstract
// methods each concrete class leaves open, found in one pass down the hierarchy.
#include <gtest/gtest.h>
#include <string>
#include "Tools/qorvgen/Tests/GeneratorTestSupport.h"
#include "Tools/qorvmeta/MetadataBuilder.h"

namespace qorv::gen::test
{

namespace
{

// Link0 derives from System.Object, each further LinkN from the one before.
std::string Chain(int32_t classes, const std::string& prefix = "Link")
{
    std::string text = "class " + prefix + "0 { public int value; }\n";
    for (int32_t i = 1; i < classes; ++i)
        text += "class " + prefix + std::to_string(i) + " : " + prefix + std::to_string(i - 1) + " { }\n";
    return text;
}

TEST(ClassHierarchy, ChainsDeeperThanTheRuntimeTakesAreRefusedOnceAtTheFirstClassPastTheBound)
{
    // Link253 has 255 classes in its chain: Object and Link0 to Link253.
    const int32_t fitting = meta::kMaximumHierarchyDepth - 1;
    std::unique_ptr<GeneratedProgram> deepest = GenerateWithCore(Chain(fitting));
    EXPECT_TRUE(deepest->Succeeded()) << deepest->diagnostics.Text();

    const std::string message = "error: 'Link254' has 256 classes in its inheritance chain (itself and "
                                "System.Object included); the runtime takes at most 255";
    for (int32_t classes : {fitting + 1, 20000})
    {
        std::unique_ptr<GeneratedProgram> program = GenerateWithCore(Chain(classes));
        EXPECT_FALSE(program->Succeeded()) << classes;
        ASSERT_EQ(program->diagnostics.Errors().size(), 1u) << program->diagnostics.Text();
        EXPECT_NE(program->diagnostics.Text().find("test.decl:255:7: " + message), std::string::npos)
            << program->diagnostics.Text();
    }

    // Each chain past the bound is reported at its own first class past it.
    std::unique_ptr<GeneratedProgram> two = GenerateWithCore(Chain(300) + Chain(260, "Other"));
    ASSERT_EQ(two->diagnostics.Errors().size(), 2u) << two->diagnostics.Text();
    EXPECT_NE(two->diagnostics.Text().find("'Other254' has 256 classes"), std::string::npos)
        << two->diagnostics.Text();
}

struct OpenAbstractCase
{
    const char* source;
    // The diagnostics' text, one "does not implement" line per open method, in order.
    const char* expected;
};

const OpenAbstractCase kOpenAbstractCases[] = {
    // Nearest base first, each base's methods in declaration order.
    {"abstract class A { public abstract void M(); public abstract void N(); }\n"
     "abstract class B : A { public override void M(); public abstract void P(); }\n"
     "class C : B { }\n",
     "test.decl:3:7: error: 'C' does not implement the abstract method 'B.P()'\n"
     "test.decl:3:7: error: 'C' does not implement the abstract method 'A.N()'\n"},
    // An abstract override replaces its base: only the nearer one is open.
    {"abstract class A { public abstract void M(); }\n"
     "abstract class B : A { public abstract override void M(); }\n"
     "class C : B { }\n",
     "test.decl:3:7: error: 'C' does not implement the abstract method 'B.M()'\n"},
    // Siblings do not see each other's overrides; a concrete class below a concrete class that
    // leaves a method open leaves it open too.
    {"abstract class A { public abstract void M(); public abstract void N(); }\n"
     "class B : A { public override void M(); public override void N(); }\n"
     "class C : A { public override void M(); }\n"
     "class D : C { }\n"
     "class E : B { }\n",
     "test.decl:3:7: error: 'C' does not implement the abstract method 'A.N()'\n"
     "test.decl:4:7: error: 'D' does not implement the abstract method 'A.N()'\n"},
    // An override of an override closes the first abstract method through its chain of bases.
    {"abstract class A { public abstract void M(); }\n"
     "class B : A { public override void M(); }\n"
     "class C : B { public override void M(); }\n"
     "class D : C { }\n",
     ""},
    // Through a generic base.
    {"abstract class G<T> { public abstract T Get(); }\n"
     "class H : G<int> { }\n"
     "class K : G<int> { public override int Get(); }\n",
     "test.decl:2:7: error: 'H' does not implement the abstract method 'G<T>.Get()'\n"},
};

class OpenAbstractMethods : public ::testing::TestWithParam<OpenAbstractCase>
{
};

TEST_P(OpenAbstractMethods, AreReportedForEachConcreteClass)
{
    const OpenAbstractCase& c = GetParam();
    std::unique_ptr<GeneratedProgram> program = GenerateWithCore(c.source);
    EXPECT_EQ(program->diagnostics.Text(), c.expected) << c.source;
}

INSTANTIATE_TEST_SUITE_P(Table, OpenAbstractMethods, ::testing::ValuesIn(kOpenAbstractCases));

// Many chains at the deepest the runtime takes, an abstract method at each root implemented one
// level below: every class is concrete and nothing is open.
TEST(ClassHierarchy, AForestOfDeepestChainsHasNoOpenAbstractMethod)
{
    std::string text;
    for (int32_t chain = 0; chain < 40; ++chain)
    {
        const std::string p = "T" + std::to_string(chain) + "_";
        text += "abstract class " + p + "0 { public abstract void Run(); }\n";
        text += "class " + p + "1 : " + p + "0 { public override void Run(); }\n";
        for (int32_t i = 2; i < meta::kMaximumHierarchyDepth - 1; ++i)
            text += "class " + p + std::to_string(i) + " : " + p + std::to_string(i - 1) + " { }\n";
    }
    std::unique_ptr<GeneratedProgram> program = GenerateWithCore(text);
    EXPECT_TRUE(program->Succeeded()) << program->diagnostics.Text().substr(0, 2000);
}

} // namespace

} // namespace qorv::gen::test
