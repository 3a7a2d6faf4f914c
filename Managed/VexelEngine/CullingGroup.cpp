// VexelEngine.CullingGroup's construction, handler property, reference point and finaliser,
// VexelEngine.BoundingSphere, and VexelEngine.Gradient's life (Rendering.decl): each class owns
// one native object through m_Ptr.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ManagedFinalizer.h"
#include "VexelEngine/BoundingSphere.h"
#include "VexelEngine/CullingGroup.h"
#include "VexelEngine/CullingGroup.usages.h"
#include "VexelEngine/Gradient.h"

extern "C" void VexelEngine_BoundingSphere_ctor(VexelEngine_BoundingSphere_t* self, Vector3f pos, float rad,
                                                const QorvMethod*)
{
    self->position = pos;
    self->radius = rad;
}

extern "C" void VexelEngine_CullingGroup_ctor(VexelEngine_CullingGroup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CullingGroup_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_CullingGroup_Init_Wrapper(self, &self->object, nullptr);
}

extern "C" void VexelEngine_CullingGroup_SetDistanceReferencePoint(VexelEngine_CullingGroup_t* self,
                                                                   Vector3f point, const QorvMethod*)
{
    VexelEngine_CullingGroup_INTERNAL_CALL_SetDistanceReferencePoint_Wrapper(self, &point, nullptr);
}

extern "C" VexelEngine_CullingGroup_StateChanged_t*
VexelEngine_CullingGroup_get_onStateChanged(VexelEngine_CullingGroup_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->m_OnStateChanged;
}

extern "C" void VexelEngine_CullingGroup_set_onStateChanged(VexelEngine_CullingGroup_t* self,
                                                            VexelEngine_CullingGroup_StateChanged_t* value,
                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->m_OnStateChanged = value;
}

extern "C" void VexelEngine_CullingGroup_Finalize(VexelEngine_CullingGroup_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_CullingGroup_Finalize);
    FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"),
                  [&]
                  {
                      if (self->m_Ptr != 0)
                          VexelEngine_CullingGroup_FinalizerFailure_Wrapper(self, nullptr);
                  });
}

extern "C" void VexelEngine_Gradient_ctor(VexelEngine_Gradient_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Gradient_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Object::.ctor"), self);
    VexelEngine_Gradient_Init_Wrapper(self, nullptr);
}

extern "C" void VexelEngine_Gradient_Finalize(VexelEngine_Gradient_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Gradient_Finalize);
    FinalizeAfter(&self->object, QORV_METHOD("System.Object::Finalize"),
                  [&] { VexelEngine_Gradient_Cleanup_Wrapper(self, nullptr); });
}
