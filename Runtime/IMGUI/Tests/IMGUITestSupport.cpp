/*
 * Supplies the native test behaviour's serialization, which adds no fields to its base class.
 */
#include "Runtime/IMGUI/Tests/IMGUITestSupport.h"

#include "Runtime/Serialize/Serialize.h"

namespace GUITest
{
template <class TransferFunction> void NativeGUIBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(NativeGUIBehaviour)
} // namespace GUITest
