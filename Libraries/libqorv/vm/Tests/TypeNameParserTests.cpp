// The type-name parser over a table of names, valid and hostile: nesting, generic arguments bare
// and bracketed, modifiers in the order written, assembly properties, and text that must be
// refused cleanly (truncated brackets, wrong argument counts, huge ranks, deep nesting).
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"
#include "Libraries/libqorv/vm/TypeNameParser.h"

namespace qorv::vm::test
{

namespace
{

using Info = QorvTypeNameParseInfo;
// A modifier list mixes two kinds of entry: a positive number is an array rank, and these named
// constants stand for the other forms. kBounded takes the entry after it as its rank, so "[*]"
// becomes {kBounded, 1} while "[]" is just {1}.
constexpr int32_t kPtr = Info::kPointer;
constexpr int32_t kBounded = Info::kBoundedNextArray;
constexpr int32_t kRef = Info::kByReference;

// Rows are filled by position, so a new field belongs at the end, with a default. In an accepted
// row a field left out is still compared, which asserts that the parser left it empty. A refused
// row gives only its text and false.
struct ParseCase
{
    const char* text;
    bool ok;
    const char* typeNamespace = "";
    const char* typeName = "";
    std::vector<std::string> nested = {};
    std::vector<int32_t> modifiers = {};
    size_t argumentCount = 0;
    const char* assembly = "";
};

// With partial false the parse succeeds only if the whole text is consumed; with partial true,
// text may remain after the name. Passing acceptAssembly as false stops the parser from reading an
// assembly part after the type.
bool ParseText(Info& info, const std::string& text, bool partial = false, bool acceptAssembly = true)
{
    TypeNameParser parser(info, text, partial);
    return parser.Parse(acceptAssembly);
}

TEST(TypeNameParserTest, ParsesTheTableOfNames)
{
    // Each comma in an array bracket adds one to the rank and the brackets are recorded left to
    // right, so "Int32[,][]" gives {2, 1}. Argument counts add up over the nesting:
    // Outer`1+Inner`1 needs 1 + 1 = 2 arguments, both held by the one record. A backslash escapes
    // the character after it and stays in the stored name, so the C++ literal "Name\\+Plus" is one
    // type called Name\+Plus and not a nested one. The refused rows include text that breaks off
    // at different points inside a bracket.
    const std::vector<ParseCase> cases = {
        {"System.Int32", true, "System", "Int32"},
        {"  Int32  ", true, "", "Int32"},
        {"A.B.C.Name", true, "A.B.C", "Name"},
        {"Outer+Inner", true, "", "Outer", {"Inner"}},
        {"N.Outer`1+Inner`1[A,B]", true, "N", "Outer`1", {"Inner`1"}, {}, 2},
        {"System.Collections.Generic.Dictionary`2[System.Int32,System.String]",
         true,
         "System.Collections.Generic",
         "Dictionary`2",
         {},
         {},
         2},
        {"Dictionary`2[[System.Int32, mscorlib],[System.String, mscorlib, Version=4.0.0.0]], mscorlib",
         true,
         "",
         "Dictionary`2",
         {},
         {},
         2,
         "mscorlib"},
        {"Pair`2[ A , B ]", true, "", "Pair`2", {}, {}, 2},
        {"Int32[,][]", true, "", "Int32", {}, {2, 1}},
        {"Int32[*]", true, "", "Int32", {}, {kBounded, 1}},
        {"Int32[ ]", true, "", "Int32", {}, {1}},
        {"Int32*&", true, "", "Int32", {}, {kPtr, kRef}},
        {"Int32**[]&", true, "", "Int32", {}, {kPtr, kPtr, 1, kRef}},
        {"List`1[Int32][]", true, "", "List`1", {}, {1}, 1},
        {"Name\\+Plus", true, "", "Name\\+Plus"},
        {"Int32, my.assembly.name", true, "", "Int32", {}, {}, 0, "my.assembly.name"},
        // Refused.
        {"", false},
        {"   ", false},
        {"System.", false},
        {".Int32", false},
        {"Outer+", false},
        {"Outer+`1", false},
        {"List`", false},
        {"List`x", false},
        {"List`99999999999999999999[A]", false},
        {"Pair`2[A]", false},
        {"List`1[A,B]", false},
        {"List`1[A", false},
        {"List`1[[A", false},
        {"List`1[[A]", false},
        {"List`1[[A, asm", false},
        {"List`1[", false},
        {"List`1[ ", false},
        {"Int32[", false},
        {"Int32[,", false},
        {"Int32[,x]", false},
        {"Int32,", false},
        {"Int32, ", false},
        {"Int32]", false},
        {"Int32&&", false},
        {"Int32[]*", false},
        {"Name\\", false},
        {"A\"B", false},
    };
    for (const ParseCase& c : cases)
    {
        // Every row runs through the same assertions, so the trace is what tells which text
        // failed.
        SCOPED_TRACE(c.text);
        // A new record for each row, so that nothing parsed from an earlier name can satisfy a
        // later comparison.
        Info info;
        // A wrong verdict ends the whole test here, and the rows after it are not tried.
        ASSERT_EQ(ParseText(info, c.text), c.ok);
        // Nothing is asserted about what a refused parse leaves in the record, so callers should
        // not rely on its contents.
        if (!c.ok)
            continue;
        EXPECT_EQ(info.typeNamespace, c.typeNamespace);
        EXPECT_EQ(info.typeName, c.typeName);
        EXPECT_EQ(info.nestedNames, c.nested);
        EXPECT_EQ(info.modifiers, c.modifiers);
        EXPECT_EQ(info.genericArguments.size(), c.argumentCount);
        EXPECT_EQ(info.assemblyName, c.assembly);
    }
}

TEST(TypeNameParserTest, GenericArgumentsAreRecordsOfTheirOwn)
{
    Info info;
    // The first argument has brackets of its own, so the commas inside them introduce its assembly
    // and culture. The second is bare and ends at the closing bracket of the outer list.
    ASSERT_TRUE(ParseText(info, "Map`2[[Sys.Key`1+Part[X[]], keys, Culture=neutral],Value*]"));
    ASSERT_EQ(info.genericArguments.size(), 2u);
    const Info& key = info.genericArguments[0];
    EXPECT_EQ(key.typeNamespace, "Sys");
    EXPECT_EQ(key.typeName, "Key`1");
    // Nested names are plain strings. The arguments written after Part therefore belong to the
    // record of the whole type, Sys.Key`1+Part, and not to Part alone.
    EXPECT_EQ(key.nestedNames, std::vector<std::string>{"Part"});
    ASSERT_EQ(key.genericArguments.size(), 1u);
    EXPECT_EQ(key.genericArguments[0].typeName, "X");
    EXPECT_EQ(key.genericArguments[0].modifiers, std::vector<int32_t>{1});
    EXPECT_EQ(key.assemblyName, "keys");
    EXPECT_EQ(key.culture, "neutral");
    const Info& value = info.genericArguments[1];
    EXPECT_EQ(value.typeName, "Value");
    EXPECT_EQ(value.modifiers, std::vector<int32_t>{kPtr});
    EXPECT_TRUE(value.assemblyName.empty());

    // Blanks around bare arguments are not part of their names.
    Info spaced;
    ASSERT_TRUE(ParseText(spaced, "Pair`2[ A , B\t]"));
    ASSERT_EQ(spaced.genericArguments.size(), 2u);
    EXPECT_EQ(spaced.genericArguments[0].typeName, "A");
    EXPECT_EQ(spaced.genericArguments[1].typeName, "B");
}

TEST(TypeNameParserTest, ReadsAssemblyProperties)
{
    Info info;
    // 65535 is the largest version part that fits in 16 bits, so this also covers the upper bound
    // that the wide case below exceeds by one.
    ASSERT_TRUE(ParseText(info, "T, asm, Version=1.2.65535.4, Culture=en-US, PublicKey=00240000, "
                                "PublicKeyToken=b77a5c561934e089"));
    EXPECT_EQ(info.assemblyName, "asm");
    EXPECT_EQ(info.versionMajor, 1);
    EXPECT_EQ(info.versionMinor, 2);
    EXPECT_EQ(info.versionBuild, 65535);
    EXPECT_EQ(info.versionRevision, 4);
    EXPECT_EQ(info.culture, "en-US");
    EXPECT_EQ(info.publicKey, "00240000");
    EXPECT_STREQ(info.publicKeyToken, "b77a5c561934e089");

    Info nullKeys;
    // The word null is read as "no key" and leaves both fields empty; it is not stored as text.
    ASSERT_TRUE(ParseText(nullKeys, "T, asm, PublicKey=null, PublicKeyToken=null"));
    EXPECT_TRUE(nullKeys.publicKey.empty());
    EXPECT_STREQ(nullKeys.publicKeyToken, "");

    // A short version as the last property leaves the version at 0 and the parse succeeds; with
    // properties after it, they are not read and the remaining text fails a whole-text parse.
    Info shortLast;
    ASSERT_TRUE(ParseText(shortLast, "T, asm, Culture=neutral, Version=1.2"));
    EXPECT_EQ(shortLast.culture, "neutral");
    EXPECT_EQ(shortLast.versionMajor, 0);
    Info shortThenMore;
    EXPECT_FALSE(ParseText(shortThenMore, "T, asm, Version=1.2, Culture=neutral"));
    Info partial;
    // The same text as above passes here because a partial parse may stop early. The culture stays
    // empty since reading ended at the short version.
    EXPECT_TRUE(ParseText(partial, "T, asm, Version=1.2, Culture=neutral", true));
    EXPECT_TRUE(partial.culture.empty());

    // Version parts beyond 16 bits and tokens of another length are not taken.
    Info wide;
    // One part out of range discards the whole version, so the major number stays 0 although 1
    // would fit. The parse still succeeds because the version is the last property.
    EXPECT_TRUE(ParseText(wide, "T, asm, Version=1.2.3.65536"));
    EXPECT_EQ(wide.versionMajor, 0);
    Info shortToken;
    // The three-character token stops the reading of properties, and the culture left over then
    // fails the whole-text parse.
    EXPECT_FALSE(ParseText(shortToken, "T, asm, PublicKeyToken=abc, Culture=neutral"));
    // A key without '=' is not consumed.
    Info noValue;
    EXPECT_FALSE(ParseText(noValue, "T, asm, Culture"));
}

TEST(TypeNameParserTest, AssemblyNamesAreNotAcceptedWhenRefused)
{
    Info info;
    EXPECT_FALSE(ParseText(info, "T, asm", false, false));
    Info partial;
    TypeNameParser parser(partial, "T, asm", true);
    ASSERT_TRUE(parser.Parse(false));
    // The cursor stays just after "T", on the comma, so a caller can carry on from there with the
    // text that was not consumed.
    EXPECT_EQ(parser.Cursor(), 1u);
    EXPECT_TRUE(partial.assemblyName.empty());
}

TEST(TypeNameParserTest, ParsesABareAssemblyName)
{
    Info info;
    // ParseAssembly starts directly at the assembly name, with no type name or comma before it.
    TypeNameParser parser(info, "my.lib, Version=2.0.0.1, PublicKeyToken=null", false);
    ASSERT_TRUE(parser.ParseAssembly());
    EXPECT_EQ(info.assemblyName, "my.lib");
    EXPECT_EQ(info.versionMajor, 2);
    EXPECT_EQ(info.versionRevision, 1);
    Info empty;
    TypeNameParser emptyParser(empty, " ", false);
    EXPECT_FALSE(emptyParser.ParseAssembly());
}

TEST(TypeNameParserTest, RefusesHugeRanks)
{
    // A rank is one more than its number of commas, so kMaxArrayRank - 1 commas give exactly the
    // largest rank accepted.
    const std::string maxRank = "T[" + std::string(TypeNameParser::kMaxArrayRank - 1, ',') + "]";
    Info info;
    ASSERT_TRUE(ParseText(info, maxRank));
    EXPECT_EQ(info.modifiers, std::vector<int32_t>{TypeNameParser::kMaxArrayRank});
    Info huge;
    EXPECT_FALSE(ParseText(huge, "T[" + std::string(1 << 20, ',') + "]"));
}

// Generic arguments nested past the depth limit are refused instead of recursing without bound.
TEST(TypeNameParserTest, RefusesDeepNestingWithoutUnboundedRecursion)
{
    // Builds depth generic types around X: nestedName(2) is "L`1[L`1[X]]".
    auto nestedName = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "L`1[";
        text += "X";
        text += std::string(depth, ']');
        return text;
    };
    Info atLimit;
    // The limit itself is still accepted and one level more is refused, which pins the boundary
    // from both sides.
    EXPECT_TRUE(ParseText(atLimit, nestedName(TypeNameParser::kMaxGenericDepth)));
    Info overLimit;
    EXPECT_FALSE(ParseText(overLimit, nestedName(TypeNameParser::kMaxGenericDepth + 1)));
    Info hostile;
    // At this depth, a parser that recursed once per level before checking the limit could exhaust
    // the stack.
    EXPECT_FALSE(ParseText(hostile, nestedName(200000)));
    Info bracketed;
    // Brackets that only open reach the bracketed form of an argument, which nestedName never
    // produces.
    EXPECT_FALSE(ParseText(bracketed, "L`1" + std::string(200000, '[')));
}

TEST(TypeNameParserTest, QualifiesOnlyNamesWithoutAnAssembly)
{
    EXPECT_EQ(TypeNameParser::QualifyTypeName("Game.Coin", "Scripts"), "Game.Coin, Scripts");
    // Only an assembly at the outermost level counts. The one inside the argument belongs to
    // Game.Coin, so the list type still gains its own, placed after the array modifier.
    EXPECT_EQ(TypeNameParser::QualifyTypeName("List`1[[Game.Coin, Scripts]][]", "Other"),
              "List`1[[Game.Coin, Scripts]][], Other");
    EXPECT_EQ(TypeNameParser::QualifyTypeName("Game.Coin, Scripts", "Other"), "Game.Coin, Scripts");
    // Text that does not parse comes back unchanged, with no assembly added.
    EXPECT_EQ(TypeNameParser::QualifyTypeName("List`1[", "Other"), "List`1[");
    EXPECT_EQ(TypeNameParser::QualifyTypeName("", "Other"), "");
}

// The overload tested here takes and returns managed strings, so it needs a started runtime,
// unlike the plain tests above.
class QualifyTypeNameStringTest : public StartedRuntimeTest
{
};

TEST_F(QualifyTypeNameStringTest, ReturnsTheGivenStringUnlessItGainsAnAssembly)
{
    QorvString* bare = String::New("Game.Coin");
    QorvString* qualified = TypeNameParser::QualifyTypeName(bare, "Scripts, Version=1.0.0.0");
    // These comparisons are of pointers: a new string is expected only when an assembly was added.
    ASSERT_NE(qualified, bare);
    EXPECT_EQ(utils::StringUtils::Utf16ToUtf8(qualified->chars, qualified->length),
              "Game.Coin, Scripts, Version=1.0.0.0");
    QorvString* named = String::New("Game.Coin, Scripts");
    // The very same object must come back, not a copy with equal text.
    EXPECT_EQ(TypeNameParser::QualifyTypeName(named, "Other"), named);
    QorvString* broken = String::New("Game.Coin[");
    EXPECT_EQ(TypeNameParser::QualifyTypeName(broken, "Other"), broken);
    // The cast selects the overload for managed strings; a null string is passed through as null.
    EXPECT_EQ(TypeNameParser::QualifyTypeName(static_cast<QorvString*>(nullptr), "Other"), nullptr);
}

} // namespace

} // namespace qorv::vm::test
