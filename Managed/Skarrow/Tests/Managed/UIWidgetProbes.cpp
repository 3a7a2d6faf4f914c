// SkarrowTests.ProbeWidget (UIWidgetProbes.decl): a widget with a settable material and shader
// that fills one quad over its rectangle; and PLIXTools.AddWidget<ProbeWidget>.
#include <algorithm>
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/BufferListSteps.h"
#include "Managed/Skarrow/UI/UIWidgetSteps.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIWidget.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Skarrow/UIPanel.h"
#include "SkarrowTests/PanelClipListener.h"
#include "SkarrowTests/ProbeWidget.h"
#include "SkarrowTests/WidgetRenderListener.h"
#include "Skarrow/UIDrawCall.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/UIWidgetProbes.usages.h"

using ProbeW = SkarrowTests_ProbeWidget_t;

// Provides a widget whose fill appends plain quads to the vertex, texture coordinate and colour
// lists, and two listeners that count callbacks. The fill takes its rectangle and colour from the
// widget base, while the quad count, the final alpha and the wish to be destroyed are fields on
// the widget itself. Each listener's Listen method binds a delegate to the listener and stores it
// on the panel or widget, and the bound method then counts each call.
extern "C" VexelEngine_Material_t* SkarrowTests_ProbeWidget_get_material(ProbeW* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->probeMaterial;
}

extern "C" void SkarrowTests_ProbeWidget_set_material(ProbeW* self, VexelEngine_Material_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->probeMaterial = value;
}

extern "C" VexelEngine_Shader_t* SkarrowTests_ProbeWidget_get_shader(ProbeW* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->probeShader;
}

extern "C" void SkarrowTests_ProbeWidget_set_shader(ProbeW* self, VexelEngine_Shader_t* value, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->probeShader = value;
}

// Appends the same quad max(quads, 1) times, four entries to each of the three lists, so that an
// index means the same corner in all of them.
extern "C" void SkarrowTests_ProbeWidget_OnFill(ProbeW* self, Skarrow_BufferList_1_VexelEngine_Vector3_t* verts,
                                               Skarrow_BufferList_1_VexelEngine_Vector2_t* uvs,
                                               Skarrow_BufferList_1_VexelEngine_Color32_t* cols, const QorvMethod*)
{
    // Counted ahead of the destroy branch, so a fill that destroys its own widget is counted too.
    ++qorv::codegen::NullCheck(self)->fillCalls;
    // The widget goes away in the middle of its own fill. The return must follow at once: the
    // lists stay as they were, and self is not read again.
    if (self->destroyOnFill)
    {
        VexelEngine_Object_DestroyImmediate_VexelEngine_Object(
            reinterpret_cast<VexelEngine_Object_t*>(
                VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr)),
            nullptr);
        return;
    }
    const Vector4f d = Skarrow_UIWidget_get_drawingDimensions(reinterpret_cast<Skarrow_UIWidget_t*>(self), nullptr);
    // Both arrays list the corners in the same order. For d = (0, 0, 100, 50) they are (0,0),
    // (0,50), (100,50), (100,0), paired with (0,0), (0,1), (1,1), (1,0).
    const Vector3f corners[4] = {{d.x, d.y, 0.0f}, {d.x, d.w, 0.0f}, {d.z, d.w, 0.0f}, {d.z, d.y, 0.0f}};
    const Vector2f uv[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    // The widget's colour, its alpha the final one.
    const ColorRGBAf c = Skarrow_UIWidget_get_color(reinterpret_cast<Skarrow_UIWidget_t*>(self), nullptr);
    // Only alpha is scaled; red, green and blue are not multiplied by it. A colour alpha of 0.5
    // with a final alpha of 0.5 gives 0.25, which is 63.75 on the byte scale and is stored as 64.
    const float a = c.a * self->finalAlpha;
    // Rounded to the nearest byte, halves up: the whole part plus one when the exact remainder
    // (the value is below 2^23, so the subtraction is exact) reaches one half.
    auto channel = [](float v)
    {
        // The clamp comes before the casts, so the result stays within 0 to 255. An input of 0.5
        // scales to 127.5 and becomes 128; 1.0 scales to exactly 255 with no remainder, so nothing
        // is added and the byte cannot wrap.
        const float scaled = std::clamp(v, 0.0f, 1.0f) * 255.0f;
        const int whole = int(scaled);
        return uint8_t(whole + (scaled - float(whole) >= 0.5f ? 1 : 0));
    };
    const ColorRGBA32 colour(channel(c.r), channel(c.g), channel(c.b), channel(a));
    // Zero or a negative setting still draws one quad.
    const int quads = std::max(self->quads, 1);
    for (int q = 0; q < quads; ++q)
    {
        // Room for the quad in each list first, then the four entries written in place.
        Vector3f* toVerts = SkarrowBufferList::Room<Skarrow_BufferList_1_VexelEngine_Vector3_t, Vector3f>(
            qorv::codegen::NullCheck(verts), 4);
        Vector2f* toUvs =
            SkarrowBufferList::Room<Skarrow_BufferList_1_VexelEngine_Vector2_t, Vector2f>(qorv::codegen::NullCheck(uvs), 4);
        ColorRGBA32* toCols = SkarrowBufferList::Room<Skarrow_BufferList_1_VexelEngine_Color32_t, ColorRGBA32>(
            qorv::codegen::NullCheck(cols), 4);
        for (int i = 0; i < 4; ++i)
        {
            toVerts[i] = corners[i];
            toUvs[i] = uv[i];
            toCols[i] = colour;
        }
        // The counts move on only after the entries are written, and all three by the same amount:
        // quads = 3 adds 12 entries to each list.
        verts->count += 4;
        uvs->count += 4;
        cols->count += 4;
    }
}

