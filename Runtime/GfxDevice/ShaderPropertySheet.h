#pragma once
// ShaderPropertySheet: the values shaders read when they draw, by property id (FastPropertyName):
// floats, vectors, matrices, textures and buffers, single or as arrays. Materials keep one, the
// engine keeps a global one, render loops and command buffers build temporary ones; a draw looks a
// value up in the material's sheet, then the global one, then among the device's built-in values
// (LookupFloat ... below). Sheets are reference counted so the render thread can keep one, and
// flatten into one block of bytes that can be read back in place.
//
// Layout: the entries are grouped by kind (float, vector, matrix, texture, buffer): entries
// [rangeBounds[k], rangeBounds[k + 1]) of the names and descriptors are of kind k. A descriptor
// holds the value's byte offset in the value block (bits 0-19, so at most 1 MiB of values), the
// array size (bits 20-29; 0 for a single value, else 1 to 1023), the gamma mark (bit 30: a colour
// given in gamma space) and the texture-companion mark (bit 31). Values lie in the block in the
// order the entries were added; adding an entry moves the later kinds' entries up by one and never
// moves a value. Names are unique within a kind.
//
// Colours set with the gamma flag are stored converted to linear space when the active colour
// space is linear (GetFloat and GetVector convert them back), so drawing never converts.
//
// Arrays: SetArray of a name the kind holds copies at most the stored size ("Property (%s)
// exceeds previous array size (%zu vs %zu). Cap to previous size."); a new array of 1024 or more
// elements is cut to 1023 ("Property (%s) exceeds maximum allowed array size (%zu). Cap to
// (%d)."). Both are warnings.
//
// Thread rules: no lock; one thread writes at a time, then any number may read. The reference
// count is atomic.
#include <cstddef>
#include <cstdint>
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

struct BuiltinShaderParamValues;

enum ShaderPropertyKind : int32_t
{
    kShaderPropFloat = 0,
    kShaderPropVector = 1,
    kShaderPropMatrix = 2,
    kShaderPropTexture = 3,
    kShaderPropBuffer = 4,
    kShaderPropKindCount = 5,
};

// A texture property's slot in the value block: eight 32-bit words.
struct ShaderPropertyTexture
{
    int32_t textureID = 0;           // the device texture id, 0 = none
    int32_t assignedDimension = 0;   // dimension of the texture last assigned
    int32_t propertyDimension = 1;   // what the property declares; 1 = any
    int32_t bindingValue = 0;        // the assigned texture's second binding value
    int32_t defaultTextureName = -1; // built-in default texture ("white", ...), -1 = none
    int32_t stIndex = -1;            // companions: indexes within the vector range, -1 = not yet
    int32_t texelSizeIndex = -1;
    int32_t hdrIndex = -1;
};
static_assert(sizeof(ShaderPropertyTexture) == 32, "a texture slot is eight words");

// What a texture assignment stores: the texture's id, dimension and binding value and its
// "_TexelSize" and "_HDR" companions. The default is no texture: id 0, dimension 0, texel size
// (1, 1, 1, 1), HDR decode (1, 1, 0, 0).
struct ShaderTextureAssignment
{
    int32_t textureID = 0;
    int32_t dimension = 0;
    int32_t bindingValue = 0;
    Vector4f texelSize = Vector4f(1, 1, 1, 1);
    Vector4f hdrDecode = Vector4f(1, 1, 0, 0);
};

// The companion vectors of a texture property: "<name>_ST" (tiling x, y, offset x, y),
// "<name>_TexelSize" (1 / width, 1 / height, width, height) and "<name>_HDR" (decode values).
enum ShaderTextureCompanion : int32_t
{
    kTextureCompanionST = 0,
    kTextureCompanionTexelSize = 1,
    kTextureCompanionHDR = 2,
};

// Texture dimension codes as property declarations use them (1 = any) and their message names
// ("NONE", "any", "2D", "3D", "cubemap", "texarray", "cubearray").
const char* GetTextureDimensionName(int32_t dimension);

// A buffer value is a device handle, pointer sized here (the 32-bit design stores 4 bytes).
constexpr uint32_t kShaderBufferValueBytes = sizeof(intptr_t);
static_assert(kShaderBufferValueBytes == 8, "buffer handles are 64-bit on this host");

