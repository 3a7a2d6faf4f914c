/*
 * Stores shader property values by name id and kind, and finds the value a draw should use. Names
 * and descriptors are parallel arrays grouped by kind, with m_RangeBounds marking where each kind
 * starts; a descriptor holds the flags, the array size and the offset of the value in one byte
 * block. Setters look a property up, append it if it is absent, then write its bytes. Texture
 * slots refer to their companion vectors by position within the vector range. A sheet can be
 * flattened into one block and read back after validation, and the Lookup functions search the
 * material sheet before the global one.
 */
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr uint32_t kHashSeed = 0x9747B28Cu;
constexpr uint32_t kMaxValueBytes = ShaderPropertySheet::kOffsetMask + 1; // 1 MiB
constexpr size_t kFlattenedHeaderBytes = sizeof(int32_t) * (kShaderPropKindCount + 1);
constexpr size_t kFlattenedTrailerBytes = 2 * sizeof(uint32_t);

// Wraps the id in a temporary FastPropertyName to get printable text for messages; an id nobody
// issued prints as unset.
const char* NameOf(int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

bool InLinearSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

uint32_t ArrayElementBytesOfReservedArray(ShaderPropertyKind kind)
{
    return kind == kShaderPropFloat ? 4u : kind == kShaderPropVector ? 16u : 64u;
}
} // namespace

const char* GetTextureDimensionName(int32_t dimension)
{
    static const char* const kNames[] = {"NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray"};
    return dimension >= 0 && dimension < int32_t(std::size(kNames)) ? kNames[dimension] : "Unknown";
}

// The 0 for an unknown kind matters: SetArray refuses an element size of 0.
uint32_t GetShaderPropertyElementBytes(ShaderPropertyKind kind)
{
    switch (kind)
    {
    case kShaderPropFloat:
        return 4;
    case kShaderPropVector:
        return 16;
    case kShaderPropMatrix:
        return 64;
    case kShaderPropTexture:
        return sizeof(ShaderPropertyTexture);
    case kShaderPropBuffer:
        return kShaderBufferValueBytes;
    default:
        return 0;
    }
}

ShaderPropertySheet::ShaderPropertySheet(MemLabelId label)
    : m_Names(label), m_Descriptors(label), m_Values(label), m_Label(label)
{
}

ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other, MemLabelId label)
    : ThreadSharedObject(other), m_Names(other.m_Names, label), m_Descriptors(other.m_Descriptors, label),
      m_Values(other.m_Values, label), m_ValueHash(other.m_ValueHash), m_LayoutHash(other.m_LayoutHash),
      m_Label(label), m_Flags(other.m_Flags)
{
    std::memcpy(m_RangeBounds, other.m_RangeBounds, sizeof(m_RangeBounds));
}

ShaderPropertySheet::ShaderPropertySheet(const ShaderPropertySheet& other)
    : ShaderPropertySheet(other, other.m_Label)
{
}

ShaderPropertySheet& ShaderPropertySheet::operator=(const ShaderPropertySheet& other)
{
    if (this == &other)
        return *this;
    // Copies land in this sheet's own storage, also when it wrapped a flattened block.
    dynamic_array<int32_t> names(other.m_Names, m_Label);
    dynamic_array<uint32_t> descriptors(other.m_Descriptors, m_Label);
    dynamic_array<uint8_t> values(other.m_Values, m_Label);
    m_Names = std::move(names);
    m_Descriptors = std::move(descriptors);
    m_Values = std::move(values);
    std::memcpy(m_RangeBounds, other.m_RangeBounds, sizeof(m_RangeBounds));
    // m_Label is left out on purpose of the copied members: the sheet goes on allocating under its
    // own label.
    m_ValueHash = other.m_ValueHash;
    m_LayoutHash = other.m_LayoutHash;
    m_Flags = other.m_Flags;
    return *this;
}

// --- Finding -------------------------------------------------------------------------------------

int32_t ShaderPropertySheet::FindPropertyIndex(int32_t nameID, ShaderPropertyKind kind) const
{
    // Keeps the two reads of m_RangeBounds below inside the array. The search covers the range of
    // one kind only, so one name id can exist once per kind.
    if (kind < 0 || kind >= kShaderPropKindCount)
        return -1;
    const int32_t* names = m_Names.data();
    int32_t i = m_RangeBounds[kind];
    const int32_t end = m_RangeBounds[kind + 1];
#if defined(__SSE2__)
    // Sixteen names per step, four at a time, with one branch per step: the position of the
    // hit decides no branch but the last.
    const __m128i key = _mm_set1_epi32(nameID);
    auto matches = [&](int32_t at)
    {
        // An unaligned load, because a kind's range can start at any index.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(names + at));
        return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(block, key))));
    };
    for (; i + 16 <= end; i += 16)
    {
        // Each block gives four bits, shifted to its place in a 16-bit mask. A hit at i + 6 is
        // lane 2 of the second block, so bit 2 moves to bit 6 and the count of trailing zeros
        // gives 6.
        const unsigned mask = matches(i) | matches(i + 4) << 4 | matches(i + 8) << 8 | matches(i + 12) << 12;
        if (mask != 0)
            return i + __builtin_ctz(mask);
    }
    for (; i + 4 <= end; i += 4)
    {
        if (const unsigned mask = matches(i))
            return i + __builtin_ctz(mask);
    }
#endif
    // Takes what the wider steps leave: a range of 23 names is searched as 16, then 4, then 3.
    // Without SSE2 this loop does the whole range.
    for (; i < end; ++i)
    {
        if (names[i] == nameID)
            return i;
    }
    return -1;
}

int32_t ShaderPropertySheet::FindProperty(int32_t nameID, ShaderPropertyKind kind) const
{
    const int32_t index = FindPropertyIndex(nameID, kind);
    return index >= 0 ? GetPropertyOffset(index) : -1;
}

