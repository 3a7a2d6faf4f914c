#pragma once
// The records procedural materials, their textures and the procedural system share: an input of a
// graph (SubstanceInput), the description of one output (ProceduralOutputRecord), one computed
// output image (SubstanceOutput) and the state a material hands to the system's worker
// (ProceduralMaterialState), with the material's flag bits and loading behaviours.
//
// Thread rules: a state record is copied whole between threads (a request carries a copy to the
// worker, which hands it back); no record here is shared while it is written.
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Utilities/Hash128.h"

class Texture2D;
class SubstancePackageData;
struct LinkedSubstanceData;

// ProceduralMaterialState::flags.
enum ProceduralFlags : uint32_t
{
    kProceduralOldLoadingBehavior = 1u << 0,
    kProceduralAnimated = 1u << 2,
    kProceduralClonedTexturesPending = 1u << 3,
    kProceduralFixedSizeAndSeed = 1u << 5,
    kProceduralGenerationRequested = 1u << 6,
    kProceduralSharedLinkedData = 1u << 7,
    kProceduralRegenerateAll = 1u << 9,
    kProceduralBroken = 1u << 11,
    kProceduralReadable = 1u << 12,
    kProceduralAwaitingIntegration = 1u << 15,
    kProceduralCached = 1u << 16,
    kProceduralInputChangedInCacheMode = 1u << 17,
    kProceduralFrozen = 1u << 18,
    kProceduralPushAllInputs = 1u << 19,
};

// ProceduralMaterialState::loadingBehavior.
enum ProceduralLoadingBehavior : int32_t
{
    kProceduralLoadingDoNothing = 0,
    kProceduralLoadingGenerate = 1,
    kProceduralLoadingBakeAndKeep = 2,
    kProceduralLoadingBakeAndDiscard = 3,
    kProceduralLoadingCache = 4,
    kProceduralLoadingDoNothingAndCache = 5,
};

inline bool IsCacheLoadingBehavior(int32_t behavior)
{
    return behavior == kProceduralLoadingCache || behavior == kProceduralLoadingDoNothingAndCache;
}
inline bool IsLazyLoadingBehavior(int32_t behavior)
{
    return behavior == kProceduralLoadingDoNothing || behavior == kProceduralLoadingDoNothingAndCache;
}

// SubstanceInput::flags.
enum SubstanceInputFlags : uint32_t
{
    kSubstanceInputNeverHint = 1u << 0,
    kSubstanceInputChanged = 1u << 1,
    kSubstanceInputAlwaysHint = 1u << 2,
    kSubstanceInputPushValue = 1u << 3,
    kSubstanceInputClamp = 1u << 4,
};

// SubstanceInput::type values with their own rules.
constexpr int32_t kSubstanceInputTypeEnum = 7;
constexpr int32_t kSubstanceInputTypeImage = 8;
// The internal type of image inputs.
constexpr int32_t kSubstanceInternalImage = 5;

// Component count and kind of an internal type: 0 for types without a numeric value (5, 6, 7) and
// for any value outside 0-10, which data may hold.
int32_t SubstanceComponentCount(int32_t internalType);
bool IsSubstanceIntegerType(int32_t internalType);

struct SubstanceValue
{
    float scalar[4] = {};
    PPtr<Texture2D> texture;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubstanceValue"; }
    friend bool operator==(const SubstanceValue& a, const SubstanceValue& b);
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    std::string text;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    friend bool operator==(const SubstanceEnumItem& a, const SubstanceEnumItem& b)
    {
        return a.value == b.value && a.text == b.text;
    }
};

struct SubstanceInput
{
    std::string name;
    std::string label;
    std::string group;
    std::string visibleIf;
    int32_t type = 0;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t runtimeIdentifier = 0; // not stored
    std::vector<std::string> componentLabels;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float step = 0.0f;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = 0;
    // Sorted, each identifier once.
    std::vector<uint32_t> alteredTexturesUID;

    void AddAlteredTexture(uint32_t identifier);
    bool AltersTexture(uint32_t identifier) const;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "SubstanceInput"; }
    friend bool operator==(const SubstanceInput& a, const SubstanceInput& b);
};

