// The closed BufferList<E> of the text's character indices (PLIXText.decl), of the engine's vectors and
// colours that the UI toolkit's geometry and draw calls fill (UIGeometry.decl), of the rectangles' children
// (UIRect.decl), and of the panels' widgets, draw calls and live panels (UIPanel.decl, UIDrawCall.decl),
// written with BufferListBodies.h.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListBodies.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIDrawCall.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/UIBufferLists.usages.h"

// Supplies the closed list code for ten element types: the macro lines expand the shared bodies,
// and a hand-written GetEnumerator follows for each type. Those functions share one path: run the
// prologue, allocate the enumerator, call its constructor with the null-checked list, and return
// the new object. No state is kept here between calls. The element type must agree throughout each
// function, since the class to allocate is chosen by a string.
SKARROW_BUFFER_LIST_BODIES(Int32, int32_t)
SKARROW_BUFFER_LIST_BODIES(VexelEngine_Vector2, Vector2f)
SKARROW_BUFFER_LIST_BODIES(VexelEngine_Vector3, Vector3f)
SKARROW_BUFFER_LIST_BODIES(VexelEngine_Vector4, Vector4f)
SKARROW_BUFFER_LIST_BODIES(VexelEngine_Color, ColorRGBAf)
SKARROW_BUFFER_LIST_BODIES(VexelEngine_Color32, ColorRGBA32)
SKARROW_BUFFER_LIST_BODIES(Skarrow_UIRect, Skarrow_UIRect_t*)
SKARROW_BUFFER_LIST_BODIES(Skarrow_UIWidget, Skarrow_UIWidget_t*)
SKARROW_BUFFER_LIST_BODIES(Skarrow_UIPanel, Skarrow_UIPanel_t*)
SKARROW_BUFFER_LIST_BODIES(Skarrow_UIDrawCall, Skarrow_UIDrawCall_t*)

extern "C" BufferListEnumerator_Int32* Skarrow_BufferList_1_GetEnumerator_Int32(BufferList_Int32* self,
                                                                                const QorvMethod* method)
{
    // Stays the first statement, ahead of the class lookup and the allocation; the other
    // GetEnumerator bodies keep the same order.
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Int32);
    // The template argument only sets the C++ pointer type, while the class name string selects
    // the runtime class. Both must describe the same enumerator.
    auto* made =
        qorv::codegen::New<BufferListEnumerator_Int32>(QORV_CLASS("Skarrow.BufferList<T>.Enumerator<int>"));
    // New is followed by an explicit constructor call, which ties the enumerator to its list. A
    // null list raises here, when the enumerator is requested, and not later on the first step of
    // the loop.
    Skarrow_BufferList_1_Enumerator_ctor_Int32(made, qorv::codegen::NullCheck(self), nullptr);
    // Each call hands out a separate object, so nested loops over one list do not share an
    // enumerator.
    return made;
}

// The element type appears in the function name, the class string and the constructor name. The
// compiler can catch a mismatched constructor through its pointer types, but not a wrong string.
extern "C" BufferListEnumerator_VexelEngine_Vector2*
Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector2(BufferList_VexelEngine_Vector2* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector2);
    // Had this string named Vector3, the code would still compile, yet the object would carry the
    // runtime class of another enumerator.
    auto* made = qorv::codegen::New<BufferListEnumerator_VexelEngine_Vector2>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<VexelEngine.Vector2>"));
    Skarrow_BufferList_1_Enumerator_ctor_VexelEngine_Vector2(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

extern "C" BufferListEnumerator_VexelEngine_Vector3*
Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector3(BufferList_VexelEngine_Vector3* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector3);
    auto* made = qorv::codegen::New<BufferListEnumerator_VexelEngine_Vector3>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<VexelEngine.Vector3>"));
    // The constructor must match the element type, because stepping through the list depends on
    // the element size: a Vector3 holds three floats where a Vector2 holds two.
    Skarrow_BufferList_1_Enumerator_ctor_VexelEngine_Vector3(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

extern "C" BufferListEnumerator_VexelEngine_Vector4*
Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector4(BufferList_VexelEngine_Vector4* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_VexelEngine_Vector4);
    auto* made = qorv::codegen::New<BufferListEnumerator_VexelEngine_Vector4>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<VexelEngine.Vector4>"));
    Skarrow_BufferList_1_Enumerator_ctor_VexelEngine_Vector4(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// Color has float channels and Color32 has byte channels, so their lists have different element
// sizes and their enumerators cannot stand in for each other.
extern "C" BufferListEnumerator_VexelEngine_Color*
Skarrow_BufferList_1_GetEnumerator_VexelEngine_Color(BufferList_VexelEngine_Color* self,
                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_VexelEngine_Color);
    auto* made = qorv::codegen::New<BufferListEnumerator_VexelEngine_Color>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<VexelEngine.Color>"));
    Skarrow_BufferList_1_Enumerator_ctor_VexelEngine_Color(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// Color32 is the element type a sprite fill appends, one per vertex, so a list filled by a single
// quad has four entries to step through.
extern "C" BufferListEnumerator_VexelEngine_Color32*
Skarrow_BufferList_1_GetEnumerator_VexelEngine_Color32(BufferList_VexelEngine_Color32* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_VexelEngine_Color32);
    auto* made = qorv::codegen::New<BufferListEnumerator_VexelEngine_Color32>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<VexelEngine.Color32>"));
    Skarrow_BufferList_1_Enumerator_ctor_VexelEngine_Color32(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// From here on the elements are object references. The macro line takes a pointer type, but the
// class string names the managed class without any pointer mark.
extern "C" BufferListEnumerator_Skarrow_UIRect*
Skarrow_BufferList_1_GetEnumerator_Skarrow_UIRect(BufferList_Skarrow_UIRect* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_UIRect);
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_UIRect>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.UIRect>"));
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_UIRect(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

extern "C" BufferListEnumerator_Skarrow_UIWidget*
Skarrow_BufferList_1_GetEnumerator_Skarrow_UIWidget(BufferList_Skarrow_UIWidget* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_UIWidget);
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_UIWidget>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.UIWidget>"));
    // Only the list is checked for null. Entries of a reference list are not looked at here, so a
    // loop body has to allow for null ones itself.
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_UIWidget(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

extern "C" BufferListEnumerator_Skarrow_UIPanel*
Skarrow_BufferList_1_GetEnumerator_Skarrow_UIPanel(BufferList_Skarrow_UIPanel* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_UIPanel);
    // A list of panels is its own closed type with its own runtime class, so it needs this
    // separate allocation even though the steps match those for widgets.
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_UIPanel>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.UIPanel>"));
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_UIPanel(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}

// Like the nine element types before it, this one has both a macro line above and its own
// GetEnumerator; adding a type to this set means adding both, with matching suffixes.
extern "C" BufferListEnumerator_Skarrow_UIDrawCall*
Skarrow_BufferList_1_GetEnumerator_Skarrow_UIDrawCall(BufferList_Skarrow_UIDrawCall* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BufferList_1_GetEnumerator_Skarrow_UIDrawCall);
    auto* made = qorv::codegen::New<BufferListEnumerator_Skarrow_UIDrawCall>(
        QORV_CLASS("Skarrow.BufferList<T>.Enumerator<Skarrow.UIDrawCall>"));
    Skarrow_BufferList_1_Enumerator_ctor_Skarrow_UIDrawCall(made, qorv::codegen::NullCheck(self), nullptr);
    return made;
}