bool ShaderPropertySheet::HasProperty(int32_t nameID) const
{
    // Walks the names of all kinds, so it tells that the id is present but not as what.
    for (int32_t name : m_Names)
    {
        if (name == nameID)
            return true;
    }
    return false;
}

ShaderPropertyKind ShaderPropertySheet::GetPropertyKind(int32_t index) const
{
    int32_t kind = 0;
    // Empty ranges are stepped over: with bounds 0, 2, 2, 5 index 2 passes kinds 0 and 1 and lands
    // in kind 2. An index beyond the end reports the last kind.
    while (kind < kShaderPropKindCount - 1 && index >= m_RangeBounds[kind + 1])
        ++kind;
    return ShaderPropertyKind(kind);
}

// Appends the value at the end of the byte block and inserts the name at the end of its kind's
// range. Indices into later kinds move up by one, while offsets stay true; pointers into the block
// may not survive. It does not look for an existing entry, so the caller must know that the name
// is absent in this kind. The new value bytes are not initialised here.
ShaderPropertySheet::AddedProperty ShaderPropertySheet::AddProperty(int32_t nameID, ShaderPropertyKind kind,
                                                                    uint32_t byteSize, int32_t arraySize,
                                                                    uint32_t descriptorFlags)
{
    // The size is compared with the room left: at 1,048,560 bytes used a 16-byte vector still fits
    // exactly, while a 64-byte matrix is refused.
    const size_t offset = m_Values.size();
    // Offsets beyond 20 bits would run into the array-size bits of the descriptor.
    SK_REFUSE_IF(
        kind < 0 || kind >= kShaderPropKindCount || byteSize > kMaxValueBytes - offset,
        (AddedProperty{-1, -1}),
        "Shader property %s refused: the sheet holds at most %u bytes of values (%zu used, %u more asked)",
        NameOf(nameID), kMaxValueBytes, offset, byteSize);
    // Done before names and bounds change, so a failed allocation leaves the sheet as it was.
    if (!m_Values.resize_uninitialized(offset + byteSize))
        return AddedProperty{-1, -1};
    // The old end of the range becomes the new index, and each later bound moves by one: adding to
    // kind 0 with bounds 0, 2, 3 gives index 2 and bounds 0, 3, 4.
    const int32_t index = m_RangeBounds[kind + 1];
    for (int32_t k = kind + 1; k <= kShaderPropKindCount; ++k)
        ++m_RangeBounds[k];
    const uint32_t descriptor = descriptorFlags | (uint32_t(arraySize) & kArrayMask) << kArrayShift |
                                (uint32_t(offset) & kOffsetMask);
    m_Names.insert(m_Names.begin() + index, nameID);
    m_Descriptors.insert(m_Descriptors.begin() + index, descriptor);
    return AddedProperty{index, int32_t(offset)};
}

// Returns the offset of the value, or -1 if it could not be added. kSetKnownAbsent skips the
// search, so it may be passed only when the name is truly absent; otherwise a second entry is made
// that searches never reach. Gamma applies to floats and vectors only.
int32_t ShaderPropertySheet::FindOrAdd(int32_t nameID, ShaderPropertyKind kind, uint32_t byteSize,
                                       uint32_t flags, int32_t& outIndex)
{
    outIndex = (flags & kSetKnownAbsent) != 0 ? -1 : FindPropertyIndex(nameID, kind);
    const bool gamma = (flags & kSetGamma) != 0 && (kind == kShaderPropFloat || kind == kShaderPropVector);
    if (outIndex >= 0)
    {
        // The mark is only ever added: a later call without kSetGamma does not take it away.
        if (gamma)
            m_Descriptors[size_t(outIndex)] |= kGammaBit;
        return GetPropertyOffset(outIndex);
    }
    const AddedProperty added = AddProperty(nameID, kind, byteSize, 0, gamma ? kGammaBit : 0u);
    outIndex = added.index;
    return added.offset;
}

void ShaderPropertySheet::StoreFloats(int32_t offset, const float* values, size_t count)
{
    // The address is worked out from the offset at this point, because adding the property may
    // just have moved the block.
    std::memcpy(m_Values.data() + offset, values, count * sizeof(float));
}

// --- Setting -------------------------------------------------------------------------------------

void ShaderPropertySheet::SetFloat(int32_t nameID, float value, uint32_t flags)
{
    int32_t index;
    const int32_t offset = FindOrAdd(nameID, kShaderPropFloat, 4, flags, index);
    if (offset < 0)
        return;
    // The descriptor decides, not the flags of this call, so a property once marked as gamma is
    // converted on later plain sets too.
    if ((GetDescriptor(index) & kGammaBit) != 0 && InLinearSpace())
        value = GammaToLinear(value);
    StoreFloats(offset, &value, 1);
}

void ShaderPropertySheet::SetVector(int32_t nameID, const Vector4f& value, uint32_t flags)
{
    int32_t index;
    const int32_t offset = FindOrAdd(nameID, kShaderPropVector, 16, flags, index);
    if (offset < 0)
        return;
    float stored[4] = {value.x, value.y, value.z, value.w};
    if ((GetDescriptor(index) & kGammaBit) != 0 && InLinearSpace())
    {
        // Only x, y and z are converted; w is stored as given.
        for (int i = 0; i < 3; ++i)
            stored[i] = GammaToLinear(stored[i]);
    }
    StoreFloats(offset, stored, 4);
}

void ShaderPropertySheet::SetMatrix(int32_t nameID, const Matrix4x4f& value, uint32_t flags)
{
    int32_t index;
    const int32_t offset = FindOrAdd(nameID, kShaderPropMatrix, 64, flags & ~kSetGamma, index);
    if (offset >= 0)
        StoreFloats(offset, value.GetPtr(), 16);
}

