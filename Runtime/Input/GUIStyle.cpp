/*
 * Defines the stored layout of GUI styles through one Transfer template per record, used with
 * whichever transfer type is passed in. GUIStyle::Transfer walks its fields in order and passes
 * each state on to GUIStyleState::Transfer. Two helpers bridge fields whose memory type differs
 * from the stored one: each copies into a temporary, transfers it and copies the result back, so
 * the same code serves reading and writing.
 */
#include "Runtime/Input/GUIStyle.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
// The classes a style refers to, named as its stored form names them.
struct GUIStyleStoredTexture
{
    static const char* GetTypeString() { return "Texture2D"; }
};
struct GUIStyleStoredFont
{
    static const char* GetTypeString() { return "Font"; }
};

template <class Stored, class TransferFunction>
void TransferReference(TransferFunction& transfer, PPtr<Object>& reference, const char* name)
{
    // The field is a PPtr<Object>, but the stored form needs the concrete class name, which Stored
    // supplies through GetTypeString. Only the instance ID crosses between the two pointer types.
    PPtr<Stored> stored(reference.GetInstanceID());
    transfer.Transfer(stored, name);
    reference.SetInstanceID(stored.GetInstanceID());
}

template <class TransferFunction> void TransferFlag(TransferFunction& transfer, uint8_t& flag, const char* name)
{
    // The byte is stored as a bool, so any nonzero value comes back as 1: a flag of 5 becomes
    // true, then 1.
    bool value = flag != 0;
    transfer.Transfer(value, name);
    flag = value ? 1 : 0;
}
} // namespace

template <class TransferFunction> void GUIStyleState::Transfer(TransferFunction& transfer)
{
    TransferReference<GUIStyleStoredTexture>(transfer, background, "m_Background");
    transfer.Transfer(textColor, "m_TextColor");
}

template <class TransferFunction> void GUIStyle::Transfer(TransferFunction& transfer)
{
    // The vector node of the content offset carries this flag, as vector values do.
    constexpr uint32_t kVectorMetaFlag = 0x200000;
    // Names are matched to states by index, so this order must follow the state indices in the
    // header: entry 4 is onNormal.
    static const char* const kStateNames[kGUIStyleStateCount] = {
        "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
    static const char* const kOffsetNames[kGUIStyleOffsetCount] = {"m_Border", "m_Margin", "m_Padding",
                                                                   "m_Overflow"};
    transfer.Transfer(name, "m_Name");
    for (int32_t i = 0; i < kGUIStyleStateCount; ++i)
        transfer.Transfer(states[i], kStateNames[i]);
    for (int32_t i = 0; i < kGUIStyleOffsetCount; ++i)
        transfer.Transfer(offsets[i], kOffsetNames[i]);
    TransferReference<GUIStyleStoredFont>(transfer, font, "m_Font");
    transfer.Transfer(fontSize, "m_FontSize");
    transfer.Transfer(fontStyle, "m_FontStyle");
    transfer.Transfer(alignment, "m_Alignment");
    TransferFlag(transfer, wordWrap, "m_WordWrap");
    TransferFlag(transfer, richText, "m_RichText");
    // The two flags before this are single bools; aligning here puts the next field back on a
    // boundary. Moving a flag or this call changes the layout.
    transfer.Align();
    transfer.Transfer(clipping, "m_TextClipping");
    transfer.Transfer(imagePosition, "m_ImagePosition");
    transfer.Transfer(contentOffset, "m_ContentOffset", kVectorMetaFlag);
    transfer.Transfer(fixedWidth, "m_FixedWidth");
    transfer.Transfer(fixedHeight, "m_FixedHeight");
    TransferFlag(transfer, stretchWidth, "m_StretchWidth");
    TransferFlag(transfer, stretchHeight, "m_StretchHeight");
    transfer.Align();
}

// The templates are defined in this source file, so the versions other code links against have to
// be instantiated here.
SK_INSTANTIATE_TRANSFER(GUIStyleState)
SK_INSTANTIATE_TRANSFER(GUIStyle)
