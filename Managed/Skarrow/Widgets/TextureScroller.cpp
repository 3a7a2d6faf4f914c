// Skarrow.TextureScroller (TextureScroller.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/TextureScroller.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "Skarrow/TextureScroller.usages.h"

// Scrolls the main texture of a private copy of a renderer's material. Awake finds the renderer on
// the same object, copies its shared material, puts the copy on the renderer and keeps it in
// materialCopy. Update then moves the offset on that copy, so the shared material keeps its own
// offset. Without a live renderer or shared material no copy is made, and Update returns at once.
extern "C" void Skarrow_TextureScroller_Awake(Skarrow_TextureScroller_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TextureScroller_Awake);
    qorv::codegen::NullCheck(self);
    auto* renderer = SkarrowUI::ComponentOf<VexelEngine_Renderer_t>(self, QORV_CLASS("VexelEngine.Renderer"));
    if (!SkarrowUI::Alive(renderer))
        return;
    self->targetRenderer = renderer;
    VexelEngine_Material_t* shared = VexelEngine_Renderer_get_sharedMaterial_Wrapper(renderer, nullptr);
    if (!SkarrowUI::Alive(shared))
        return;
    auto* copy = qorv::codegen::New<VexelEngine_Material_t>(QORV_CLASS("VexelEngine.Material"));
    VexelEngine_Material_ctor_VexelEngine_Material(copy, shared, nullptr);
    VexelEngine_Renderer_set_material_Wrapper(renderer, copy, nullptr);
    self->materialCopy = copy;
}

extern "C" void Skarrow_TextureScroller_Update(Skarrow_TextureScroller_t* self, const QorvMethod*)
{
    if (!SkarrowUI::Alive(qorv::codegen::NullCheck(self)->materialCopy))
        return;
    const Vector2f offset = VexelEngine_Material_get_mainTextureOffset(self->materialCopy, nullptr);
    // The step is scaled by the frame time, so the pace doesn't depend on the frame rate: speed
    // 0.5 over a 0.02 second frame adds 0.01.
    VexelEngine_Material_set_mainTextureOffset(
        self->materialCopy, offset + self->speed * VexelEngine_Time_get_deltaTime_Wrapper(nullptr), nullptr);
}

extern "C" VexelEngine_Material_t* Skarrow_TextureScroller_get_MaterialCopy(Skarrow_TextureScroller_t* self,
                                                                            const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->materialCopy;
}