void ShaderPropertySheet::SetBuffer(int32_t nameID, intptr_t handle, uint32_t flags)
{
    int32_t index;
    const int32_t offset =
        FindOrAdd(nameID, kShaderPropBuffer, kShaderBufferValueBytes, flags & ~kSetGamma, index);
    if (offset >= 0)
        std::memcpy(m_Values.data() + offset, &handle, sizeof(handle));
}

void ShaderPropertySheet::SetVectorComponent(int32_t nameID, int32_t component, float value,
                                             const Vector4f& defaultValue, uint32_t flags)
{
    if (component < 0 || component > 3)
        return;
    int32_t index = (flags & kSetKnownAbsent) != 0 ? -1 : FindPropertyIndex(nameID, kShaderPropVector);
    // A missing vector is first written whole from defaultValue, so the other three components
    // have defined values before one is replaced.
    if (index < 0)
        SetVector(nameID, defaultValue, flags | kSetKnownAbsent);
    else if ((flags & kSetGamma) != 0)
        m_Descriptors[size_t(index)] |= kGammaBit;
    // Searched again because SetVector does not report an index. It is still -1 if the sheet had
    // no room.
    index = FindPropertyIndex(nameID, kShaderPropVector);
    if (index < 0)
        return;
    if ((GetDescriptor(index) & kGammaBit) != 0 && InLinearSpace())
        value = GammaToLinear(value);
    StoreFloats(GetPropertyOffset(index) + component * 4, &value, 1);
}

// The first call fixes the size of an array. With 8 elements stored, a call with 10 warns and
// writes 8, and a call with 3 replaces the first three and leaves the other five as they were.
// Returns the property's index, or -1 when nothing was stored.
int32_t ShaderPropertySheet::SetArray(int32_t nameID, ShaderPropertyKind kind, const void* source,
                                      uint32_t elementBytes, int32_t count)
{
    if (count <= 0 || elementBytes == 0)
        return -1;
    int32_t index = FindPropertyIndex(nameID, kind);
    if (index >= 0)
    {
        const int32_t stored = GetPropertyElementCount(index);
        if (stored < count)
        {
            const EngineString message =
                Format("Property (%s) exceeds previous array size (%zu vs %zu). Cap to previous size.",
                       NameOf(nameID), size_t(count), size_t(stored));
            SK_LOG_WARNING(message.c_str());
            count = stored;
        }
    }
    else
    {
        if (count > kMaxArraySize)
        {
            const EngineString message =
                Format("Property (%s) exceeds maximum allowed array size (%zu). Cap to (%d).", NameOf(nameID),
                       size_t(count), kMaxArraySize);
            SK_LOG_WARNING(message.c_str());
            count = kMaxArraySize;
        }
        index = AddProperty(nameID, kind, elementBytes * uint32_t(count), count, 0).index;
        if (index < 0)
            return -1;
    }
    // Taken only after AddProperty, which may move the block. A null source fills the elements
    // with zeros.
    uint8_t* destination = m_Values.data() + GetPropertyOffset(index);
    const size_t bytes = size_t(elementBytes) * size_t(count);
    if (source != nullptr)
        std::memcpy(destination, source, bytes);
    else
        std::memset(destination, 0, bytes);
    return index;
}

int32_t ShaderPropertySheet::SetArray(int32_t nameID, ShaderPropertyKind kind, const float* values,
                                      int32_t count)
{
    // Kinds after the matrix do not consist of floats.
    if (kind > kShaderPropMatrix)
        return -1;
    return SetArray(nameID, kind, static_cast<const void*>(values), GetShaderPropertyElementBytes(kind),
                    count);
}

void ShaderPropertySheet::AddArray(int32_t nameID, ShaderPropertyKind kind, int32_t count)
{
    // A property that already exists keeps its size and values, so reserving after setting does no
    // harm.
    if (count <= 0 || FindPropertyIndex(nameID, kind) >= 0)
        return;
    if (count > kMaxArraySize)
    {
        const EngineString message =
            Format("Property (%s) exceeds maximum allowed array size (%d). Cap to (%d).", NameOf(nameID),
                   count, kMaxArraySize);
        SK_LOG_WARNING(message.c_str());
        count = kMaxArraySize;
    }
    AddProperty(nameID, kind, ArrayElementBytesOfReservedArray(kind) * uint32_t(count), count, 0);
}

// Copies the stored bytes together with their marks. Going through GetVector and SetVector instead
// would convert a gamma value back and forth. Only the first 16 bytes are taken. Returns the index
// in this sheet, or -1 if there was no room.
int32_t ShaderPropertySheet::CopyVectorFrom(const ShaderPropertySheet& other, int32_t index)
{
    const uint32_t marks = other.GetDescriptor(index) & (kGammaBit | kTextureCompanionBit);
    int32_t own = FindPropertyIndex(other.GetPropertyNameID(index), kShaderPropVector);
    if (own < 0)
        own = AddProperty(other.GetPropertyNameID(index), kShaderPropVector, 16, 0, 0).index;
    if (own < 0)
        return -1;
    m_Descriptors[size_t(own)] |= marks;
    std::memcpy(m_Values.data() + GetPropertyOffset(own),
                other.m_Values.data() + other.GetPropertyOffset(index), 16);
    return own;
}

// Changes the assignment only; unlike SetTextureFromRecord it leaves the companion vectors alone.
void ShaderPropertySheet::SetTextureEnv(int32_t nameID, int32_t textureID, int32_t dimension,
                                        int32_t bindingValue)
{
    const int32_t offset = FindOrAddTexture(nameID);
    if (offset >= 0)
        AssignToSlot(nameID, offset, textureID, dimension, bindingValue);
}

// --- Texture properties --------------------------------------------------------------------------