class ShaderPropertySheet : public ThreadSharedObject
{
public:
    // Flags of the setters.
    enum SetFlags : uint32_t
    {
        kSetGamma = 1u << 0,       // the value is a colour in gamma space (floats and vectors)
        kSetKnownAbsent = 1u << 1, // the caller knows the name is not there: skip the search
    };
    // Descriptor bits.
    static constexpr uint32_t kOffsetMask = 0xFFFFFu;
    static constexpr uint32_t kArrayShift = 20;
    static constexpr uint32_t kArrayMask = 0x3FFu;
    static constexpr uint32_t kGammaBit = 1u << 30;
    static constexpr uint32_t kTextureCompanionBit = 1u << 31;
    static constexpr int32_t kMaxArraySize = 1023;

    explicit ShaderPropertySheet(MemLabelId label = kMemShader);
    ShaderPropertySheet(const ShaderPropertySheet& other, MemLabelId label);
    ShaderPropertySheet(const ShaderPropertySheet& other);
    ShaderPropertySheet& operator=(const ShaderPropertySheet& other);
    ~ShaderPropertySheet() override = default;
    // 0 for a plain sheet; derived sheets that carry device values answer otherwise.
    virtual int32_t GetSheetType() const { return 0; }

    // --- Finding -----------------------------------------------------------------------------------
    // The byte offset of the value, or -1.
    int32_t FindProperty(int32_t nameID, ShaderPropertyKind kind) const;
    // The entry index, or -1.
    int32_t FindPropertyIndex(int32_t nameID, ShaderPropertyKind kind) const;
    bool HasProperty(int32_t nameID) const;

    struct AddedProperty
    {
        int32_t index;
        int32_t offset;
    };
    // Appends an entry of the kind without looking for a duplicate; its bytes are left as they are.
    AddedProperty AddProperty(int32_t nameID, ShaderPropertyKind kind, uint32_t byteSize, int32_t arraySize,
                              uint32_t descriptorFlags);

    // --- Setting -----------------------------------------------------------------------------------
    void SetFloat(int32_t nameID, float value, uint32_t flags = 0);
    void SetVector(int32_t nameID, const Vector4f& value, uint32_t flags = 0);
    void SetMatrix(int32_t nameID, const Matrix4x4f& value, uint32_t flags = 0);
    void SetBuffer(int32_t nameID, intptr_t handle, uint32_t flags = 0);
    // Component 0..3 of a vector; an absent vector is first added with defaultValue.
    void SetVectorComponent(int32_t nameID, int32_t component, float value, const Vector4f& defaultValue,
                            uint32_t flags = 0);
    // count elements of elementBytes each, or zeros for a null source; the entry index, or -1 for
    // count 0 (see the header for the caps).
    int32_t SetArray(int32_t nameID, ShaderPropertyKind kind, const void* source, uint32_t elementBytes,
                     int32_t count);
    // The same for float (1 float each), vector (4) or matrix (16) elements.
    int32_t SetArray(int32_t nameID, ShaderPropertyKind kind, const float* values, int32_t count);
    // Reserves an array of count elements without values (nothing for count 0 or a present name).
    void AddArray(int32_t nameID, ShaderPropertyKind kind, int32_t count);
    // Copies vector entry index of another sheet (value and the gamma and companion marks); the
    // index here.
    int32_t CopyVectorFrom(const ShaderPropertySheet& other, int32_t index);
    // A texture property's slot: its texture id and dimension (checked against the property's
    // declared dimension) and binding value.
    void SetTextureEnv(int32_t nameID, int32_t textureID, int32_t dimension, int32_t bindingValue = 0);
    void SetTexture(int32_t nameID, int32_t textureID, int32_t dimension)
    {
        SetTextureEnv(nameID, textureID, dimension, 0);
    }

