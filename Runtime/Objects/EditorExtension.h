#pragma once
// EditorExtension: the class between Object and GameObject, Vexel::Component and NamedObject.
// It adds no fields and no behaviour in the player (its transfer steps are empty); it exists as a
// node of the type hierarchy (persistent id 18, abstract).
#include "Runtime/Objects/Object.h"

class EditorExtension : public Object
{
    SK_DECLARE_OBJECT_CLASS(EditorExtension, Object)
public:
    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

protected:
    ~EditorExtension() override = default;
};

// Defined here so that the transfers of the classes built on it take no call for this empty step.
template <class TransferFunction> inline void EditorExtension::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
