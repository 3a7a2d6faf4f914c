/*
 * Turns one ordered list of offsets and names, kEntries, into three constant tables built by the
 * compiler: the byte block itself, a hash lookup and the first-byte masks that MayBeCommon reads.
 * Static assertions check the list, so a bad entry stops the build. At run time a text goes
 * through the hash lookup to a string number, and from there to its offset and a pointer into the
 * block. The other direction, from offset to number, is a binary search over the same list.
 * Nothing here changes after compilation, so the functions need no call order.
 */
#include "Runtime/Serialize/CommonStringTable.h"
#include <array>
#include <cstring>
#include <string_view>

namespace
{
struct CommonStringEntry
{
    uint16_t offset;
    const char* text;
};

// Offsets are fixed by the file format. Five names ("Generic Cil", "CilBehaviour", "CilScript",
// "PPtr<CilBehaviour>", "PPtr<CilScript>") are one character shorter than their slots; the spare
// byte after their terminator is 0 as well, so every offset keeps its place.
constexpr CommonStringEntry kEntries[CommonStringTable::kStringCount] = {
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

// Every string with its terminator fits before the next offset, and the last one ends the block.
constexpr bool EntriesFitTheirSlots()
{
    for (size_t i = 0; i < CommonStringTable::kStringCount; ++i)
    {
        // The + 1 counts the terminator: "Generic Cil" at 183 ends at 183 + 11 + 1 = 195, one byte
        // before the next offset, 196. Such a gap is accepted between entries. Passing for every
        // entry also proves that the offsets ascend, which the binary search in IndexOfOffset
        // relies on.
        size_t end = kEntries[i].offset + std::string_view(kEntries[i].text).size() + 1;
        size_t limit =
            i + 1 < CommonStringTable::kStringCount ? kEntries[i + 1].offset : CommonStringTable::kByteSize;
        // The last entry may leave no gap: "Gradient" gives 1042 + 8 + 1 = 1051, exactly
        // kByteSize.
        if (end > limit || (i + 1 == CommonStringTable::kStringCount && end != limit))
            return false;
    }
    return true;
}
static_assert(EntriesFitTheirSlots(), "common strings overlap or do not fill the table");

constexpr CommonStringTable::Bytes BuildTable()
{
    // Zeroing the block first supplies the terminators and spare bytes, since the loop copies just
    // the characters.
    CommonStringTable::Bytes table{};
    for (const CommonStringEntry& entry : kEntries)
    {
        std::string_view text(entry.text);
        for (size_t i = 0; i < text.size(); ++i)
            table[entry.offset + i] = text[i];
    }
    return table;
}

} // namespace

// A constexpr variable at namespace scope would normally have internal linkage; the extern
// declaration in the header makes this one visible to the inline Contains in other source files.
constexpr CommonStringTable::Bytes CommonStringTable::kBytes = BuildTable();

namespace
{
const CommonStringTable::Bytes& kTable = CommonStringTable::kBytes;

// Every lookup is answered from a constant table (no initialisation at run time): 1024 buckets
// chosen by the text's length and its first and last bytes, open addressing with linear probing,
// each holding a string's number + 1 (0: empty). A text of a length no common string has is
// rejected before anything else is read.
constexpr size_t kLongestCommonString = CommonStringTable::kLongestString;
constexpr size_t kLookupBuckets = 1024;

// The mask keeps the result in 0..1023. For "int" it is 3 * 157 + 105 * 59 + 116 * 17 = 8638, and
// 8638 & 1023 = 446. Texts that agree in length, first and last byte collide: "Vector2f",
// "Vector3f" and "Vector4f" all hash to 896.
constexpr uint32_t LookupHash(size_t length, unsigned char first, unsigned char last)
{
    return uint32_t(length * 0x9Du + first * 0x3Bu + last * 0x11u) & (kLookupBuckets - 1);
}

struct CommonStringLookup
{
    uint8_t slots[kLookupBuckets];
    // Lets Find skip an entry of another length without comparing bytes.
    uint8_t lengths[CommonStringTable::kStringCount];
    // Bit n: some common string is n bytes long.
    uint64_t lengthMask;

