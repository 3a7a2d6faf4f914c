/*
 * Keeps a text asset's script and path name and serializes them after the base class's fields.
 */
#include "Runtime/SerializedFile/TextAsset.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Script(kMemString), m_PathName(kMemString)
{
}

bool TextAsset::SetScript(const char* text, size_t length, bool)
{
    // Takes the length from the caller, so the text need not end in a zero.
    m_Script.assign(text, length);
    return true;
}

const char* TextAsset::GetScriptClassName() const
{
    return "";
}

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The order here is the stored order; the tests check it byte by byte.
    transfer.Transfer(m_Script, "m_Script", kScriptMetaFlags);
    transfer.Transfer(m_PathName, "m_PathName", kMetaHidden);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

void RegisterClass_TextAsset()
{
    RegisterObjectClass<TextAsset>(ClassID::TextAsset);
}
