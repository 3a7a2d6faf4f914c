// The stored forms of procedural materials and textures and their embedded records.
#include <algorithm>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceLinker.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/StlSerializeTraits.h"

// Four separate named properties, not an array. A type tree therefore lists each scalar by its own
// name, and renaming one here changes the stored form.
template <class TransferFunction> void SubstanceValue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
}

template <class TransferFunction> void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
}

// Every stored member is read or written in this order. The block at the end runs for readers only
// and puts the members that are not plain copies in order.
template <class TransferFunction> void SubstanceInput::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    transfer.Transfer(alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
    if constexpr (TransferFunction::IsReading())
    {
        // Kept as a set: sorted, each identifier once.
        std::sort(alteredTexturesUID.begin(), alteredTexturesUID.end());
        // std::unique drops only neighbouring duplicates, so the sort above has to come first: {7,
        // 3, 7} becomes {3, 7, 7} and then {3, 7}.
        alteredTexturesUID.erase(std::unique(alteredTexturesUID.begin(), alteredTexturesUID.end()),
                                 alteredTexturesUID.end());
        // Has no property of its own. Each read starts it equal to the stored identifier,
        // overwriting whatever value it held before.
        runtimeIdentifier = internalIdentifier;
    }
}

// Serves both records of ProceduralTexture, "m_BakedParameters" and "m_TextureParameters", so a
// change here alters both.
template <class TransferFunction> void ProceduralTextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

// One body serves reading, writing and type tree generation, and the order of the calls is the
// stored order. Steps under "if constexpr" exist only in the kinds of transfer they name.
template <class TransferFunction> void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool oldSize = false;
    // Only a converting reader can meet an older version; all other transfers use the separate
    // width and height.
    if constexpr (TransferFunction::IsConvertingReader())
        oldSize = transfer.IsStoredVersionAtMost(2);
    if (oldSize)
    {
        // Starts from the current width, so a read that leaves it untouched still gives both sides
        // a defined value. A stored 10 sets width and height to 10.
        int32_t maximumSize = m_Width;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        m_Width = m_Height = maximumSize;
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    // Data without this property means mipmaps are generated; without this step the object would
    // keep whatever value it had before the read.
    if constexpr (TransferFunction::IsConvertingReader())
        if (!transfer.DidReadLastProperty())
            m_GenerateMipmaps = true;
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_State.flags, "m_Flags");
    if constexpr (TransferFunction::IsReading())
    {
        // The behaviour is taken before its bit is cleared; the other way round it would always be
        // 0. Stored flags 0x20005 give behaviour 1 and leave flags 0x4. Both steps precede the
        // "m_LoadingBehavior" transfer, so a stored value there wins.
        m_State.loadingBehavior = int32_t(m_State.flags & kProceduralOldLoadingBehavior);
        m_State.flags &= ~(kProceduralOldLoadingBehavior | kProceduralInputChangedInCacheMode);
    }
    else if constexpr (TransferFunction::IsGeneratingTypeTree() || TransferFunction::IsWriting())
        m_State.flags &= ~kProceduralInputChangedInCacheMode;
    transfer.Transfer(m_State.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_State.inputs, "m_Inputs");
    // Fills the name in before it goes out, so written data names its graph even if the object is
    // renamed later.
    if constexpr (!TransferFunction::IsReading())
        if (m_State.prototypeName.empty())
            m_State.prototypeName = GetName();
    transfer.Transfer(m_State.prototypeName, "m_PrototypeName");
    transfer.Align();
    // For readers the fallback can only be applied here, once the stored name is known to be
    // empty.
    if (m_State.prototypeName.empty())
        m_State.prototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_State.hash, "m_Hash");
}

// Calls NamedObject directly instead of Super, so the inherited settings this class stores, such
// as the color space, are listed here by hand. Of m_Record only the members named below are
// stored; the texture ID, flags, upload state and generation format are set at run time.
template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    // The named-object form: the name alone.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_Record.textureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Record.type, "Type");
    transfer.Transfer(m_Record.alphaSource, "AlphaSource");
    transfer.Transfer(m_Record.alphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_Record.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_Record.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_Record.mipmaps, "m_Mipmaps");
    transfer.Transfer(m_Record.format, "Format");
    // Keeps the value within 0 to 3 before AfterDataRead derives the generation format from it: 4
    // and -1 both become 0.
    if constexpr (TransferFunction::IsReading())
        if (m_Record.format > 3 || m_Record.format < 0)
            m_Record.format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_TextureParameters, "m_TextureParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}

// The package is stored as a byte array but handed over as a string, so it passes through a local
// copy: filled before the transfer when not reading, given to SetAssembly after it when reading. A
// large package is briefly held twice.
template <class TransferFunction> void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<uint8_t> bytes;
    if constexpr (!TransferFunction::IsReading())
        bytes.assign(GetAssembly().begin(), GetAssembly().end());
    transfer.Transfer(bytes, "m_PackageData");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        SetAssembly(std::string(bytes.begin(), bytes.end()));
}

// The Transfer templates are defined in this source file alone, so their instantiation has to
// happen here, after the definitions.
SK_IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
SK_IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)
SK_IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)