    // --- Texture properties ------------------------------------------------------------------------
    // Texture assignments check the texture's dimension against the property's declared one
    // (unless it is "any" or no texture is given) and log "Error assigning %s texture to %s
    // texture property '%s': Dimensions must match" with the names of both dimensions and the
    // property; the texture is stored all the same. Companions are found by name the first time
    // they are written (an existing vector gains the companion mark) or added; their indexes are
    // relative to the vector range, so they stay valid when floats are added.
    //
    // The slot offset of the name's texture entry, adding a fresh slot when absent (-1 when the
    // sheet is full).
    int32_t FindOrAddTexture(int32_t nameID);
    // Always adds: the slot declares propertyDimension and the default texture's name id, and the
    // three companions start as (1, 1, 0, 0), (1, 1, 1, 1) and (1, 1, 0, 0).
    int32_t AddTextureProperty(int32_t nameID, int32_t propertyDimension = 1,
                               int32_t defaultTextureName = -1);
    // Find-or-add, then the assignment's id, dimension and binding value with the check, and its
    // texel size and HDR companions.
    void SetTextureFromRecord(int32_t nameID, const ShaderTextureAssignment& record);
    // A raw 2D texture id: "_TexelSize" (texelX, texelY, width, height), "_HDR" (1, 1, 0, 0);
    // id 0 is no texture.
    void SetTextureByID(int32_t nameID, int32_t textureID, int32_t width, int32_t height, float texelX,
                        float texelY);
    // "_ST" only: a scale within 0.000001 of (1, 1) is stored as exactly (1, 1), an offset within
    // 0.000001 of (0, 0) as exactly (0, 0).
    void SetTextureScaleOffset(int32_t nameID, const Vector2f& scale, const Vector2f& offset);
    // One component of "_ST" (the current one, or (1, 1, 0, 0) when not resolved yet).
    void SetTextureScaleOffsetComponent(int32_t nameID, int32_t component, float value);
    // The whole slot as given.
    void SetTextureSlotRaw(int32_t nameID, const ShaderPropertyTexture& slot);
    // The other sheet's texture of that name: its first five words, and each companion the other
    // slot has resolved.
    void CopyTextureFrom(const ShaderPropertySheet& other, int32_t nameID);
    // A texture entry's companion vector: its entry index, or -1 when not resolved.
    int32_t GetTextureCompanionIndex(int32_t textureIndex, ShaderTextureCompanion companion) const;

    // --- Reading by entry index ---------------------------------------------------------------------
    int32_t GetPropertyCount() const { return m_RangeBounds[kShaderPropKindCount]; }
    bool IsEmpty() const { return GetPropertyCount() == 0; }
    int32_t GetRangeBegin(ShaderPropertyKind kind) const { return m_RangeBounds[kind]; }
    int32_t GetRangeEnd(ShaderPropertyKind kind) const { return m_RangeBounds[kind + 1]; }
    int32_t GetPropertyNameID(int32_t index) const { return m_Names[size_t(index)]; }
    ShaderPropertyKind GetPropertyKind(int32_t index) const;
    uint32_t GetDescriptor(int32_t index) const { return m_Descriptors[size_t(index)]; }
    int32_t GetPropertyOffset(int32_t index) const { return int32_t(GetDescriptor(index) & kOffsetMask); }
    // The stored array size (0 for a single value).
    int32_t GetPropertyArraySize(int32_t index) const
    {
        return int32_t((GetDescriptor(index) >> kArrayShift) & kArrayMask);
    }
    // Elements held: the array size, 1 for a single value.
    int32_t GetPropertyElementCount(int32_t index) const
    {
        const int32_t size = GetPropertyArraySize(index);
        return size != 0 ? size : 1;
    }
    // As stored (converted back to gamma space for gamma entries in linear space).
    float GetFloat(int32_t index) const;
    Vector4f GetVector(int32_t index) const;
    // Float, vector and matrix entries as stored: the first float and the element count.
    const float* GetValues(int32_t index, int32_t& count) const;
    struct ArrayView
    {
        const void* data; // null when the entry is not an array
        int32_t size;
    };
    ArrayView GetArray(int32_t index) const;
    const ShaderPropertyTexture& GetTexture(int32_t index) const;
    intptr_t GetBuffer(int32_t index) const;
    const uint8_t* GetValueBytes() const { return m_Values.data(); }
    size_t GetValueByteCount() const { return m_Values.size(); }

