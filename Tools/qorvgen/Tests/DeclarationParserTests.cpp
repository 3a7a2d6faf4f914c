// The parser's syntax tree for each construct, and its behaviour on hostile input.
#include <gtest/gtest.h>
#include "Tools/qorvgen/DeclarationParser.h"

namespace qorv::gen::test
{

namespace
{

// Each test hands source text to Parse, which registers it as a file with the test's own
// Diagnostics and returns the syntax tree. Tests of well-formed text first require that there are
// no errors and then walk the tree by index, so the order of declarations in the text matters. The
// refusal test ignores the tree and reads only the diagnostics, using Repeat to build deeply
// nested text, and the last test checks what survives beside errors.
std::string Repeat(const char* s, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += s;
    return out;
}

// The file is added first because the parser takes its index. Diagnostics belongs to the caller,
// who reads the errors from it afterwards.
FileSyntax Parse(const std::string& text, Diagnostics& diagnostics)
{
    const int32_t file = diagnostics.AddFile("parse.decl");
    return ParseDeclarations(text, file, diagnostics);
}

TEST(DeclarationParser, NamespacesUsingsTypesAndInstantiations)
{
    Diagnostics d;
    FileSyntax f = Parse(R"(
        using System;
        using L = System.Collections.Generic.List<int>;
        [assembly: AssemblyVersion("1.2.3.4")]
        namespace A.B
        {
            namespace C { public struct S { } }
            [Serializable, Other(1)]
            public sealed class K<T, U> : Base<T>, IThing where T : class, new() where U : struct { }
            instantiate K<int, Lane>;
        }
        public enum E : byte { X = 1, Y, }
        public delegate R Func<R>(int a, ref R b);
    )",
                         d);
    // Fatal, since the tree of a failed parse may lack the elements indexed below.
    ASSERT_FALSE(d.HasErrors()) << d.Text();
    // Scope 0 is the file itself. A nested namespace gets its own scope, named by joining the
    // outer name and its own.
    ASSERT_EQ(f.scopes.size(), 3u);
    EXPECT_EQ(f.scopes[0].usings.size(), 2u);
    EXPECT_EQ(f.scopes[0].usings[1].alias, "L");
    EXPECT_EQ(f.scopes[1].name, "A.B");
    EXPECT_EQ(f.scopes[2].name, "A.B.C");
    ASSERT_EQ(f.assemblyAttributes.size(), 1u);
    // Types from all scopes share one list in source order, so S comes before K although its
    // namespace is nested.
    ASSERT_EQ(f.types.size(), 4u);
    EXPECT_EQ(f.types[0].name, "S");
    EXPECT_EQ(f.types[0].namespaceName, "A.B.C");
    const TypeDeclarationSyntax& k = f.types[1];
    EXPECT_EQ(k.kind, TypeDeclarationSyntax::Kind::kClass);
    EXPECT_EQ(k.modifiers, kModifierPublic | kModifierSealed);
    // Two attributes within one pair of brackets count separately.
    EXPECT_EQ(k.attributes.size(), 2u);
    EXPECT_EQ(k.genericParameters.size(), 2u);
    // The base class and the interface sit in one list, since syntax alone does not tell them
    // apart.
    EXPECT_EQ(k.bases.size(), 2u);
    EXPECT_EQ(k.bases[0].segments[0].arguments.size(), 1u);
    // There is one entry for each where clause, and the conditions of a clause are flags on that
    // entry.
    ASSERT_EQ(k.constraints.size(), 2u);
    EXPECT_TRUE(k.constraints[0].classConstraint && k.constraints[0].newConstraint);
    EXPECT_TRUE(k.constraints[1].structConstraint);
    ASSERT_EQ(f.instantiations.size(), 1u);
    // The scope index says where to resolve the names K and Lane: 1 is A.B.
    EXPECT_EQ(f.instantiations[0].scope, 1);
    EXPECT_EQ(f.types[2].kind, TypeDeclarationSyntax::Kind::kEnum);
    // The trailing comma after Y does not add a member.
    EXPECT_EQ(f.types[2].members.size(), 2u);
    EXPECT_EQ(f.types[3].kind, TypeDeclarationSyntax::Kind::kDelegate);
    EXPECT_EQ(f.types[3].parameters[1].mode, ParameterSyntax::Mode::kRef);
}

TEST(DeclarationParser, Members)
{
    Diagnostics d;
    FileSyntax f = Parse(R"(
        class C
        {
            public const float A = 1.5f, B = -2e3f;
            [SerializeField] private int[,] grid;
            public C(int x = 0);
            static C();
            ~C();
            public virtual T Get<T>(out int n, params object[] rest) where T : class;
            void IDisposable.Dispose();
            public int Score { get; protected set; }
            public string this[int i] { get; }
            public event Action Done;
            public event Action Raised { add; remove; }
            public class Nested { }
            public int? maybe;
            unsafe public byte* raw;
        }
    )",
                         d);
    ASSERT_FALSE(d.HasErrors()) << d.Text();
    const std::vector<MemberSyntax>& m = f.types.at(0).members;
    // Fourteen declarations give fifteen members, because "A = 1.5f, B = -2e3f" is split into two
    // fields. The indices after it are therefore one higher than the position in the text.
    ASSERT_EQ(m.size(), 15u);
    using K = MemberSyntax::Kind;
    EXPECT_EQ(m[0].kind, K::kField);
    EXPECT_EQ(m[1].name, "B");
    // The minus sign is an operator applied to a literal, not part of the number.
    EXPECT_EQ(m[1].value->kind, ExpressionSyntax::Kind::kUnary);
    EXPECT_EQ(m[2].type.kind, TypeSyntax::Kind::kArray);
    EXPECT_EQ(m[2].type.rank, 2);
    EXPECT_EQ(m[3].kind, K::kConstructor);
    EXPECT_NE(m[3].parameters[0].defaultValue, nullptr);
    // Compared for equality, so a static constructor carries no other modifier here.
    EXPECT_EQ(m[4].modifiers, kModifierStatic);
    EXPECT_EQ(m[5].kind, K::kFinalizer);
    EXPECT_EQ(m[6].genericParameters.size(), 1u);
    EXPECT_EQ(m[6].parameters[0].mode, ParameterSyntax::Mode::kOut);
    EXPECT_EQ(m[6].parameters[1].mode, ParameterSyntax::Mode::kParams);
    EXPECT_EQ(m[6].constraints.size(), 1u);
    // The qualifier IDisposable moves to explicitInterface, and name keeps only the last part.
    EXPECT_TRUE(m[7].explicitInterface.has_value());
    EXPECT_EQ(m[7].name, "Dispose");
    EXPECT_EQ(m[8].accessors.size(), 2u);
    // A modifier on an accessor stays with the accessor and is not merged into the property's own.
    EXPECT_EQ(m[8].accessors[1].modifiers, kModifierProtected);
    EXPECT_EQ(m[9].kind, K::kIndexer);
    EXPECT_EQ(m[10].kind, K::kEvent);
    EXPECT_EQ(m[11].accessors.size(), 2u);
    EXPECT_EQ(m[12].kind, K::kType);
    EXPECT_EQ(m[13].type.kind, TypeSyntax::Kind::kNullable);
    // This declaration also puts unsafe before public, so modifiers are accepted in that order.
    EXPECT_EQ(m[14].type.kind, TypeSyntax::Kind::kPointer);
}

