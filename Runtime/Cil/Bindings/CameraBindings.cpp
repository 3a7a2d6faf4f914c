// The internal calls of VexelEngine.Camera over the camera module's cameras and render manager,
// and VexelEngine.GUILayer's hit test.
// Point conversions and matrices go by address; the mouse-event ray casts ask the 3D physics
// module through its raycast slot (GetIRaycast) and the 2D one through its slot (GetIPhysics2D);
// without them the casts find nothing.
//
// Thread rules: main thread.
#include <cmath>
#include <cstring>
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderState.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Cil/Bindings/CameraBindings.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/ModuleInterfaces.h"
#include "Runtime/Player/PhysicsInterface.h"
#include "Runtime/Player/RaycastInterface.h"
#include "Runtime/Transform/GameObjectUtility.h"

namespace
{
using EngineBindings::ArgumentAs;
using EngineBindings::ReceiverAs;

// The layer whose objects ray casts ignore.
constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;
// Rays shorter than this, and directions no longer, find nothing.
constexpr float kMinimumRayDistance = 1.1920929e-7f;
// Guards the division by the direction's length in PrepareMouseRay: a direction such as (0, 0,
// 0.000001) is refused rather than scaled up into a unit vector made mostly of rounding error.
constexpr float kMinimumDirectionLength = 1e-5f;

// The Camera instance calls below resolve their receiver here, so a change to how a bad receiver
// is answered reaches them all. The GUILayer call does not pass through it.
Camera& CameraOf(const QorvObject* wrapper)
{
    return ReceiverAs<Camera>(wrapper);
}

// The element class of the array that get_allCameras creates. It is read from the core class table
// on each call rather than kept in a static.
QorvClass* CameraClass()
{
    return GetCoreScriptingClasses()->camera;
}
} // namespace

// Adds the sizes of the same two lists that FillAllCameras walks. The two must stay in step,
// because callers size or check their array with this count before filling it. With 2 on-screen
// and 1 off-screen camera it gives 3; without a render manager it gives 0.
int32_t CameraBindings::AllCamerasCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return manager != nullptr
               ? int32_t(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size())
               : 0;
}

// Expects a non-null array, as its length is read at once. It raises nothing when the array is too
// short: cameras beyond the end are left out, so callers that must not lose any compare the length
// with AllCamerasCount first.
void CameraBindings::FillAllCameras(QorvArray* cameras)
{
    const int32_t length = cameras->maxLength;
    // Shared by both passes through the lambda's reference capture, so the off-screen cameras
    // continue where the on-screen ones ended.
    int32_t index = 0;
    const RenderManager* manager = GetRenderManagerPtr();
    // Each pass writes its cameras and then clears everything behind them, and the second pass
    // overwrites part of what the first one cleared. With 5 elements, 2 on-screen and 1 off-screen
    // camera, the first pass fills 0 and 1 and clears 2 to 4; the second fills 2 and clears 3 and
    // 4.
    auto fill = [&](const dynamic_array<int32_t>* list)
    {
        // The lists hold instance ids, not pointers, so each id is resolved to its object before a
        // wrapper is fetched for it. A null list, meaning there is no manager, goes straight to
        // the clearing loop.
        if (list != nullptr)
            for (int32_t id : *list)
                if (index < length)
                    Scripting::SetArrayElement(cameras, index++,
                                               Scripting::GetOrCreateManagedObject(Object::IDToPointer(id)));
        // Starts from a copy of the index, which has to stay at the first free element for the
        // next pass. Clearing matters when a script reuses an array: wrappers from an earlier fill
        // would otherwise stay behind the current ones.
        for (int32_t rest = index; rest < length; ++rest)
            Scripting::SetArrayElement(cameras, rest, nullptr);
    };
    // The order of these two calls is what puts on-screen cameras ahead of off-screen ones in the
    // array.
    fill(manager != nullptr ? &manager->GetOnscreenCameras() : nullptr);
    fill(manager != nullptr ? &manager->GetOffscreenCameras() : nullptr);
}