extern "C" ProbeW* Skarrow_PLIXTools_AddWidget__SkarrowTests_ProbeWidget(VexelEngine_GameObject_t* go, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddWidget__SkarrowTests_ProbeWidget);
    // The template argument and the class handle name the same type and have to be changed
    // together.
    return SkarrowWidgetSteps::AddWidget<ProbeW>(go, QORV_CLASS("SkarrowTests.ProbeWidget"));
}

// Keeps only the panel of the latest call; earlier ones show in the count alone.
extern "C" void SkarrowTests_PanelClipListener_OnMoved(SkarrowTests_PanelClipListener_t* self, Skarrow_UIPanel_t* panel,
                                                      const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->moves;
    self->last = panel;
}

// Makes this listener the panel's clip handler. The field is assigned, not combined, so a handler
// set earlier is dropped. The panel is checked last, after the delegate has been built.
extern "C" void SkarrowTests_PanelClipListener_Listen(SkarrowTests_PanelClipListener_t* self, Skarrow_UIPanel_t* panel,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_PanelClipListener_Listen);
    auto* handler =
        qorv::codegen::New<Skarrow_UIPanel_OnClippingMoved_t>(QORV_CLASS("Skarrow.UIPanel.OnClippingMoved"));
    // The listener is the delegate's target, so it arrives as self in OnMoved, and the counts
    // belong to this one listener.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
                                     QORV_METHOD("SkarrowTests.PanelClipListener::OnMoved"));
    qorv::codegen::NullCheck(panel)->onClipMove = handler;
}

// The material passed in is ignored; only the number of calls is kept.
extern "C" void SkarrowTests_WidgetRenderListener_OnRender(SkarrowTests_WidgetRenderListener_t* self,
                                                           VexelEngine_Material_t*, const QorvMethod*)
{
    ++qorv::codegen::NullCheck(self)->renders;
}

// Works as the panel listener does, with the widget's onRender field: the new handler takes the
// place of the one that was there.
extern "C" void SkarrowTests_WidgetRenderListener_Listen(SkarrowTests_WidgetRenderListener_t* self,
                                                         Skarrow_UIWidget_t* widget, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_WidgetRenderListener_Listen);
    auto* handler = qorv::codegen::New<Skarrow_UIDrawCall_OnRenderCallback_t>(
        QORV_CLASS("Skarrow.UIDrawCall.OnRenderCallback"));
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler),
                                     reinterpret_cast<QorvObject*>(qorv::codegen::NullCheck(self)),
                                     QORV_METHOD("SkarrowTests.WidgetRenderListener::OnRender"));
    qorv::codegen::NullCheck(widget)->onRender = handler;
}