namespace
{
const char* const kCompanionSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
const Vector4f kIdentityScaleOffset(1, 1, 0, 0);
constexpr float kScaleOffsetSnap = 0.000001f;

// Picks the slot's index word for a companion. The word counts from the start of the vector range,
// and a negative one means that no vector is linked yet.
int32_t& CompanionWord(ShaderPropertyTexture& slot, ShaderTextureCompanion companion)
{
    return companion == kTextureCompanionST          ? slot.stIndex
           : companion == kTextureCompanionTexelSize ? slot.texelSizeIndex
                                                     : slot.hdrIndex;
}
int32_t CompanionWord(const ShaderPropertyTexture& slot, ShaderTextureCompanion companion)
{
    return CompanionWord(const_cast<ShaderPropertyTexture&>(slot), companion);
}
} // namespace

int32_t ShaderPropertySheet::FindOrAddTexture(int32_t nameID)
{
    const int32_t index = FindPropertyIndex(nameID, kShaderPropTexture);
    if (index >= 0)
        return GetPropertyOffset(index);
    const AddedProperty added = AddProperty(nameID, kShaderPropTexture, sizeof(ShaderPropertyTexture), 0, 0);
    // AddProperty leaves the bytes uninitialised, so a default record goes in before anyone reads
    // the slot.
    if (added.offset >= 0)
        SlotAt(added.offset) = ShaderPropertyTexture();
    return added.offset;
}

// Adds without searching, so the name must not have a texture slot yet. The three companions are
// made at once with neutral values, scale 1 and offset 0 for the first. The offset stays usable
// while they are added, since growing the sheet never changes offsets.
int32_t ShaderPropertySheet::AddTextureProperty(int32_t nameID, int32_t propertyDimension,
                                                int32_t defaultTextureName)
{
    const AddedProperty added = AddProperty(nameID, kShaderPropTexture, sizeof(ShaderPropertyTexture), 0, 0);
    if (added.offset < 0)
        return -1;
    ShaderPropertyTexture fresh;
    fresh.propertyDimension = propertyDimension;
    fresh.defaultTextureName = defaultTextureName;
    SlotAt(added.offset) = fresh;
    SetCompanion(nameID, added.offset, kTextureCompanionST, kIdentityScaleOffset);
    SetCompanion(nameID, added.offset, kTextureCompanionTexelSize, Vector4f(1, 1, 1, 1));
    SetCompanion(nameID, added.offset, kTextureCompanionHDR, Vector4f(1, 1, 0, 0));
    return added.offset;
}

void ShaderPropertySheet::AssignToSlot(int32_t nameID, int32_t slotOffset, int32_t textureID,
                                       int32_t dimension, int32_t bindingValue)
{
    ShaderPropertyTexture& slot = SlotAt(slotOffset);
    slot.textureID = textureID;
    slot.assignedDimension = dimension;
    // A mismatch is reported but the texture is stored all the same. A cubemap (4) put into a 2D
    // property (2) logs the error, and LookupTexture then passes over it when asked for dimension
    // 2. Dimension 1 accepts anything, and clearing with id 0 and dimension 0 is not an error.
    if ((textureID != 0 || dimension != 0) && slot.propertyDimension != 1 &&
        dimension != slot.propertyDimension)
    {
        const EngineString message =
            Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                   GetTextureDimensionName(dimension), GetTextureDimensionName(slot.propertyDimension),
                   NameOf(nameID));
        SK_LOG_ERROR(message.c_str());
    }
    slot.bindingValue = bindingValue;
}

// Writes one companion vector. The first time, its name is built from the texture's name and a
// suffix, for example "_MainTex" and "_ST", then interned and searched; afterwards the slot's
// index word leads straight to it.
void ShaderPropertySheet::SetCompanion(int32_t nameID, int32_t slotOffset, ShaderTextureCompanion companion,
                                       const Vector4f& value)
{
    int32_t relative = CompanionWord(SlotAt(slotOffset), companion);
    if (relative < 0)
    {
        const EngineString companionName = Format("%s%s", NameOf(nameID), kCompanionSuffixes[companion]);
        const int32_t companionID = FastPropertyName(companionName.c_str()).index;
        int32_t index = FindPropertyIndex(companionID, kShaderPropVector);
        // A vector that was set under the companion's name before the texture existed is adopted,
        // not duplicated.
        if (index >= 0)
            m_Descriptors[size_t(index)] |= kTextureCompanionBit;
        else
            index = AddProperty(companionID, kShaderPropVector, 16, 0, kTextureCompanionBit).index;
        if (index < 0)
            return;
        // Kept relative because an added property of an earlier kind shifts the whole vector
        // range. If vectors start at 3 and the companion is at 5, the word is 2; when the range
        // moves to 4, 4 + 2 still finds it. New vectors join at the end, so the places of older
        // ones hold.
        relative = index - m_RangeBounds[kShaderPropVector];
        // Adding the vector may have moved the value block: find the slot again by its offset.
        CompanionWord(SlotAt(slotOffset), companion) = relative;
    }
    const float values[4] = {value.x, value.y, value.z, value.w};
    StoreFloats(GetPropertyOffset(m_RangeBounds[kShaderPropVector] + relative), values, 4);
}

void ShaderPropertySheet::SetTextureFromRecord(int32_t nameID, const ShaderTextureAssignment& record)
{
    const int32_t offset = FindOrAddTexture(nameID);
    if (offset < 0)
        return;
    // The scale and offset companion is not written here, so it survives a change of texture.
    AssignToSlot(nameID, offset, record.textureID, record.dimension, record.bindingValue);
    SetCompanion(nameID, offset, kTextureCompanionTexelSize, record.texelSize);
    SetCompanion(nameID, offset, kTextureCompanionHDR, record.hdrDecode);
}

void ShaderPropertySheet::SetTextureByID(int32_t nameID, int32_t textureID, int32_t width, int32_t height,
                                         float texelX, float texelY)
{
    ShaderTextureAssignment record;
    // Id 0 keeps the record's default values, which is how a texture is taken away. Otherwise the
    // texel size goes into x and y, and width and height into z and w.
    if (textureID != 0)
    {
        record.textureID = textureID;
        record.dimension = 2;
        record.texelSize = Vector4f(texelX, texelY, float(width), float(height));
    }
    SetTextureFromRecord(nameID, record);
}