namespace
{
// The unit direction and the layers of a mouse-event cast; false when it cannot hit anything.
bool PrepareMouseRay(const Camera& camera, const CameraRay& ray, float distance, Vector3f& direction,
                     uint32_t& mask)
{
    // Zero and negative distances end here too. The outputs are left unwritten on a refusal, so
    // callers may read them only after a true result.
    if (distance < kMinimumRayDistance)
        return false;
    const float length = std::sqrt(ray.direction.x * ray.direction.x + ray.direction.y * ray.direction.y +
                                   ray.direction.z * ray.direction.z);
    if (length <= kMinimumDirectionLength)
        return false;
    // Scaled to length 1, so that the distance counts in world units however long the given
    // direction is. For example (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
    direction = Vector3f(ray.direction.x / length, ray.direction.y / length, ray.direction.z / length);
    // A layer must be both drawn by the camera and enabled for its events to be hit. With a
    // culling mask of 0xFF and an event mask of 0x0F the intersection is 0x0F, and removing bit 2
    // leaves 0x0B: layers 0, 1 and 3.
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    return true;
}
} // namespace

// Has the ray checked and normalised by PrepareMouseRay, asks the 3D module for a hit, and turns
// that hit into the game object's wrapper. The trigger setting is handed on unchanged.
QorvObject* CameraBindings::RaycastTry(Camera& camera, const CameraRay& ray, float distance,
                                       int32_t queryTriggerInteraction)
{
    IRaycast* raycast = GetIRaycast();
    IRaycast::Ray query;
    uint32_t mask = 0;
    // The module is tested first, so without one the ray is not prepared at all. The unit
    // direction is written straight into the query, which then lacks only its origin.
    if (raycast == nullptr || !PrepareMouseRay(camera, ray, distance, query.direction, mask))
        return nullptr;
    query.origin = ray.origin;
    IRaycast::Hit hit;
    // Only an answer of exactly 1 counts as a hit; the hit record is not read otherwise.
    if (raycast->Raycast(query, distance, mask, queryTriggerInteraction, hit) != 1)
        return nullptr;
    return Scripting::GetOrCreateManagedObject(raycast->HitToGameObject(hit));
}

// Follows the same steps as RaycastTry, but passes origin and direction as separate arguments and
// has no trigger setting to forward.
QorvObject* CameraBindings::RaycastTry2D(Camera& camera, const CameraRay& ray, float distance)
{
    IPhysics2D* physics = GetIPhysics2D();
    Vector3f direction;
    uint32_t mask = 0;
    if (physics == nullptr || !PrepareMouseRay(camera, ray, distance, direction, mask))
        return nullptr;
    PhysicsRaycastHit2D hit;
    // The cast changes only the type of the mask, not its bits: layer 31 becomes the sign bit, so
    // a mask containing it arrives as a negative number.
    if (physics->GetRayIntersection(ray.origin, direction, distance, int32_t(mask), hit) != 1)
        return nullptr;
    return Scripting::GetOrCreateManagedObject(physics->HitToGameObject(hit));
}

