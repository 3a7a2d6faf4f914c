// Malformed declarations: each mistake is reported at its place with a clear message.
#include <gtest/gtest.h>
#include "Tools/qorvgen/Tests/GeneratorTestSupport.h"

namespace qorv::gen::test
{

namespace
{

// One row of the table: a source text and part of the message it must produce. The first '$' is
// removed before generation and its place becomes the expected line and column, so a source needs
// exactly one marker; a second would stay in the text that is parsed.
struct ErrorCase
{
    const char* source;  // '$' marks where the error is reported
    const char* message; // a part of the expected message
};

// Each row is a program of its own, generated on top of the test core library. The marker shows
// which side of a conflict is blamed: a duplicate is reported at the second declaration, a
// forgotten ';' at the token found instead. An inheritance cycle is reported at its first declared
// member, not at a class that merely leads into it: with X : B, A : B and B : A the error is at A
// and reads A -> B -> A, although X comes first.
const ErrorCase kErrorCases[] = {
    // Names
    {"class A { public $Foo f; }", "unknown type 'Foo'"},
    {"class Box<T> { } class A { public $Box b; }", "unknown type 'Box'"},
    {"namespace N { class A { } } class B { public $N.C c; }", "unknown type 'N.C'"},
    {"using $Nope.Stuff; class A { }", "unknown namespace 'Nope.Stuff'"},
    {"using A = B; using $B = A; class C { public A a; }", "refers to itself"},
    {"class A { } class $A { }", "type 'A' is declared twice"},
    {"namespace Sys { } namespace System { public interface $Single { } }",
     "System.Single must be declared as a struct"},
    {"[$Nope] class A { }", "unknown type 'Nope'"},
    {"class Base<T> { public class Node { } } class D : Base<int> { public $Node n; }",
     "nested type of a generic base"},
    // Members
    {"class A { public int x; public int $x; }", "duplicate member 'x'"},
    {"class A { public void M(int a); public void $M(int b); }", "duplicate member 'A.M(int)'"},
    {"class A { public int P { get; } public void $P(); }", "duplicate member 'P'"},
    {"interface I { int $x; }", "interfaces cannot declare fields"},
    {"static class U { public void $M(); }", "can only have static members"},
    {"class A { public event $int E; }", "must be a delegate"},
    {"class A { public void M(params int[] $a, int b); }", "must be the last one"},
    {"class A { public void M(int a = 1, int $b); }", "needs a default value"},
    {"struct S { public S $inner; }", "struct 'S' contains itself"},
    {"class A { $public abstract void M(); }", "which is not abstract"},
    {"class A { $public sealed void M(); }", "only an override can be sealed"},
    {"class A { public int x = $5; }", "only const fields have a value here"},
    {"class A { public void M() ${ } }", "declarations have no bodies"},
    // Inheritance and overrides
    {"class A { public override void $M(); }", "no base class has a virtual method"},
    {"class A { public void M(); } class B : A { public override void $M(); }",
     "the base method is not virtual"},
    {"class A { public virtual void M(); } class B : A { public sealed override void M(); } "
     "class C : B { public override void $M(); }",
     "cannot override the sealed"},
    {"class $A : B { } class B : A { }", "cycle in inheritance: A -> B -> A"},
    {"class $A : A { }", "cycle in inheritance: A -> A"},
    {"class X : B { } class $A : B { } class B : A { }", "cycle in inheritance: A -> B -> A"},
    {"class Y : X { } class X : D { } class $C : D { } class D : C { }", "cycle in inheritance: C -> D -> C"},
    {"interface $I : J { } interface J : I { }", "cycle in interface inheritance"},
    {"sealed class A { } class B : $A { }", "which is sealed"},
    {"class A { } struct S : $A { }", "a struct can only list interfaces"},
    {"class A { } class B { } class C : A, $B { }", "must come first"},
    {"interface I { void M(); } class $C : I { }", "does not implement interface member 'I.M()'"},
    {"abstract class A { public abstract void M(); } class $B : A { }",
     "does not implement the abstract method 'A.M()'"},
    {"interface I { void M(); } class A { void $I.M(); }", "does not list interface 'I'"},
    {"class Box<T> where T : struct { } class A { public $Box<string> b; }",
     "'string' does not satisfy the constraint 'struct'"},
    {"class A { } instantiate $A;", "names a generic instance"},
    // Constants
    {"class A { public const int X = $\"text\"; }", "wrong constant type: string cannot be 'int'"},
    {"class A { public const byte X = $300; }", "constant 300 does not fit in 'byte'"},
    {"class A { public const float X = $1.5; }", "write it with an 'f'"},
    {"class A { public const object X = $1; }", "an object constant can only be null"},
    {"enum E { A } class C { public void M(E e = $1); }", "wrong constant type: integer 1 cannot be 'E'"},
    {"class A { public const int $X = Y; public const int Y = X; }", "constant 'X' depends on itself"},
    {"class A { public const int X = $Nope; }", "unknown constant 'Nope'"},
    {"class A { public const int X = 1 $/ 0; }", "division by zero"},
    {"enum E : $string { A }", "the underlying type of an enumeration is an integer type"},
    // Attributes
    {"class N { } [$N] class A { }", "is not an attribute class"},
    {"class X : System.Attribute { public X(int a); } [$X(\"s\")] class A { }",
     "no public constructor of 'X' takes (string)"},
    {"class A { public const int[] X = $new int[] { 1 }; }",
     "a field initializer that is no constant needs code"},
    {"class X : System.Attribute { public X(int[] a); } [$X(new int[] { 1, \"s\" })] class A { }",
     "no public constructor of 'X' takes ('int[]')"},
    {"class X : System.Attribute { public X(int[] a); } [X($new int { 1 })] class A { }",
     "an array constant needs a one-dimensional array type, not 'int'"},
    {"class X : System.Attribute { public X(object a); } [$X(new[] { 1 })] class A { }",
     "no public constructor of 'X' takes (array)"},
    {"class X : System.Attribute { } [X($Missing = 1)] class A { }",
     "no public field or settable property 'Missing'"},
    {"class A { [$ThreadStatic] public int x; }", "[ThreadStatic] belongs on a static field"},
    {"[$NativeType(\"V\")] class A { }", "is not a struct"},
    {"struct S { [NativeField(\"a[0]\")] public int $x; }",
     "[NativeField] belongs on a field of a struct with [NativeType]"},
    {"[NativeType(\"V\")] struct S { [$NativeField(\"a[0]\")] public static int x; }",
     "[NativeField] belongs on an instance field"},
    // Syntax
    {"class A { public int x $}", "expected ';', found '}'"},
    {"class A { public const string S = $\"abc; }", "unterminated string"},
    {"class A { $# }", "unexpected character '#'"},
    {"class A { public int $; }", "expected a member name"},
    {"namespace N { class A { } $", "expected '}', found the end of the file"},
};

class DeclarationErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Turns the marker into a position, generates the program and looks for one diagnostic that fits
// in every respect. Further diagnostics do not fail the case, so a mistake may cause follow-up
// errors.
TEST_P(DeclarationErrors, AreReportedAtTheirPosition)
{
    const ErrorCase& c = GetParam();
    std::string source = c.source;
    const size_t marker = source.find('$');
    // Has to be fatal: without a marker, erase(npos, 1) would throw std::out_of_range.
    ASSERT_NE(marker, std::string::npos);
    // From here on, marker is the index of the character that followed the '$', or the length of
    // the text when the '$' came last, as in the row that expects the end of the file.
    source.erase(marker, 1);
    // Positions are 1-based. In "class A { public $Foo f; }" 17 characters come before the marker,
    // so the expected place is 1:18.
    int32_t line = 1, column = 1;
    for (size_t i = 0; i < marker; ++i)
    {
        // A newline belongs to the line it ends, so a marker right after one is at column 1 of the
        // next line.
        if (source[i] == '\n')
        {
            ++line;
            column = 1;
        }
        else
            ++column;
    }

    std::unique_ptr<GeneratedProgram> program = GenerateWithCore(source);
    EXPECT_FALSE(program->Succeeded());
    // A program with errors must not hand out metadata, not even a partial result.
    EXPECT_EQ(program->metadata, nullptr);
    bool found = false;
    // Path, line, column and text must fit the same diagnostic; two diagnostics that each match in
    // part leave found false.
    for (const Diagnostic& d : program->diagnostics.Errors())
        found |= d.path == "test.decl" && d.line == line && d.column == column &&
                 d.message.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << "expected test.decl:" << line << ":" << column << ": " << c.message
                       << "\nfor: " << c.source << "\ngot:\n"
                       << program->diagnostics.Text();
}

// Makes one test per row, with the row's index from 0 at the end of its name. A row inserted in
// the middle shifts the numbers of the rows after it.
INSTANTIATE_TEST_SUITE_P(Table, DeclarationErrors, ::testing::ValuesIn(kErrorCases));

// Uses two programs because the two kinds of mistakes come from different stages, and checks the
// formatted text rather than the fields of Diagnostic.
TEST(DeclarationErrorsReport, IndependentMistakesAreAllReportedWithFileLineAndColumn)
{
    // The ';' left out after b is noticed at the next token, the 'public' at 5:5. Parsing then
    // goes on with M, which is how the '{' at 5:21 gets an error of its own.
    const std::string source = "class A\n"
                               "{\n"
                               "    public Missing a;\n"
                               "    public int b\n"
                               "    public void M() { }\n"
                               "    public int c;\n"
                               "    public int c;\n"
                               "}\n";
    std::unique_ptr<GeneratedProgram> program = GenerateWithCore(source);
    const std::string text = program->diagnostics.Text();
    // Syntax errors stop before the semantic checks; both are reported.
    EXPECT_NE(text.find("test.decl:5:5: error: expected ';', found 'public'"), std::string::npos) << text;
    EXPECT_NE(text.find("test.decl:5:21: error: declarations have no bodies"), std::string::npos) << text;

    std::unique_ptr<GeneratedProgram> semantic =
        GenerateWithCore("class A\n{\n    public Missing a;\n    public int c;\n    public int c;\n}\n");
    const std::string semanticText = semantic->diagnostics.Text();
    EXPECT_NE(semanticText.find("test.decl:3:12: error: unknown type 'Missing'"), std::string::npos)
        << semanticText;
    // A duplicate also names the place of the first declaration: c stands at 4:16 and again at
    // 5:16.
    EXPECT_NE(
        semanticText.find("test.decl:5:16: error: duplicate member 'c' in 'A' (first at test.decl:4:16)"),
        std::string::npos)
        << semanticText;
}

// Puts First, Later and Last after the core library, in that order, and checks two ways in which a
// reference between assemblies fails.
TEST(DeclarationErrorsReport, AssembliesSeeOnlyTheAssembliesBeforeThem)
{
    std::vector<AssemblyDeclarations> assemblies = TestDeclarations();
    assemblies.resize(1);
    assemblies.push_back({"First", {{"first.decl", "public class A { public Later.B b; }"}}});
    assemblies.push_back(
        {"Later", {{"later.decl", "namespace Later { public class B { } class Hidden { } }"}}});
    assemblies.push_back({"Last", {{"last.decl", "public class C { public Later.Hidden h; }"}}});
    std::unique_ptr<GeneratedProgram> program = GenerateProgram(assemblies);
    const std::string text = program->diagnostics.Text();
    // Later.B is public, so only the order of the assemblies stands in the way. The error is
    // expected at the type name, column 25.
    EXPECT_NE(
        text.find(
            "first.decl:1:25: error: 'Later.B' is declared in assembly 'Later', which comes after 'First'"),
        std::string::npos)
        << text;
    // Last comes after Later, so the order is fine here; Hidden has no public modifier and cannot
    // be seen from another assembly.
    EXPECT_NE(text.find("last.decl:1:25: error: 'Later.Hidden' is not public outside assembly 'Later'"),
              std::string::npos)
        << text;
}

} // namespace

} // namespace qorv::gen::test