    // --- Whole sheet -------------------------------------------------------------------------------
    // Empties the sheet; with keepMemory the arrays keep their storage.
    void Clear(bool keepMemory = false);
    void ReserveProperties(int32_t count);
    void ReserveValues(uint32_t bytes);
    // MurmurHash2A: layout = hash of the descriptors seeded with the hash of the names (seed
    // 0x9747B28C); values = hash of the value block seeded with the layout hash; both 0 when empty.
    void ComputeHashes();
    uint32_t GetValueHash() const { return m_ValueHash; }
    uint32_t GetLayoutHash() const { return m_LayoutHash; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    // Bytes of the three arrays' storage (capacities, not sizes).
    size_t GetMemorySize() const
    {
        return m_Names.capacity() * sizeof(int32_t) + m_Descriptors.capacity() * sizeof(uint32_t) +
               m_Values.capacity();
    }
    int32_t GetFlags() const { return m_Flags; }
    void SetFlags(int32_t flags) { m_Flags = flags; }

    // Flattened form, native byte order: the six range bounds, the names, the descriptors, the
    // value block, the value hash and the layout hash.
    size_t GetFlattenedSize() const;
    void Flatten(void* destination) const;
    // Points this sheet into a flattened block without copying (the block must outlive the sheet,
    // which must not grow). False (logged, sheet emptied) for a block that is not a sheet's.
    bool UnflattenInPlace(const void* source, size_t size);
    // The flattened form as owned bytes, and a sheet with its own copies read from such bytes
    // (false, logged, for bytes that are not a whole sheet).
    bool WriteTo(dynamic_array<uint8_t>& bytes) const;
    bool ReadFrom(const uint8_t* bytes, uint32_t size);

private:
    struct ValidatedLayout;
    ShaderPropertyTexture& SlotAt(int32_t offset)
    {
        return *reinterpret_cast<ShaderPropertyTexture*>(m_Values.data() + offset);
    }
    // Stores the id, dimension and binding value into the slot, with the dimension check.
    void AssignToSlot(int32_t nameID, int32_t slotOffset, int32_t textureID, int32_t dimension,
                      int32_t bindingValue);
    // Writes a companion of the slot, resolving it first.
    void SetCompanion(int32_t nameID, int32_t slotOffset, ShaderTextureCompanion companion,
                      const Vector4f& value);
    static bool ValidateFlattened(const void* source, size_t size, ValidatedLayout& out);
    // The offset of the name's value, adding an entry when absent (new bytes uninitialised); the
    // entry's index in outIndex.
    int32_t FindOrAdd(int32_t nameID, ShaderPropertyKind kind, uint32_t byteSize, uint32_t flags,
                      int32_t& outIndex);
    void StoreFloats(int32_t offset, const float* values, size_t count);

protected:
    // DynamicPropertySheet inserts its pending entries into the ranges directly.
    int32_t m_RangeBounds[kShaderPropKindCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<uint32_t> m_Descriptors;
    dynamic_array<uint8_t> m_Values;
    uint32_t m_ValueHash = 0;
    uint32_t m_LayoutHash = 0;
    MemLabelId m_Label;
    int32_t m_Flags = 0;
};

// Bytes of one element of a kind: 4, 16, 64, 32 and the buffer handle's size.
uint32_t GetShaderPropertyElementBytes(ShaderPropertyKind kind);

// --- Values for drawing --------------------------------------------------------------------------
// Where a looked-up value came from.
enum ShaderValueSource : int32_t
{
    kShaderValueFromMaterial = 0,
    kShaderValueFromGlobal = 1,
    kShaderValueBuiltin = 2,
    kShaderValueUnsetName = 3,
    kShaderValueDefault = 4,
};
struct ShaderValueLookup
{
    const void* value; // never null: defaults are float 0, vector 0, matrix identity, buffer 0
    int32_t arraySize; // 1 for single values and defaults
    ShaderValueSource source;
};
// The material's sheet, then the global sheet (either may be null), for a plain name; the
// device's built-in values (may be null: then the default) for a tagged one.
ShaderValueLookup LookupFloat(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                              const BuiltinShaderParamValues* builtins, int32_t nameID);
ShaderValueLookup LookupVector(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins, int32_t nameID);
ShaderValueLookup LookupMatrix(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               const BuiltinShaderParamValues* builtins, int32_t nameID);
// A texture for drawing. A candidate matches when it holds a texture and the requested dimension
// is 1 (any) or its own: a tagged name takes the device's built-in texture; a sheet's slot matches
// itself, or gives its default texture's built-in record when that matches; the material's sheet
// comes before the global one. Otherwise the source is kShaderValueDefault and the id is the
// device's default texture of the requested dimension (EngineServices::defaultTextureID; 0
// without one). The unset name gives no texture (id 0, kShaderValueUnsetName).
struct ShaderTextureLookup
{
    int32_t textureID;
    int32_t dimension;
    int32_t bindingValue;
    ShaderValueSource source;
};
ShaderTextureLookup LookupTexture(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                                  const BuiltinShaderParamValues* builtins, int32_t nameID,
                                  int32_t dimension);

// A zero handle in a sheet counts as absent.
ShaderValueLookup LookupBuffer(const ShaderPropertySheet* material, const ShaderPropertySheet* global,
                               int32_t nameID);