void ShaderPropertySheet::SetTextureScaleOffset(int32_t nameID, const Vector2f& scale, const Vector2f& offset)
{
    const int32_t slot = FindOrAddTexture(nameID);
    if (slot < 0)
        return;
    Vector4f value(scale.x, scale.y, offset.x, offset.y);
    // Each pair snaps only as a whole: scale (1.0000005, 1) becomes exactly (1, 1), but
    // (1.0000005, 2) is stored unchanged.
    if (std::fabs(scale.x - 1.0f) <= kScaleOffsetSnap && std::fabs(scale.y - 1.0f) <= kScaleOffsetSnap)
        value.x = value.y = 1.0f;
    if (std::fabs(offset.x) <= kScaleOffsetSnap && std::fabs(offset.y) <= kScaleOffsetSnap)
        value.z = value.w = 0.0f;
    SetCompanion(nameID, slot, kTextureCompanionST, value);
}

void ShaderPropertySheet::SetTextureScaleOffsetComponent(int32_t nameID, int32_t component, float value)
{
    if (component < 0 || component > 3)
        return;
    const int32_t slot = FindOrAddTexture(nameID);
    if (slot < 0)
        return;
    const int32_t relative = SlotAt(slot).stIndex;
    // Components 0 and 1 are the scale, 2 and 3 the offset. If no vector is linked yet the others
    // come from the identity: setting component 2 to 0.5 stores (1, 1, 0.5, 0).
    Vector4f current =
        relative >= 0 ? GetVector(m_RangeBounds[kShaderPropVector] + relative) : kIdentityScaleOffset;
    current[component] = value;
    SetCompanion(nameID, slot, kTextureCompanionST, current);
}

// Replaces the whole slot, companion words included, so these must already be positions in this
// sheet's own vector range.
void ShaderPropertySheet::SetTextureSlotRaw(int32_t nameID, const ShaderPropertyTexture& slot)
{
    const int32_t offset = FindOrAddTexture(nameID);
    if (offset >= 0)
        SlotAt(offset) = slot;
}

void ShaderPropertySheet::CopyTextureFrom(const ShaderPropertySheet& other, int32_t nameID)
{
    const int32_t otherIndex = other.FindPropertyIndex(nameID, kShaderPropTexture);
    if (otherIndex < 0)
        return;
    const int32_t offset = FindOrAddTexture(nameID);
    if (offset < 0)
        return;
    // Taken by value, so the fields below do not depend on the other sheet's block.
    const ShaderPropertyTexture source = other.GetTexture(otherIndex);
    ShaderPropertyTexture& slot = SlotAt(offset);
    slot.textureID = source.textureID;
    slot.assignedDimension = source.assignedDimension;
    slot.propertyDimension = source.propertyDimension;
    slot.bindingValue = source.bindingValue;
    slot.defaultTextureName = source.defaultTextureName;
    // The source's words count within the other sheet's vector range and mean nothing here. They
    // are reset, then set again for each companion the source has; one it lacks stays at -1 and is
    // made when first written.
    slot.stIndex = slot.texelSizeIndex = slot.hdrIndex = -1;
    for (ShaderTextureCompanion companion :
         {kTextureCompanionST, kTextureCompanionTexelSize, kTextureCompanionHDR})
    {
        const int32_t otherCompanion = other.GetTextureCompanionIndex(otherIndex, companion);
        if (otherCompanion < 0)
            continue;
        const int32_t own = CopyVectorFrom(other, otherCompanion);
        // The slot is looked up again by offset because CopyVectorFrom may have moved the block,
        // which leaves the reference taken above dangling.
        if (own >= 0)
            CompanionWord(SlotAt(offset), companion) = own - m_RangeBounds[kShaderPropVector];
    }
}

int32_t ShaderPropertySheet::GetTextureCompanionIndex(int32_t textureIndex,
                                                      ShaderTextureCompanion companion) const
{
    // Turns the slot's relative word into an index for the other accessors; -1 if there is no such
    // companion.
    const int32_t relative = CompanionWord(GetTexture(textureIndex), companion);
    return relative >= 0 ? m_RangeBounds[kShaderPropVector] + relative : -1;
}

// --- Reading -------------------------------------------------------------------------------------

float ShaderPropertySheet::GetFloat(int32_t index) const
{
    float value;
    std::memcpy(&value, m_Values.data() + GetPropertyOffset(index), sizeof(value));
    // Undoes the conversion made by SetFloat, so callers see the number in the space they set it
    // in. The Lookup functions hand out the stored bytes without this step.
    if ((GetDescriptor(index) & kGammaBit) != 0 && InLinearSpace())
        value = LinearToGamma(value);
    return value;
}

Vector4f ShaderPropertySheet::GetVector(int32_t index) const
{
    float v[4];
    std::memcpy(v, m_Values.data() + GetPropertyOffset(index), sizeof(v));
    if ((GetDescriptor(index) & kGammaBit) != 0 && InLinearSpace())
    {
        for (int i = 0; i < 3; ++i)
            v[i] = LinearToGamma(v[i]);
    }
    return Vector4f(v[0], v[1], v[2], v[3]);
}

// Points into the value block without any gamma conversion. The pointer holds only until the sheet
// grows, is cleared or is reassigned.
const float* ShaderPropertySheet::GetValues(int32_t index, int32_t& count) const
{
    count = GetPropertyElementCount(index);
    return reinterpret_cast<const float*>(m_Values.data() + GetPropertyOffset(index));
}

ShaderPropertySheet::ArrayView ShaderPropertySheet::GetArray(int32_t index) const
{
    // Array size 0 marks a single value, for which the view is null and empty, not one element
    // long.
    const int32_t size = GetPropertyArraySize(index);
    return ArrayView{size != 0 ? m_Values.data() + GetPropertyOffset(index) : nullptr, size};
}