// Width, height, mip levels and texture format of pixel data (format 62: no data).
struct ProceduralTextureParameters
{
    static constexpr int32_t kNoData = 62;
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = kNoData;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "TextureParameters"; }
    friend bool operator==(const ProceduralTextureParameters& a, const ProceduralTextureParameters& b)
    {
        return a.width == b.width && a.height == b.height && a.mipLevels == b.mipLevels &&
               a.textureFormat == b.textureFormat;
    }
};

// ProceduralOutputRecord::flags.
enum ProceduralOutputFlags : uint32_t
{
    kProceduralOutputUploaded = 1u << 1,
    kProceduralOutputReplaceInOwner = 1u << 2,
    kProceduralOutputFlag3 = 1u << 3,
};

// ProceduralOutputRecord::uploadState.
enum ProceduralUploadState : int32_t
{
    kProceduralUploadNothing = 0,
    kProceduralUploadPlaceholder = 1,
    kProceduralUploadBaked = 3,
    kProceduralUploadGenerated = 4,
};

struct ProceduralOutputRecord
{
    int32_t textureID = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t selectedOutputID = 0;
    int32_t generationFormat = 0;
    int32_t format = 0; // 0-3, 1 RAW
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t textureUID = 0; // low: linked output id, high: package output id
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kProceduralUploadNothing;
    bool ready = false;
    int32_t normalMapMode = 0;

    uint32_t LinkedOutputID() const { return uint32_t(textureUID); }
    uint32_t PackageOutputID() const { return uint32_t(textureUID >> 32); }
    void SetLinkedOutputID(uint32_t id) { textureUID = (textureUID & 0xFFFFFFFF00000000ull) | id; }
    uint32_t LinkedAlphaSourceID() const { return uint32_t(alphaSourceUID); }
    uint32_t PackageAlphaSourceID() const { return uint32_t(alphaSourceUID >> 32); }
    void SetLinkedAlphaSourceID(uint32_t id)
    {
        alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ull) | id;
    }
    void SetPackageAlphaSourceID(uint32_t id)
    {
        alphaSourceUID = (uint64_t(id) << 32) | LinkedAlphaSourceID();
    }
};

// Generation format (engine texture format) of a stored Format: 0 -> 33, 1 -> 4, 2 -> 32, 3 -> 4.
int32_t ProceduralGenerationFormat(int32_t format);
// Engine texture format of a kit pixel format: 0 -> 4, 1 -> 10, 7 -> 33, 11 -> 34, 17 -> 12;
// false (and 4) for any other value.
bool EngineFormatFromKitFormat(int32_t kitFormat, int32_t& engineFormat);
// Kit pixel format to generate for an engine format: 10 -> 1, 12 -> 17, 32 and 33 -> 7, 34 -> 11,
// else 0.
uint32_t KitFormatFromGenerationFormat(int32_t generationFormat);

// One computed image: pixels under the memory label Substance, owned by whoever holds the record.
struct SubstanceOutput
{
    uint8_t* pixels = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelFormat = 0;
    uint8_t channelOrder = 0;
    uint8_t mipCount = 0;
};
void FreeSubstanceOutput(SubstanceOutput& output);
void* AllocateSubstancePixels(size_t bytes);

struct ProceduralImageInput
{
    int32_t textureID = 0;
    uint8_t descriptor[24] = {};
};

struct ProceduralMaterialState
{
    ProceduralMaterialState();
    ProceduralMaterialState(const ProceduralMaterialState& other);
    ProceduralMaterialState& operator=(const ProceduralMaterialState& other);
    ~ProceduralMaterialState();

    int32_t ownerID = 0;
    // Counted references: the copy takes one of each.
    LinkedSubstanceData* linkedData = nullptr;
    SubstancePackageData* packageData = nullptr;
    std::string prototypeName;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<ProceduralImageInput> imageInputs;
    std::vector<ProceduralOutputRecord> outputs;
    Hash128 hash;
    int32_t loadingBehavior = kProceduralLoadingGenerate;

    bool IsBroken() const { return (flags & kProceduralBroken) != 0; }
    void SetPackageData(SubstancePackageData* data);
    void SetLinkedData(LinkedSubstanceData* data);
};
