// VexelEngine.Camera and GUILayer (Rendering.decl): the camera events the engine's camera fires
// by name, and the members that pass values by address to their internal calls.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Camera.usages.h"
#include "VexelEngine/GUILayer.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Ray.h"

namespace
{
// Shared tail of the three FireOn functions below. The caller reads the delegate from the Camera
// statics and passes it in, so the null test and the invocation work on the same value even if a
// handler changes the field while it runs.
void Fire(VexelEngine_Camera_CameraCallback_t* handlers, VexelEngine_Camera_t* camera)
{
    // A delegate field without subscribers is null, so an event that nobody listens to ends here
    // without a call.
    if (handlers != nullptr)
        VexelEngine_Camera_CameraCallback_Invoke(handlers, camera, nullptr);
}
} // namespace

// Static on the managed side: the camera arrives as the ordinary argument cam and is handed to the
// handlers as their parameter. The field is read afresh on each call, so a handler added between
// two calls takes part in the second.
extern "C" void VexelEngine_Camera_FireOnPreCull(VexelEngine_Camera_t* cam, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Camera_FireOnPreCull);
    Fire(VexelEngine_Camera_Statics(QORV_CLASS("VexelEngine.Camera"))->onPreCull, cam);
}

// Same path as FireOnPreCull, but over the onPreRender field. The three events keep separate
// delegates, so subscribing to one has no effect on the others.
extern "C" void VexelEngine_Camera_FireOnPreRender(VexelEngine_Camera_t* cam, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Camera_FireOnPreRender);
    Fire(VexelEngine_Camera_Statics(QORV_CLASS("VexelEngine.Camera"))->onPreRender, cam);
}

extern "C" void VexelEngine_Camera_FireOnPostRender(VexelEngine_Camera_t* cam, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Camera_FireOnPostRender);
    Fire(VexelEngine_Camera_Statics(QORV_CLASS("VexelEngine.Camera"))->onPostRender, cam);
}

// --- Members over the by-address internal calls ------------------------------------------------

extern "C" void VexelEngine_Camera_set_backgroundColor(VexelEngine_Camera_t* self, ColorRGBAf value,
                                                       const QorvMethod*)
{
    // The address is that of this call's own copy of the colour, so it is valid only until the
    // wrapper returns.
    VexelEngine_Camera_INTERNAL_set_backgroundColor_Wrapper(self, &value, nullptr);
}