const ShaderPropertyTexture& ShaderPropertySheet::GetTexture(int32_t index) const
{
    // The reference points into the value block, so adding any property can invalidate it.
    return *reinterpret_cast<const ShaderPropertyTexture*>(m_Values.data() + GetPropertyOffset(index));
}

intptr_t ShaderPropertySheet::GetBuffer(int32_t index) const
{
    intptr_t handle;
    // Copied out bytewise because offsets are multiples of 4 only: a buffer added after one float
    // lies at offset 4, which does not suit an 8-byte handle.
    std::memcpy(&handle, m_Values.data() + GetPropertyOffset(index), sizeof(handle));
    return handle;
}

// --- Whole sheet ---------------------------------------------------------------------------------

void ShaderPropertySheet::Clear(bool keepMemory)
{
    // With all bounds at 0 each kind's range is empty, in step with the emptied arrays.
    std::memset(m_RangeBounds, 0, sizeof(m_RangeBounds));
    m_ValueHash = 0;
    m_LayoutHash = 0;
    if (keepMemory)
    {
        m_Names.clear();
        m_Descriptors.clear();
        m_Values.clear();
    }
    else
    {
        m_Names.clear_dealloc();
        m_Descriptors.clear_dealloc();
        m_Values.clear_dealloc();
    }
}

void ShaderPropertySheet::ReserveProperties(int32_t count)
{
    if (count <= 0)
        return;
    // Values are reserved separately, since their size depends on the kinds and not on the count.
    m_Names.reserve(size_t(count));
    m_Descriptors.reserve(size_t(count));
}

void ShaderPropertySheet::ReserveValues(uint32_t bytes)
{
    m_Values.reserve(bytes);
}

// The hashes are chained: names seed the descriptor hash, and the result seeds the value hash, so
// a different layout normally changes both. Descriptors contain offsets, so the same properties
// added in another order hash differently. The setters do not update the hashes; call this after
// the last change and before they are compared or flattened.
void ShaderPropertySheet::ComputeHashes()
{
    if (IsEmpty())
    {
        m_ValueHash = m_LayoutHash = 0;
        return;
    }
    const size_t count = size_t(GetPropertyCount());
    const uint32_t namesHash = MurmurHash2A(m_Names.data(), count * sizeof(int32_t), kHashSeed);
    m_LayoutHash = MurmurHash2A(m_Descriptors.data(), count * sizeof(uint32_t), namesHash);
    m_ValueHash = MurmurHash2A(m_Values.data(), m_Values.size(), m_LayoutHash);
}

size_t ShaderPropertySheet::GetFlattenedSize() const
{
    // Each property takes 4 bytes of name and 4 of descriptor. One float and one vector need 20
    // value bytes and 16 more, plus the header and the two hashes.
    return m_Values.size() + 8 * size_t(GetPropertyCount()) + kFlattenedHeaderBytes + kFlattenedTrailerBytes;
}

// Writes bounds, names, descriptors, values, value hash and layout hash, in that order and without
// gaps; ValidateFlattened reads the same order. The destination must have room for
// GetFlattenedSize() bytes. The hashes go out as last computed.
void ShaderPropertySheet::Flatten(void* destination) const
{
    auto* out = static_cast<uint8_t*>(destination);
    const size_t count = size_t(GetPropertyCount());
    std::memcpy(out, m_RangeBounds, kFlattenedHeaderBytes);
    out += kFlattenedHeaderBytes;
    std::memcpy(out, m_Names.data(), count * sizeof(int32_t));
    out += count * sizeof(int32_t);
    std::memcpy(out, m_Descriptors.data(), count * sizeof(uint32_t));
    out += count * sizeof(uint32_t);
    std::memcpy(out, m_Values.data(), m_Values.size());
    out += m_Values.size();
    std::memcpy(out, &m_ValueHash, sizeof(m_ValueHash));
    std::memcpy(out + sizeof(m_ValueHash), &m_LayoutHash, sizeof(m_LayoutHash));
}

// What ValidateFlattened found in a block. The pointers lead into the source, so they last no
// longer than it does, and the fields are complete only when validation returned true.
struct ShaderPropertySheet::ValidatedLayout
{
    int32_t bounds[kShaderPropKindCount + 1];
    const int32_t* names;
    const uint32_t* descriptors;
    const uint8_t* values;
    size_t valueBytes;
    uint32_t valueHash;
    uint32_t layoutHash;
};