TEST(DeclarationParser, ConstantExpressionsAndLiterals)
{
    Diagnostics d;
    FileSyntax f = Parse(R"(
        class C
        {
            const int A = 1 << 2 | 3 & 4 + 5 * 6;
            const string S = "a\tb\u00e9" + @"c""d";
            const char Ch = '\n';
            const ulong U = 0xFFFFFFFFFFFFFFFFul;
            const Type T = typeof(List<int>);
            const int D = default;
        }
    )",
                         d);
    ASSERT_FALSE(d.HasErrors()) << d.Text();
    const std::vector<MemberSyntax>& m = f.types.at(0).members;
    // | binds loosest, then &, then <<, then +, then *.
    const ExpressionSyntax& a = *m[0].value;
    // The tree is (1 << 2) | (3 & (4 + (5 * 6))), which is 4 | (3 & 34) = 4 | 2 = 6. The operator
    // is held as one character, so '<' stands for the shift.
    ASSERT_EQ(a.op, '|');
    EXPECT_EQ(a.operands[0].op, '<');
    EXPECT_EQ(a.operands[1].op, '&');
    EXPECT_EQ(a.operands[1].operands[1].op, '+');
    EXPECT_EQ(a.operands[1].operands[1].operands[1].op, '*');
    EXPECT_EQ(m[1].value->operands[0].text, "a\tb\xC3\xA9");
    // In a verbatim string a doubled quote stands for one quote.
    EXPECT_EQ(m[1].value->operands[1].text, "c\"d");
    EXPECT_EQ(m[2].value->integer, static_cast<uint64_t>('\n'));
    // The largest 64-bit value must be accepted without being taken for an overflow.
    EXPECT_EQ(m[3].value->integer, UINT64_MAX);
    EXPECT_TRUE(m[3].value->unsignedSuffix && m[3].value->longSuffix);
    EXPECT_EQ(m[4].value->kind, ExpressionSyntax::Kind::kTypeOf);
    EXPECT_EQ(m[5].value->kind, ExpressionSyntax::Kind::kDefault);
}