extern "C"
{
    float VexelEngine_Camera_get_fieldOfView(QorvObject* self)
    {
        return CameraOf(self).GetFieldOfView();
    }
    void VexelEngine_Camera_set_fieldOfView(QorvObject* self, float value)
    {
        CameraOf(self).SetFieldOfView(value);
    }
    float VexelEngine_Camera_get_nearClipPlane(QorvObject* self)
    {
        return CameraOf(self).GetNear();
    }
    void VexelEngine_Camera_set_nearClipPlane(QorvObject* self, float value)
    {
        CameraOf(self).SetNear(value);
    }
    float VexelEngine_Camera_get_farClipPlane(QorvObject* self)
    {
        return CameraOf(self).GetFar();
    }
    void VexelEngine_Camera_set_farClipPlane(QorvObject* self, float value)
    {
        CameraOf(self).SetFar(value);
    }
    float VexelEngine_Camera_get_orthographicSize(QorvObject* self)
    {
        return CameraOf(self).GetOrthographicSize();
    }
    void VexelEngine_Camera_set_orthographicSize(QorvObject* self, float value)
    {
        CameraOf(self).SetOrthographicSize(value);
    }
    bool VexelEngine_Camera_get_orthographic(QorvObject* self)
    {
        return CameraOf(self).GetOrthographic();
    }
    void VexelEngine_Camera_set_orthographic(QorvObject* self, bool value)
    {
        CameraOf(self).SetOrthographic(value);
    }
    int32_t VexelEngine_Camera_get_transparencySortMode(QorvObject* self)
    {
        return CameraOf(self).GetTransparencySortMode();
    }
    void VexelEngine_Camera_set_transparencySortMode(QorvObject* self, int32_t value)
    {
        CameraOf(self).SetTransparencySortMode(value);
    }
    float VexelEngine_Camera_get_depth(QorvObject* self)
    {
        return CameraOf(self).GetDepth();
    }
    void VexelEngine_Camera_set_depth(QorvObject* self, float value)
    {
        CameraOf(self).SetDepth(value);
    }
    // Masks cross to scripts as signed integers with the same 32 bits, so a mask of all layers,
    // 0xFFFFFFFF, is read as -1.
    int32_t VexelEngine_Camera_get_cullingMask(QorvObject* self)
    {
        return int32_t(CameraOf(self).GetCullingMask());
    }
    void VexelEngine_Camera_set_cullingMask(QorvObject* self, int32_t value)
    {
        // The reverse conversion: -1 from a script becomes 0xFFFFFFFF, every layer.
        CameraOf(self).SetCullingMask(uint32_t(value));
    }
    int32_t VexelEngine_Camera_get_eventMask(QorvObject* self)
    {
        return int32_t(CameraOf(self).GetEventMask());
    }
    void VexelEngine_Camera_set_eventMask(QorvObject* self, int32_t value)
    {
        CameraOf(self).SetEventMask(uint32_t(value));
    }
    void VexelEngine_Camera_INTERNAL_set_backgroundColor(QorvObject* self, const ColorRGBAf* value)
    {
        CameraOf(self).SetBackgroundColor(*value);
    }
    // Structures are not returned by value here: the caller supplies the storage and the result is
    // written through the pointer, which must therefore be valid. The other INTERNAL getters and
    // the point conversions work the same way.
    void VexelEngine_Camera_INTERNAL_get_rect(QorvObject* self, Rectf* value)
    {
        *value = CameraOf(self).GetNormalizedViewportRect();
    }
    void VexelEngine_Camera_INTERNAL_set_rect(QorvObject* self, const Rectf* value)
    {
        CameraOf(self).SetNormalizedViewportRect(*value);
    }
    void VexelEngine_Camera_INTERNAL_get_pixelRect(QorvObject* self, Rectf* value)
    {
        *value = CameraOf(self).GetPixelRect();
    }
    QorvObject* VexelEngine_Camera_get_targetTexture(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(CameraOf(self).GetTargetTexture());
    }
    void VexelEngine_Camera_set_targetTexture(QorvObject* self, QorvObject* value)
    {
        CameraOf(self).SetTargetTexture(ArgumentAs<RenderTexture>(value));
    }
    // Width and height are both taken from the integer viewport rectangle, while the pixelRect
    // getter reports a rectangle obtained through a different camera call.
    int32_t VexelEngine_Camera_get_pixelWidth(QorvObject* self)
    {
        return CameraOf(self).GetScreenViewportRectInt().width;
    }
    int32_t VexelEngine_Camera_get_pixelHeight(QorvObject* self)
    {
        return CameraOf(self).GetScreenViewportRectInt().height;
    }
    void VexelEngine_Camera_INTERNAL_get_projectionMatrix(QorvObject* self, Matrix4x4f* value)
    {
        *value = CameraOf(self).GetProjectionMatrix();
    }
    void VexelEngine_Camera_INTERNAL_set_projectionMatrix(QorvObject* self, const Matrix4x4f* value)
    {
        CameraOf(self).SetProjectionMatrix(*value);
    }
    void VexelEngine_Camera_INTERNAL_CALL_ResetProjectionMatrix(QorvObject* self)
    {
        CameraOf(self).ResetProjectionMatrix();
    }
    int32_t VexelEngine_Camera_get_clearFlags(QorvObject* self)
    {
        return int32_t(CameraOf(self).GetClearFlags());
    }
    void VexelEngine_Camera_set_clearFlags(QorvObject* self, int32_t value)
    {
        CameraOf(self).SetClearFlags(uint32_t(value));
    }

    void VexelEngine_Camera_INTERNAL_CALL_WorldToScreenPoint(QorvObject* self, const Vector3f* position,
                                                             Vector3f* value)
    {
        *value = CameraOf(self).WorldToScreenPoint(*position);
    }
    void VexelEngine_Camera_INTERNAL_CALL_WorldToViewportPoint(QorvObject* self, const Vector3f* position,
                                                               Vector3f* value)
    {
        *value = CameraOf(self).WorldToViewportPoint(*position);
    }
    void VexelEngine_Camera_INTERNAL_CALL_ViewportToWorldPoint(QorvObject* self, const Vector3f* position,
                                                               Vector3f* value)
    {
        *value = CameraOf(self).ViewportToWorldPoint(*position);
    }
    void VexelEngine_Camera_INTERNAL_CALL_ScreenToWorldPoint(QorvObject* self, const Vector3f* position,
                                                             Vector3f* value)
    {
        *value = CameraOf(self).ScreenToWorldPoint(*position);
    }
    void VexelEngine_Camera_INTERNAL_CALL_ScreenToViewportPoint(QorvObject* self, const Vector3f* position,
                                                                Vector3f* value)
    {
        *value = CameraOf(self).ScreenToViewportPoint(*position);
    }
    // Only x and y of the position are used; its z has no effect on the ray.
    void VexelEngine_Camera_INTERNAL_CALL_ScreenPointToRay(QorvObject* self, const Vector3f* position,
                                                           CameraRay* value)
    {
        *value = CameraOf(self).ScreenPointToRay(position->x, position->y);
    }

    QorvObject* VexelEngine_Camera_get_main()
    {
        return Scripting::GetOrCreateManagedObject(FindMainCamera());
    }
    int32_t VexelEngine_Camera_get_allCamerasCount()
    {
        return CameraBindings::AllCamerasCount();
    }
    // Sizes the array from the current count and fills it right after, so no element is left over
    // to be cleared while the camera lists stay unchanged between the two steps.
    QorvArray* VexelEngine_Camera_get_allCameras()
    {
        QorvArray* cameras = Scripting::NewArray(CameraClass(), CameraBindings::AllCamerasCount());
        CameraBindings::FillAllCameras(cameras);
        return cameras;
    }
    // Fills an array the script owns, which avoids a new allocation per call. The result is the
    // number of cameras, not the array's length: with 3 cameras, an array of 5 gets 3 wrappers and
    // 2 nulls and the call returns 3.
    int32_t VexelEngine_Camera_GetAllCameras(QorvArray* cameras)
    {
        Scripting::RaiseIfNull(cameras);
        const int32_t count = CameraBindings::AllCamerasCount();
        // Checked before anything is written, so an array that is too short is refused with its
        // contents untouched. A longer one is accepted.
        if (cameras->maxLength < count)
            Scripting::RaiseArgumentException("%s", CameraBindings::kArrayTooSmallMessage);
        CameraBindings::FillAllCameras(cameras);
        return count;
    }

    void VexelEngine_Camera_Render(QorvObject* self)
    {
        // An on-demand render: culled and rendered even while the camera is disabled.
        CameraOf(self).RenderImmediately(kRenderImmediateScript, nullptr, "");
    }

    void VexelEngine_Camera_set_layerCullDistances(QorvObject* self, QorvArray* distances)
    {
        // The receiver is resolved before the array is looked at, so a bad receiver is reported
        // ahead of a null or wrongly sized array.
        Camera& camera = CameraOf(self);
        Scripting::RaiseIfNull(distances);
        // Shorter and longer arrays are both refused. The copy below takes a fixed number of
        // bytes, and this test is what keeps it within the array.
        if (distances->maxLength != Camera::kLayerCount)
            Scripting::RaiseVexelException("%s", CameraBindings::kLayerCullDistancesMessage);
        // The camera is given a native copy, not a pointer into the managed array. At the 32
        // floats named in the message, the copy is 128 bytes.
        float copied[Camera::kLayerCount];
        std::memcpy(copied, Scripting::GetArrayElementAddress(distances, 0, sizeof(float)), sizeof(copied));
        camera.SetLayerCullDistances(copied);
    }

    // The unnamed integer argument is accepted to match the managed signature but ignored: the
    // layers come from the camera's own masks.
    QorvObject* VexelEngine_Camera_INTERNAL_CALL_RaycastTry(QorvObject* self, const CameraRay* ray,
                                                            float distance, int32_t,
                                                            int32_t queryTriggerInteraction)
    {
        return CameraBindings::RaycastTry(CameraOf(self), *ray, distance, queryTriggerInteraction);
    }

    QorvObject* VexelEngine_Camera_INTERNAL_CALL_RaycastTry2D(QorvObject* self, const CameraRay* ray,
                                                              float distance, int32_t)
    {
        return CameraBindings::RaycastTry2D(CameraOf(self), *ray, distance);
    }

    // --- VexelEngine.GUILayer --------------------------------------------------------------------
    QorvObject* VexelEngine_GUILayer_INTERNAL_CALL_HitTest(QorvObject* self, const Vector3f* screenPosition)
    {
        // The test is two-dimensional, so the z of the screen position is dropped.
        const GUILayer& layer = ReceiverAs<GUILayer>(self);
        return Scripting::GetOrCreateManagedObject(
            layer.HitTest(Vector2f(screenPosition->x, screenPosition->y)));
    }
} // extern "C"