bool ShaderPropertySheet::ValidateFlattened(const void* source, size_t size, ValidatedLayout& out)
{
    SK_REFUSE_IF(source == nullptr || size < kFlattenedHeaderBytes + kFlattenedTrailerBytes, false,
                 "Shader properties: %zu bytes are too few for a property sheet", size);
    // Names and descriptors are used in place as 32-bit integers, which needs this alignment.
    SK_REFUSE_IF(reinterpret_cast<uintptr_t>(source) % alignof(int32_t) != 0, false,
                 "Shader properties: a flattened sheet must start at a 4-byte boundary");
    const auto* bytes = static_cast<const uint8_t*>(source);
    std::memcpy(out.bounds, bytes, kFlattenedHeaderBytes);
    // Bounds that start at 0 and never fall also rule out a negative property count.
    bool ordered = out.bounds[0] == 0;
    for (int k = 0; k < kShaderPropKindCount && ordered; ++k)
        ordered = out.bounds[k] <= out.bounds[k + 1];
    const size_t count = ordered ? size_t(out.bounds[kShaderPropKindCount]) : 0;
    const size_t fixed = kFlattenedHeaderBytes + kFlattenedTrailerBytes;
    // The count is compared by division, so a huge one cannot overflow a product. The subtraction
    // cannot wrap either, as the size was checked against the same sum above.
    SK_REFUSE_IF(!ordered || count > (size - fixed) / 8, false,
                 "Shader properties: the sheet's ranges do not fit its %zu bytes", size);
    out.names = reinterpret_cast<const int32_t*>(bytes + kFlattenedHeaderBytes);
    out.descriptors = reinterpret_cast<const uint32_t*>(bytes + kFlattenedHeaderBytes + 4 * count);
    out.values = bytes + kFlattenedHeaderBytes + 8 * count;
    // The value size is not stored; it is what remains. With 36 bytes beyond the fixed parts and 2
    // properties, 16 go to names and descriptors and 20 are values.
    out.valueBytes = size - fixed - 8 * count;
    SK_REFUSE_IF(out.valueBytes % 4 != 0 || out.valueBytes > kMaxValueBytes, false,
                 "Shader properties: %zu value bytes are not a sheet's", out.valueBytes);
    for (size_t i = 0; i < count; ++i)
    {
        int32_t kind = 0;
        // The same walk as GetPropertyKind, made on the bounds of the block, since the sheet
        // itself has not been changed yet.
        while (kind < kShaderPropKindCount - 1 && int32_t(i) >= out.bounds[kind + 1])
            ++kind;
        uint32_t descriptor;
        std::memcpy(&descriptor, out.descriptors + i, sizeof(descriptor));
        const size_t arraySize = (descriptor >> kArrayShift) & kArrayMask;
        const size_t bytesOfEntry = size_t(GetShaderPropertyElementBytes(ShaderPropertyKind(kind))) *
                                    (arraySize != 0 ? arraySize : 1);
        const size_t offset = descriptor & kOffsetMask;
        // The offset is tested before it is subtracted, so the difference cannot wrap. With 20
        // value bytes a vector at offset 4 just fits, while one at offset 8 would need 16 of the
        // last 12 bytes and is refused.
        SK_REFUSE_IF(offset % 4 != 0 || offset > out.valueBytes || bytesOfEntry > out.valueBytes - offset,
                     false, "Shader properties: property %zu lies outside the sheet's values", i);
    }
    std::memcpy(&out.valueHash, out.values + out.valueBytes, sizeof(uint32_t));
    std::memcpy(&out.layoutHash, out.values + out.valueBytes + sizeof(uint32_t), sizeof(uint32_t));
    return true;
}

// Uses the block without copying it, so the block must stay alive for as long as the sheet refers
// to it. If validation fails the sheet is left empty; its former content is not kept.
bool ShaderPropertySheet::UnflattenInPlace(const void* source, size_t size)
{
    ValidatedLayout layout;
    if (!ValidateFlattened(source, size, layout))
    {
        Clear(false);
        return false;
    }
    const size_t count = size_t(layout.bounds[kShaderPropKindCount]);
    std::memcpy(m_RangeBounds, layout.bounds, sizeof(m_RangeBounds));
    // The block stays the caller's: the arrays only point into it.
    m_Names.assign_external(const_cast<int32_t*>(layout.names), count, count);
    m_Descriptors.assign_external(const_cast<uint32_t*>(layout.descriptors), count, count);
    m_Values.assign_external(const_cast<uint8_t*>(layout.values), layout.valueBytes, layout.valueBytes);
    m_ValueHash = layout.valueHash;
    m_LayoutHash = layout.layoutHash;
    return true;
}

bool ShaderPropertySheet::WriteTo(dynamic_array<uint8_t>& bytes) const
{
    if (!bytes.resize_uninitialized(GetFlattenedSize()))
        return false;
    Flatten(bytes.data());
    return true;
}

// Unlike UnflattenInPlace this copies the data, so the bytes may be released afterwards.
bool ShaderPropertySheet::ReadFrom(const uint8_t* bytes, uint32_t size)
{
    ValidatedLayout layout;
    if (!ValidateFlattened(bytes, size, layout))
    {
        Clear(false);
        return false;
    }
    const size_t count = size_t(layout.bounds[kShaderPropKindCount]);
    Clear(true);
    // If one copy fails all three arrays are dropped, because names, descriptors and values are
    // only meaningful together. The bounds are written after this, once the arrays are complete.
    if (!m_Names.assign(layout.names, layout.names + count) ||
        !m_Descriptors.assign(layout.descriptors, layout.descriptors + count) ||
        !m_Values.assign(layout.values, layout.values + layout.valueBytes))
    {
        Clear(false);
        return false;
    }
    std::memcpy(m_RangeBounds, layout.bounds, sizeof(m_RangeBounds));
    m_ValueHash = layout.valueHash;
    m_LayoutHash = layout.layoutHash;
    return true;
}

// --- Values for drawing --------------------------------------------------------------------------

namespace
{
// Fallbacks have static storage, so a lookup that finds nothing still returns a pointer that stays
// valid. Four floats are enough for a vector as well as a float.
const float kZeroValues[4] = {0, 0, 0, 0};
const intptr_t kZeroBuffer = 0;

bool IsTagged(int32_t nameID)
{
    // -1 has both tag bits set, so it must be excluded before they are tested.
    return nameID != -1 && (uint32_t(nameID) & kBuiltinTagMask) != 0;
}

// The first sheet that has the name wins, the material before the global one; either may be null.
// The loop index doubles as the source, so the first two values of ShaderValueSource must stand
// for material and global in that order. The returned pointer leads into the sheet's block and
// ends with its next growth.
ShaderValueLookup FromSheets(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                             int32_t nameID, ShaderPropertyKind kind, const void* fallback)
{
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        const int32_t index = sheets[s]->FindPropertyIndex(nameID, kind);
        if (index < 0)
            continue;
        // An empty handle counts as absent, so a buffer in the global sheet can still be found
        // behind it.
        if (kind == kShaderPropBuffer && sheets[s]->GetBuffer(index) == 0)
            continue;
        return ShaderValueLookup{sheets[s]->GetValueBytes() + sheets[s]->GetPropertyOffset(index),
                                 sheets[s]->GetPropertyElementCount(index), ShaderValueSource(s)};
    }
    return ShaderValueLookup{fallback, 1, kShaderValueDefault};
}

