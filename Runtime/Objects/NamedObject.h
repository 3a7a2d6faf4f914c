#pragma once
// NamedObject: the base of named assets (persistent id 130, abstract). Its one field, "m_Name",
// is a shared immutable string, empty after construction.
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialize/SharedString.h"
#include "Runtime/Serialize/TransferFlags.h"

class NamedObject : public EditorExtension
{
    SK_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
public:
    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

    const char* GetName() const override { return m_Name.c_str(); }
    // Replaces the name only when the text differs; a new text is stored under the object's own
    // memory label (a name read from data is stored under "String").
    void SetName(const char* name) override;

protected:
    ~NamedObject() override = default;

    SharedString m_Name;
};

// Defined here so that the transfers of the classes built on it read the name inline (also in a
// run reader's loop, where the compiler would otherwise call it).
template <class TransferFunction>
[[gnu::always_inline]] inline void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
}