extern "C" Rectf VexelEngine_Camera_get_rect(VexelEngine_Camera_t* self, const QorvMethod*)
{
    Rectf value{};
    // The rectangle comes back through the pointer rather than as a return value, so the local
    // must exist before the call and is copied out after it.
    VexelEngine_Camera_INTERNAL_get_rect_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Camera_set_rect(VexelEngine_Camera_t* self, Rectf value, const QorvMethod*)
{
    VexelEngine_Camera_INTERNAL_set_rect_Wrapper(self, &value, nullptr);
}

extern "C" Rectf VexelEngine_Camera_get_pixelRect(VexelEngine_Camera_t* self, const QorvMethod*)
{
    Rectf value{};
    // Same out-parameter pattern as get_rect, but over a separate internal call; the two
    // rectangles are not derived from each other here.
    VexelEngine_Camera_INTERNAL_get_pixelRect_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" Matrix4x4f VexelEngine_Camera_get_projectionMatrix(VexelEngine_Camera_t* self, const QorvMethod*)
{
    Matrix4x4f value{};
    // The matrix is filled in place by the internal call and then returned by value, so a caller
    // that edits the result must pass it to set_projectionMatrix for the camera to see the change.
    VexelEngine_Camera_INTERNAL_get_projectionMatrix_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Camera_set_projectionMatrix(VexelEngine_Camera_t* self, Matrix4x4f value,
                                                        const QorvMethod*)
{
    VexelEngine_Camera_INTERNAL_set_projectionMatrix_Wrapper(self, &value, nullptr);
}

extern "C" void VexelEngine_Camera_ResetProjectionMatrix(VexelEngine_Camera_t* self, const QorvMethod*)
{
    // There is no value to pass by address, so the camera alone goes across.
    VexelEngine_Camera_INTERNAL_CALL_ResetProjectionMatrix_Wrapper(self, nullptr);
}

// Defines one exported point conversion. Name is pasted into both the function name and the
// wrapper name, so it must match an internal call exactly. The wrapper takes the input address
// before the output address; both point to a Vector3f, so the compiler would not notice if they
// were swapped.
#define VEXEL_CAMERA_POINT_CONVERSION(Name)                                                                  \
    extern "C" Vector3f VexelEngine_Camera_##Name(VexelEngine_Camera_t* self, Vector3f position,             \
                                                  const QorvMethod*)                                         \
    {                                                                                                        \
        Vector3f value(0.0f, 0.0f, 0.0f);                                                                    \
        VexelEngine_Camera_INTERNAL_CALL_##Name##_Wrapper(self, &position, &value, nullptr);                 \
        return value;                                                                                        \
    }
// Expands to VexelEngine_Camera_WorldToScreenPoint, which calls
// VexelEngine_Camera_INTERNAL_CALL_WorldToScreenPoint_Wrapper. The macro yields a whole function
// definition, so these lines carry no semicolon.
VEXEL_CAMERA_POINT_CONVERSION(WorldToScreenPoint)
VEXEL_CAMERA_POINT_CONVERSION(WorldToViewportPoint)
VEXEL_CAMERA_POINT_CONVERSION(ViewportToWorldPoint)
VEXEL_CAMERA_POINT_CONVERSION(ScreenToWorldPoint)
VEXEL_CAMERA_POINT_CONVERSION(ScreenToViewportPoint)
#undef VEXEL_CAMERA_POINT_CONVERSION

extern "C" VexelEngine_Ray_t VexelEngine_Camera_ScreenPointToRay(VexelEngine_Camera_t* self,
                                                                 Vector3f position, const QorvMethod*)
{
    VexelEngine_Ray_t ray{};
    // Position is the input and ray the output, both by address, as in the point conversions
    // above.
    VexelEngine_Camera_INTERNAL_CALL_ScreenPointToRay_Wrapper(self, &position, &ray, nullptr);
    return ray;
}

// The ray is passed by address while distance and layerMask go by value, unchanged. The wrapper's
// result is returned as it comes, so a null game object reaches the caller.
extern "C" VexelEngine_GameObject_t* VexelEngine_Camera_RaycastTry(VexelEngine_Camera_t* self,
                                                                   VexelEngine_Ray_t ray, float distance,
                                                                   int32_t layerMask, const QorvMethod*)
{
    // 0: the global query-trigger setting.
    return VexelEngine_Camera_INTERNAL_CALL_RaycastTry_Wrapper(self, &ray, distance, layerMask, 0, nullptr);
}

// The 2D counterpart takes the same arguments from its caller, but its internal call has no
// query-trigger parameter, so one argument fewer is passed on than in RaycastTry.
extern "C" VexelEngine_GameObject_t* VexelEngine_Camera_RaycastTry2D(VexelEngine_Camera_t* self,
                                                                     VexelEngine_Ray_t ray, float distance,
                                                                     int32_t layerMask, const QorvMethod*)
{
    return VexelEngine_Camera_INTERNAL_CALL_RaycastTry2D_Wrapper(self, &ray, distance, layerMask, nullptr);
}

extern "C" VexelEngine_GUIElement_t* VexelEngine_GUILayer_HitTest(VexelEngine_GUILayer_t* self,
                                                                  Vector3f screenPosition, const QorvMethod*)
{
    return VexelEngine_GUILayer_INTERNAL_CALL_HitTest_Wrapper(self, &screenPosition, nullptr);
}
