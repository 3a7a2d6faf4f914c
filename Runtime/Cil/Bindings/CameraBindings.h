#pragma once
// The native bodies of the internal calls of VexelEngine.Camera, and the walks they share.
#include <cstdint>

class Camera;
struct CameraRay;
struct QorvArray;
struct QorvObject;

namespace CameraBindings
{
constexpr const char* kArrayTooSmallMessage =
    "Passed in array to fill with cameras is to small to hold the number "
    "of cameras. Use Camera.allCamerasCount to get the needed size.";
constexpr const char* kLayerCullDistancesMessage =
    " Array needs to contain exactly 32 floats for layerCullDistances.";

// The enabled cameras of the render manager: on-screen, then off-screen.
int32_t AllCamerasCount();
// On-screen cameras from element 0, then off-screen ones, the rest of the array null.
void FillAllCameras(QorvArray* cameras);
// The game object hit first by the ray on the camera's culling and event layers (layer 2 left
// out), or null: without physics, for a distance below the single-precision epsilon, or a
// direction of length 1e-5 or less (nothing is asked then).
QorvObject* RaycastTry(Camera& camera, const CameraRay& ray, float distance, int32_t queryTriggerInteraction);
// The same through the 2D physics module's ray intersection (GetIPhysics2D).
QorvObject* RaycastTry2D(Camera& camera, const CameraRay& ray, float distance);
} // namespace CameraBindings