    constexpr CommonStringLookup() : slots{}, lengths{}, lengthMask(0)
    {
        for (size_t i = 0; i < CommonStringTable::kStringCount; ++i)
        {
            const std::string_view text(kEntries[i].text);
            lengths[i] = uint8_t(text.size());
            lengthMask |= uint64_t(1) << text.size();
            uint32_t b = LookupHash(text.size(), static_cast<unsigned char>(text.front()),
                                    static_cast<unsigned char>(text.back()));
            // With 100 strings in 1024 buckets an empty one is always found, so this loop and the
            // one in Find both end.
            while (slots[b] != 0)
                b = (b + 1) & (kLookupBuckets - 1);
            slots[b] = uint8_t(i + 1);
        }
    }

    int Find(const char* text, size_t length) const
    {
        // These tests must precede the rest: they keep the shift below 64 and ensure that text[0]
        // and text[length - 1] exist.
        if (length == 0 || length > kLongestCommonString || (lengthMask & (uint64_t(1) << length)) == 0)
            return -1;
        uint32_t b = LookupHash(length, static_cast<unsigned char>(text[0]),
                                static_cast<unsigned char>(text[length - 1]));
        // An empty bucket proves the text absent, because the constructor put each string in the
        // first free bucket from its hash onward and nothing is ever removed.
        for (uint8_t slot; (slot = slots[b]) != 0; b = (b + 1) & (kLookupBuckets - 1))
        {
            const int i = slot - 1;
            if (lengths[i] == length && std::memcmp(kEntries[i].text, text, length) == 0)
                return i;
        }
        return -1;
    }
};

constexpr bool LongestFits()
{
    for (const CommonStringEntry& entry : kEntries)
        if (std::string_view(entry.text).size() > kLongestCommonString)
            return false;
    return true;
}
// The same bound sizes the masks array, which BuildFirstBytes indexes by length.
static_assert(LongestFits(), "the lookup's length mask covers the common strings");

constexpr CommonStringLookup kLookup;

constexpr CommonStringTable::FirstBytesByLength BuildFirstBytes()
{
    CommonStringTable::FirstBytesByLength table{};
    for (const CommonStringEntry& entry : kEntries)
    {
        const std::string_view text(entry.text);
        // Folding to six bits can only cause false positives: 'm' (109) sets bit 45, which '-'
        // (45) also selects.
        table.masks[text.size()] |= uint64_t(1) << (static_cast<unsigned char>(text.front()) & 63u);
    }
    return table;
}
} // namespace

constexpr CommonStringTable::FirstBytesByLength CommonStringTable::kFirstBytesByLength = BuildFirstBytes();

namespace CommonStringTable
{
const char* GetBuffer()
{
    return kTable.data();
}

const char* Find(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // Skips both strlen and the hash for the table's own pointers. The pointer need not be at a
    // string's start: GetBuffer() + 2 comes back unchanged and reads "BB".
    if (Contains(text))
        return text;
    return Find(text, std::strlen(text));
}

const char* Find(const char* text, size_t length)
{
    if (text == nullptr)
        return nullptr;
    const int index = kLookup.Find(text, length);
    // The result points into the block, not at the literal in kEntries, so Contains recognises it
    // and its distance from GetBuffer() is the string's offset.
    return index < 0 ? nullptr : kTable.data() + kEntries[index].offset;
}

// Finds the first entry whose offset is not below the given one, then requires equality. Offset 5
// gives 1; offset 195, the spare byte after "Generic Cil", stops at the entry for 196 and gives
// -1.
int IndexOfOffset(uint32_t offset)
{
    size_t lo = 0, hi = kStringCount;
    while (lo < hi)
    {
        size_t mid = (lo + hi) / 2;
        if (kEntries[mid].offset < offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Past the last entry's offset, 1042, lo reaches kStringCount, so the range test has to come
    // before the read.
    return lo < kStringCount && kEntries[lo].offset == offset ? int(lo) : -1;
}

bool IsStringStart(uint32_t offset)
{
    return IndexOfOffset(offset) >= 0;
}

// The index is not range-checked: a caller passing on a result of IndexOfOffset must rule out -1
// first.
uint32_t OffsetOfIndex(int index)
{
    return kEntries[index].offset;
}
} // namespace CommonStringTable
