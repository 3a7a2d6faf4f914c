#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Serialize/Serialize.h"

template <class TransferFunction> void EditorExtension::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)
