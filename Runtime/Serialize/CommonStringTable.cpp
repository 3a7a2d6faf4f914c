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
        size_t end = kEntries[i].offset + std::string_view(kEntries[i].text).size() + 1;
        size_t limit =
            i + 1 < CommonStringTable::kStringCount ? kEntries[i + 1].offset : CommonStringTable::kByteSize;
        if (end > limit || (i + 1 == CommonStringTable::kStringCount && end != limit))
            return false;
    }
    return true;
}
static_assert(EntriesFitTheirSlots(), "common strings overlap or do not fill the table");

constexpr std::array<char, CommonStringTable::kByteSize> BuildTable()
{
    std::array<char, CommonStringTable::kByteSize> table{};
    for (const CommonStringEntry& entry : kEntries)
    {
        std::string_view text(entry.text);
        for (size_t i = 0; i < text.size(); ++i)
            table[entry.offset + i] = text[i];
    }
    return table;
}

constexpr std::array<char, CommonStringTable::kByteSize> kTable = BuildTable();

// h = h * 16 + c with the top four bits folded back into the low bits.
uint32_t HashName(const char* text)
{
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        h = (h << 4) + *p;
        uint32_t top = h & 0xF0000000u;
        if (top != 0)
            h ^= top >> 24;
        h &= ~top;
    }
    return h;
}

// A 20-bucket hash set over the table's strings, built once and never changed; entries of one
// bucket lie together in `order`.
struct CommonStringLookup
{
    static constexpr uint32_t kBucketCount = 20;
    uint32_t hashes[CommonStringTable::kStringCount];
    uint8_t order[CommonStringTable::kStringCount];
    uint8_t bucketBegin[kBucketCount + 1];

    CommonStringLookup()
    {
        uint8_t counts[kBucketCount] = {};
        for (size_t i = 0; i < CommonStringTable::kStringCount; ++i)
        {
            hashes[i] = HashName(kEntries[i].text);
            ++counts[hashes[i] % kBucketCount];
        }
        bucketBegin[0] = 0;
        for (uint32_t b = 0; b < kBucketCount; ++b)
            bucketBegin[b + 1] = uint8_t(bucketBegin[b] + counts[b]);
        uint8_t fill[kBucketCount];
        for (uint32_t b = 0; b < kBucketCount; ++b)
            fill[b] = bucketBegin[b];
        for (size_t i = 0; i < CommonStringTable::kStringCount; ++i)
            order[fill[hashes[i] % kBucketCount]++] = uint8_t(i);
    }

    int Find(const char* text) const
    {
        uint32_t h = HashName(text);
        uint32_t b = h % kBucketCount;
        for (uint32_t k = bucketBegin[b]; k < bucketBegin[b + 1]; ++k)
        {
            int i = order[k];
            if (hashes[i] == h && std::strcmp(kEntries[i].text, text) == 0)
                return i;
        }
        return -1;
    }
};

const CommonStringLookup& GetLookup()
{
    static const CommonStringLookup lookup;
    return lookup;
}
} // namespace

namespace CommonStringTable
{
const char* GetBuffer()
{
    return kTable.data();
}

bool Contains(const void* pointer)
{
    auto p = reinterpret_cast<uintptr_t>(pointer);
    auto begin = reinterpret_cast<uintptr_t>(kTable.data());
    return p >= begin && p < begin + kByteSize;
}

const char* Find(const char* text)
{
    if (text == nullptr)
        return nullptr;
    if (Contains(text))
        return text;
    int index = GetLookup().Find(text);
    return index < 0 ? nullptr : kTable.data() + kEntries[index].offset;
}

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
    return lo < kStringCount && kEntries[lo].offset == offset ? int(lo) : -1;
}

bool IsStringStart(uint32_t offset)
{
    return IndexOfOffset(offset) >= 0;
}

uint32_t OffsetOfIndex(int index)
{
    return kEntries[index].offset;
}
} // namespace CommonStringTable
