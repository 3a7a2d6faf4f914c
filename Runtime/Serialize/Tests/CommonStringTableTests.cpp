/*
 * Checks the common string table against a separate list of offsets and texts. The list is walked
 * to test lookup by text, by offset and by index, and then to show that the bytes no string covers
 * are zero. The remaining tests probe what must be refused: offsets that start no string, unknown
 * texts, null, and lengths that don't fit. A successful lookup is compared by address, since Find
 * has to answer with a pointer into the table.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Runtime/Serialize/CommonStringTable.h"

namespace
{
// The table as the file format fixes it, written out independently of the implementation.
struct Expected
{
    // Byte position of the string's first character within the table.
    uint32_t offset;
    const char* text;
};
// The order counts as well: entry i is compared with OffsetOfIndex(i). Offsets can't be worked out
// from the lengths alone. "AABB" at 0 takes 4 bytes and a zero, so the next string is at 5, but
// "Generic Cil" at 183 takes 11 and a zero up to 194, and the next string is at 196.
const Expected kExpected[] = {
    {0, "AABB"},
    {5, "AnimationClip"},
    {19, "AnimationCurve"},
    {34, "AnimationState"},
    {49, "Array"},
    {55, "Base"},
    {60, "BitField"},
    {69, "bitset"},
    {76, "bool"},
    {81, "char"},
    {86, "ColorRGBA"},
    {96, "Component"},
    {106, "data"},
    {111, "deque"},
    {117, "double"},
    {124, "dynamic_array"},
    {138, "FastPropertyName"},
    {155, "first"},
    {161, "float"},
    {167, "Font"},
    {172, "GameObject"},
    {183, "Generic Cil"},
    {196, "GradientNEW"},
    {208, "GUID"},
    {213, "GUIStyle"},
    {222, "int"},
    {226, "list"},
    {231, "long long"},
    {241, "map"},
    {245, "Matrix4x4f"},
    {256, "MdFour"},
    {263, "CilBehaviour"},
    {277, "CilScript"},
    {288, "m_ByteSize"},
    {299, "m_Curve"},
    {307, "m_EditorClassIdentifier"},
    {331, "m_EditorHideFlags"},
    {349, "m_Enabled"},
    {359, "m_ExtensionPtr"},
    {374, "m_GameObject"},
    {387, "m_Index"},
    {395, "m_IsArray"},
    {405, "m_IsStatic"},
    {416, "m_MetaFlag"},
    {427, "m_Name"},
    {434, "m_ObjectHideFlags"},
    {452, "m_PrefabInternal"},
    {469, "m_PrefabParentObject"},
    {490, "m_Script"},
    {499, "m_StaticEditorFlags"},
    {519, "m_Type"},
    {526, "m_Version"},
    {536, "Object"},
    {543, "pair"},
    {548, "PPtr<Component>"},
    {564, "PPtr<GameObject>"},
    {581, "PPtr<Material>"},
    {596, "PPtr<CilBehaviour>"},
    {616, "PPtr<CilScript>"},
    {633, "PPtr<Object>"},
    {646, "PPtr<Prefab>"},
    {659, "PPtr<Sprite>"},
    {672, "PPtr<TextAsset>"},
    {688, "PPtr<Texture>"},
    {702, "PPtr<Texture2D>"},
    {718, "PPtr<Transform>"},
    {734, "Prefab"},
    {741, "Quaternionf"},
    {753, "Rectf"},
    {759, "RectInt"},
    {767, "RectOffset"},
    {778, "second"},
    {785, "set"},
    {789, "short"},
    {795, "size"},
    {800, "SInt16"},
    {807, "SInt32"},
    {814, "SInt64"},
    {821, "SInt8"},
    {827, "staticvector"},
    {840, "string"},
    {847, "TextAsset"},
    {857, "TextMesh"},
    {866, "Texture"},
    {874, "Texture2D"},
    {884, "Transform"},
    {894, "TypelessData"},
    {907, "UInt16"},
    {914, "UInt32"},
    {921, "UInt64"},
    {928, "UInt8"},
    {934, "unsigned int"},
    {947, "unsigned long long"},
    {966, "unsigned short"},
    {981, "vector"},
    {988, "Vector2f"},
    {997, "Vector3f"},
    {1006, "Vector4f"},
    {1015, "m_ScriptingClassIdentifier"},
    {1042, "Gradient"},
};
} // namespace

TEST(CommonStringTable, EveryStringSitsAtItsFileFormatOffset)
{
    // Checked first, and fatally, so that the loop doesn't ask for indices the table doesn't have.
    ASSERT_EQ(std::size(kExpected), CommonStringTable::kStringCount);
    const char* table = CommonStringTable::GetBuffer();
    for (size_t i = 0; i < std::size(kExpected); ++i)
    {
        SCOPED_TRACE(kExpected[i].text);
        EXPECT_STREQ(table + kExpected[i].offset, kExpected[i].text);
        // Compares pointers, not texts: the result must be the table's own copy.
        EXPECT_EQ(CommonStringTable::Find(kExpected[i].text), table + kExpected[i].offset);
        EXPECT_TRUE(CommonStringTable::IsStringStart(kExpected[i].offset));
        EXPECT_EQ(CommonStringTable::OffsetOfIndex(int(i)), kExpected[i].offset);
    }
}

TEST(CommonStringTable, BytesBetweenStringsAreZeroAndTheBlockIs1051Bytes)
{
    // Every byte that no string covers is 0, and the last string ends the block.
    const char* table = CommonStringTable::GetBuffer();
    std::vector<bool> covered(CommonStringTable::kByteSize, false);
    for (const Expected& e : kExpected)
        for (size_t i = 0; i < std::strlen(e.text); ++i)
            covered[e.offset + i] = true;
    for (size_t i = 0; i < CommonStringTable::kByteSize; ++i)
    {
        if (!covered[i])
        {
            EXPECT_EQ(table[i], 0) << "byte " << i;
        }
    }
    // The last string starts at 1042 and has 8 characters and a zero, which makes 1051.
    EXPECT_EQ(1042u + std::strlen("Gradient") + 1, CommonStringTable::kByteSize);
}

TEST(CommonStringTable, OffsetsInsideOrBetweenStringsAreNotStringStarts)
{
    // 1 is inside "AABB"; 54 and 225 are the zeros after "Array" and "int"; 195 is the second zero
    // after "Generic Cil". 1050 is the last byte of the block, while 1051 and 5000 lie outside it
    // and must be refused without reading the table there.
    for (uint32_t offset : {1u, 54u, 195u, 225u, 1050u, 1051u, 5000u})
        EXPECT_FALSE(CommonStringTable::IsStringStart(offset)) << offset;
}

TEST(CommonStringTable, FindAnswersNullForOtherTextsAndKeepsPointersIntoTheTable)
{
    // As long as "Vector2f" and different in one character only.
    EXPECT_EQ(CommonStringTable::Find("Vector5f"), nullptr);
    // The table holds zero bytes that could pass for an empty string, yet the answer is null.
    EXPECT_EQ(CommonStringTable::Find(""), nullptr);
    EXPECT_EQ(CommonStringTable::Find("Int"), nullptr); // case matters
    EXPECT_EQ(CommonStringTable::Find(nullptr), nullptr);
    // "int" inside "unsigned int" is returned as given: it already lies in the table.
    const char* inner = CommonStringTable::GetBuffer() + 934 + 9;
    // Offset 943 is no string start, so this answer rests on the address lying in the table and
    // not on a match of the text.
    EXPECT_EQ(CommonStringTable::Find(inner), inner);
    // A local array lies outside the table, so this match has to be made by content.
    char copy[] = "PPtr<Transform>";
    EXPECT_EQ(CommonStringTable::Find(copy), CommonStringTable::GetBuffer() + 718);
}

// The lookup by length reads exactly the bytes it is given: every common string is found inside a
// longer text, and texts that share a string's length and its first and last bytes, prefixes and
// texts holding a 0 byte are not found.
TEST(CommonStringTable, FindByLengthTakesExactlyTheGivenBytes)
{
    const char* table = CommonStringTable::GetBuffer();
    for (const Expected& e : kExpected)
    {
        SCOPED_TRACE(e.text);
        // The suffix means there is no zero after the name, so a lookup that relied on a
        // terminator would fail here.
        const std::string longer = std::string(e.text) + "tail";
        const size_t length = std::strlen(e.text);
        EXPECT_EQ(CommonStringTable::Find(longer.data(), length), table + e.offset);
        EXPECT_EQ(CommonStringTable::Find(longer.data(), length + 1), nullptr);
        EXPECT_EQ(CommonStringTable::Find(longer.data(), length - 1), nullptr);
        // From three characters on, the middle one is neither the first nor the last; for length 3
        // it is index 1.
        if (length >= 3)
        {
            std::string changed(e.text);
            // Picks '$' if the character already is '#', so the text really changes.
            changed[length / 2] = changed[length / 2] == '#' ? '$' : '#';
            EXPECT_EQ(CommonStringTable::Find(changed.data(), length), nullptr);
            // A comparison that stopped at a zero byte could take this for a match.
            changed[length / 2] = 0;
            EXPECT_EQ(CommonStringTable::Find(changed.data(), length), nullptr);
        }
    }
    EXPECT_EQ(CommonStringTable::Find("int", 0), nullptr);
    EXPECT_EQ(CommonStringTable::Find(nullptr, 3), nullptr);
    // Longer than the longest entry, "m_ScriptingClassIdentifier" with 26 characters.
    const std::string long64(64, 'a');
    EXPECT_EQ(CommonStringTable::Find(long64.data(), long64.size()), nullptr);
}
