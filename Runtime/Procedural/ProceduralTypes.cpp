/*
 * Supplies the behaviour behind the procedural records: equality, the sorted list of textures an
 * input alters, conversions between stored, engine and kit pixel formats, pixel memory, and the
 * counted references of a material state. A stored format becomes a generation format and then a
 * kit format: stored 0 gives 33, which gives kit 7. Copying, assigning and destroying a state go
 * through SetLinkedData and SetPackageData, so the counts follow the copies.
 */
#include "Runtime/Procedural/ProceduralTypes.h"
#include <algorithm>
#include "Runtime/Memory/Memory.h"
#include "Runtime/Procedural/SubstanceLinker.h"

// Floats 0-3 map to 1-4 components, so 2 gives 3; integers 8-10 map to 2-4, so 9 gives 3, and 4 is
// the single integer.
int32_t SubstanceComponentCount(int32_t internalType)
{
    switch (internalType)
    {
    case 0:
    case 1:
    case 2:
    case 3:
        return internalType + 1;
    case 4:
        return 1;
    case 8:
    case 9:
    case 10:
        return internalType - 6;
    default:
        return 0;
    }
}

bool IsSubstanceIntegerType(int32_t internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

bool operator==(const SubstanceValue& a, const SubstanceValue& b)
{
    return std::equal(a.scalar, a.scalar + 4, b.scalar) && a.texture == b.texture;
}

// runtimeIdentifier is left out, so two inputs that differ only in their identifier from the last
// link compare equal.
bool operator==(const SubstanceInput& a, const SubstanceInput& b)
{
    return a.name == b.name && a.label == b.label && a.group == b.group && a.visibleIf == b.visibleIf &&
           a.type == b.type && a.value == b.value && a.internalType == b.internalType &&
           a.internalIndex == b.internalIndex && a.internalIdentifier == b.internalIdentifier &&
           a.componentLabels == b.componentLabels && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.step == b.step && a.enumValues == b.enumValues && a.flags == b.flags &&
           a.alteredTexturesUID == b.alteredTexturesUID;
}

void SubstanceInput::AddAlteredTexture(uint32_t identifier)
{
    // Inserting at the lower bound keeps the list sorted and free of duplicates, which the binary
    // search in AltersTexture relies on: adding 5 to {3, 7} gives {3, 5, 7}, and adding 7 again
    // changes nothing.
    auto it = std::lower_bound(alteredTexturesUID.begin(), alteredTexturesUID.end(), identifier);
    if (it == alteredTexturesUID.end() || *it != identifier)
        alteredTexturesUID.insert(it, identifier);
}

bool SubstanceInput::AltersTexture(uint32_t identifier) const
{
    return std::binary_search(alteredTexturesUID.begin(), alteredTexturesUID.end(), identifier);
}

int32_t ProceduralGenerationFormat(int32_t format)
{
    switch (format)
    {
    case 1:
    case 3:
        return 4;
    case 2:
        return 32;
    default:
        return 33;
    }
}

bool EngineFormatFromKitFormat(int32_t kitFormat, int32_t& engineFormat)
{
    switch (kitFormat)
    {
    case 0:
        engineFormat = 4;
        return true;
    case 1:
        engineFormat = 10;
        return true;
    case 7:
        engineFormat = 33;
        return true;
    case 11:
        engineFormat = 34;
        return true;
    case 17:
        engineFormat = 12;
        return true;
    default:
        engineFormat = 4;
        return false;
    }
}

uint32_t KitFormatFromGenerationFormat(int32_t generationFormat)
{
    switch (generationFormat)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}

void* AllocateSubstancePixels(size_t bytes)
{
    // The allocation may fail, so a caller has to check for null before writing pixels.
    return AllocateWithLabel(bytes, 16, kMemSubstance, kAllocateMayFail, __FILE__, __LINE__);
}

void FreeSubstanceOutput(SubstanceOutput& output)
{
    FreeWithLabel(output.pixels, kMemSubstance);
    output.pixels = nullptr;
}

ProceduralMaterialState::ProceduralMaterialState() = default;

ProceduralMaterialState::ProceduralMaterialState(const ProceduralMaterialState& other)
{
    *this = other;
}

ProceduralMaterialState& ProceduralMaterialState::operator=(const ProceduralMaterialState& other)
{
    // Self-assignment leaves early, before the members are copied onto themselves.
    if (this == &other)
        return *this;
    ownerID = other.ownerID;
    SetLinkedData(other.linkedData);
    SetPackageData(other.packageData);
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    imageInputs = other.imageInputs;
    outputs = other.outputs;
    hash = other.hash;
    loadingBehavior = other.loadingBehavior;
    return *this;
}

ProceduralMaterialState::~ProceduralMaterialState()
{
    SetLinkedData(nullptr);
    SetPackageData(nullptr);
}

void ProceduralMaterialState::SetPackageData(SubstancePackageData* data)
{
    if (data == packageData)
        return;
    // The new reference is taken before the old one is dropped, so the new data stays alive even
    // if the old record was what kept it.
    if (data != nullptr)
        data->AddRef();
    ThreadSharedObject::Release(packageData, kMemSubstance);
    packageData = data;
}

void ProceduralMaterialState::SetLinkedData(LinkedSubstanceData* data)
{
    if (data == linkedData)
        return;
    if (data != nullptr)
        data->users.fetch_add(1);
    // The member is switched first because the release may delete the record, and the state must
    // not point at it by then.
    LinkedSubstanceData* previous = linkedData;
    linkedData = data;
    if (previous != nullptr)
        ReleaseLinkedDataUser(previous);
}