TEST(DeclarationParser, HostileInputIsRefusedWithoutCrashing)
{
    struct Case
    {
        std::string text;
        // An empty message means that the wording is not checked, only the number of errors.
        const char* message;
    };
    // The nested cases repeat one construct hundreds of times, so a recursive parser needs a depth
    // limit to keep its stack. The case with a zero byte passes its length of 12 explicitly,
    // because a string built from a plain literal would end at that byte.
    const Case cases[] = {
        {"class C { " + std::string(5000, '[') + " }", "expected a type"},
        {"class C { " + Repeat("List<", 200) + "int" + std::string(200, '>') + " x; }", "nested too deeply"},
        {"class C { int" + Repeat("[]", 200) + " x; }", "nested too deeply"},
        {"class C { const int X = " + std::string(300, '(') + "1" + std::string(300, ')') + "; }",
         "nested too deeply"},
        {"class C { const int X = " + std::string(300, '-') + "1; }", "nested too deeply"},
        {std::string(400, '}'), "unexpected '}'"},
        {"class C { const int X = 99999999999999999999999; }", "too large"},
        {std::string("class C\0 { }", 12), "unexpected byte 0"},
        {"class Caf\xC3\xA9 { }", "byte 0xC3 outside a string or comment"},
        {"class C { public int \xCE\xB1; }", "byte 0xCE outside a string or comment"},
        {"class C { public int x\xFF; }", "byte 0xFF outside a string or comment"},
        {"class C { const string S = @\"never closed", "unterminated string"},
        {"/* unterminated comment", ""},
    };
    for (const Case& c : cases)
    {
        Diagnostics d;
        Parse(c.text, d);
        if (*c.message)
        {
            // On failure only the first 500 characters are printed, as such input can produce long
            // text.
            EXPECT_NE(d.Text().find(c.message), std::string::npos) << d.Text().substr(0, 500);
        }
        // Holds for every case: input such as 400 stray braces must not make the error list grow
        // past the cap.
        EXPECT_LE(d.Errors().size(), Diagnostics::kMaximumErrors);
    }
}

TEST(DeclarationParser, TextOutsideASCIIIsAllowedInStringsAndComments)
{
    Diagnostics d;
    FileSyntax f = Parse("// caf\xC3\xA9\n/* \xE2\x82\xAC */ class C { const string S = \"\xC3\xA9\"; }", d);
    ASSERT_FALSE(d.HasErrors()) << d.Text();
    ASSERT_EQ(f.types.size(), 1u);
    // The two bytes of the character arrive unchanged, neither decoded nor escaped.
    EXPECT_EQ(f.types[0].members.at(0).value->text, "\xC3\xA9");
}

TEST(DeclarationParser, KeepsGoingAfterAnErrorInOneMember)
{
    Diagnostics d;
    FileSyntax f =
        Parse("class C\n{\n    public int = 3;\n    public int ok;\n    public void M() { }\n    public "
              "float fine;\n}\nclass D { }\n",
              d);
    // One error for the field without a name and one for the method with a body. A third would
    // mean that recovery stopped at the wrong place and reported a follow-on error.
    EXPECT_EQ(d.Errors().size(), 2u) << d.Text();
    ASSERT_EQ(f.types.size(), 2u);
    // Members with errors are dropped from the tree, while the valid ones around them stay in
    // order.
    ASSERT_EQ(f.types[0].members.size(), 2u);
    EXPECT_EQ(f.types[0].members[0].name, "ok");
    EXPECT_EQ(f.types[0].members[1].name, "fine");
}

} // namespace

} // namespace qorv::gen::test
