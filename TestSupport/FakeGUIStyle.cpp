#include "TestSupport/FakeGUIStyle.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/TransferInstantiation.h"

template <class TransferFunction> void FakeGUIStyleState::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Background, "m_Background");
    transfer.Transfer(m_TextColor, "m_TextColor");
}

// The order of the calls is the serialized layout, so moving, adding or dropping one changes the
// data that is read and written.
template <class TransferFunction> void FakeGUIStyle::Transfer(TransferFunction& transfer)
{
    // The vector node of the content offset carries this flag, as vector values do.
    const uint32_t kVectorMetaFlag = 0x200000;
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    // The two bools before this leave the position unaligned for the int that follows.
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset", kVectorMetaFlag);
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
}

// The template bodies exist only in this source file, so the transfer types other code uses have
// to be instantiated here.
SK_INSTANTIATE_TRANSFER(FakeGUIStyleState)
SK_INSTANTIATE_TRANSFER(FakeGUIStyle)