// A tagged name is answered here alone and never from a sheet. If the values are missing, or the
// tag is of another kind than asked for, the fallback is returned, still with the built-in source.
ShaderValueLookup FromBuiltins(const BuiltinShaderParamValues* builtins, int32_t nameID, bool matrix,
                               const void* fallback)
{
    const uint32_t tag = uint32_t(nameID) & kBuiltinTagMask;
    const int32_t index = int32_t(uint32_t(nameID) & ~kBuiltinTagMask);
    if (builtins != nullptr && !matrix && tag == kBuiltinVectorTag && index < kBuiltinVectorCount)
        return ShaderValueLookup{&builtins->vectors[index], GetBuiltinVectorArrayLength(index),
                                 kShaderValueBuiltin};
    if (builtins != nullptr && matrix && tag == kBuiltinMatrixTag && index < kBuiltinMatrixCount)
        return ShaderValueLookup{&builtins->matrices[index], GetBuiltinMatrixArrayLength(index),
                                 kShaderValueBuiltin};
    return ShaderValueLookup{fallback, 1, kShaderValueBuiltin};
}
} // namespace

ShaderValueLookup LookupFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                              const BuiltinShaderParamValues* builtins, int32_t nameID)
{
    if (nameID == -1)
        return ShaderValueLookup{kZeroValues, 1, kShaderValueUnsetName};
    // A built-in vector read as a float gives a pointer to the vector, so the caller sees its
    // first component: 0x40000005 leads to vectors[5].
    if (IsTagged(nameID))
        return FromBuiltins(builtins, nameID, false, kZeroValues);
    return FromSheets(material, global, nameID, kShaderPropFloat, kZeroValues);
}

ShaderValueLookup LookupVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins, int32_t nameID)
{
    if (nameID == -1)
        return ShaderValueLookup{kZeroValues, 1, kShaderValueUnsetName};
    if (IsTagged(nameID))
        return FromBuiltins(builtins, nameID, false, kZeroValues);
    return FromSheets(material, global, nameID, kShaderPropVector, kZeroValues);
}

ShaderValueLookup LookupMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins, int32_t nameID)
{
    // The fallback is the identity and not zeros, so an unset matrix transforms nothing instead of
    // collapsing everything to a point.
    const float* identity = Matrix4x4f::identity.GetPtr();
    if (nameID == -1)
        return ShaderValueLookup{identity, 1, kShaderValueUnsetName};
    if (IsTagged(nameID))
        return FromBuiltins(builtins, nameID, true, identity);
    return FromSheets(material, global, nameID, kShaderPropMatrix, identity);
}

namespace
{
bool Matches(int32_t textureID, int32_t candidateDimension, int32_t requested)
{
    // Only the request can be "any" (1); a candidate whose own dimension is 1 does not match a
    // request for 2.
    return textureID != 0 && (requested == 1 || requested == candidateDimension);
}

// Fills out only when it returns true. Of the record, value 0 is the texture id, 1 the dimension
// and 3 the binding value.
bool BuiltinTexture(const BuiltinShaderParamValues* builtins, int32_t nameID, int32_t dimension,
                    ShaderTextureLookup& out)
{
    if (builtins == nullptr || nameID == -1 || (uint32_t(nameID) & kBuiltinTagMask) != kBuiltinTextureTag)
        return false;
    const int32_t index = int32_t(uint32_t(nameID) & ~kBuiltinTagMask);
    if (index >= kBuiltinTextureCount)
        return false;
    const BuiltinTextureRecord& record = builtins->textures[index];
    if (!Matches(record.values[0], record.values[1], dimension))
        return false;
    out = ShaderTextureLookup{record.values[0], record.values[1], record.values[3], kShaderValueBuiltin};
    return true;
}

int32_t DefaultTextureOf(int32_t dimension)
{
    int32_t (*defaultTexture)(int32_t) = GetEngineServices().defaultTextureID;
    // Without the engine service the result is 0, the id of no texture.
    return defaultTexture != nullptr ? defaultTexture(dimension) : 0;
}
} // namespace

// Tries a built-in name first, then for each sheet the assigned texture and the slot's own
// default, and last the engine's default for the dimension. A texture is skipped if its dimension
// does not match the request.
ShaderTextureLookup LookupTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                  const BuiltinShaderParamValues* builtins, int32_t nameID, int32_t dimension)
{
    ShaderTextureLookup found{0, dimension, 0, kShaderValueUnsetName};
    if (nameID == -1)
        return found; // the record of no texture
    if (BuiltinTexture(builtins, nameID, dimension, found))
        return found;
    const ShaderPropertySheet* sheets[2] = {material, global};
    for (int s = 0; s < 2; ++s)
    {
        if (sheets[s] == nullptr)
            continue;
        const int32_t index = sheets[s]->FindPropertyIndex(nameID, kShaderPropTexture);
        if (index < 0)
            continue;
        const ShaderPropertyTexture& slot = sheets[s]->GetTexture(index);
        if (Matches(slot.textureID, slot.assignedDimension, dimension))
            return ShaderTextureLookup{slot.textureID, slot.assignedDimension, slot.bindingValue,
                                       ShaderValueSource(s)};
        // Asked before the next sheet is: a material slot without a texture but with a matching
        // built-in default hides a texture set under that name in the global sheet.
        if (BuiltinTexture(builtins, slot.defaultTextureName, dimension, found))
            return found;
    }
    return ShaderTextureLookup{DefaultTextureOf(dimension), dimension, 0, kShaderValueDefault};
}

ShaderValueLookup LookupBuffer(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               int32_t nameID)
{
    if (nameID == -1)
        return ShaderValueLookup{&kZeroBuffer, 1, kShaderValueUnsetName};
    // There are no built-in buffers to consult, so a tagged name is searched in the sheets like
    // any other.
    return FromSheets(material, global, nameID, kShaderPropBuffer, &kZeroBuffer);
}
