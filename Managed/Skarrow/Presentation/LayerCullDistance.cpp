// Skarrow.LayerCullDistance (LayerCullDistance.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/LayerCullDistance.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/LayerMask.h"
#include "Skarrow/LayerCullDistance.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// LayerCullDistance.CulledLayer and LayerCount.
constexpr const char* kCulledLayer = "Scenery";
// A layer number is used directly as an index into the distances array, so 32 entries accept
// layers 0 to 31.
constexpr int32_t kCullLayerCount = 32;

void CullDistanceError(const char* message, Skarrow_LayerCullDistance_t* self)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(message), self);
}

// Looks the camera up again when the cached one is missing or destroyed, and turns a destroyed
// camera into a plain null so that the caller can compare with nullptr alone.
VexelEngine_Camera_t* CullDistanceCamera(Skarrow_LayerCullDistance_t* self, QorvClass* cameraClass)
{
    if (!SkarrowUI::Alive(self->targetCamera))
        self->targetCamera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, cameraClass);
    return SkarrowUI::Alive(self->targetCamera) ? self->targetCamera : nullptr;
}
} // namespace

extern "C" void Skarrow_LayerCullDistance_ctor(Skarrow_LayerCullDistance_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayerCullDistance_ctor);
    // One slot per layer, made here so that SetDistance has an array to write to; a new array
    // starts with zeros.
    NullCheck(self)->distances = qorv::codegen::NewArray(qorv_defaults.singleClass, kCullLayerCount);
}

extern "C" void Skarrow_LayerCullDistance_Start(Skarrow_LayerCullDistance_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayerCullDistance_Start);
    // Fills the cache early; SetDistance also works before this has run, because
    // CullDistanceCamera repeats the lookup when needed.
    NullCheck(self)->targetCamera =
        SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
}

extern "C" void Skarrow_LayerCullDistance_SetDistance(Skarrow_LayerCullDistance_t* self, float distance,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_LayerCullDistance_SetDistance);
    NullCheck(self);
    VexelEngine_Camera_t* camera = CullDistanceCamera(self, QORV_CLASS("VexelEngine.Camera"));
    if (camera == nullptr)
    {
        CullDistanceError("LayerCullDistance: no camera on the object", self);
        return;
    }
    // The name is resolved to its layer number on each call, so no number is kept between calls.
    const int32_t layer = VexelEngine_LayerMask_NameToLayer_Wrapper(
        qorv::codegen::NewString(kCulledLayer), nullptr);
    QorvArray* distances = self->distances;
    // The null test must come first because the length is read from the array. An unknown layer
    // name gives a negative number, which would index before the first element; with 32 entries,
    // layer 31 passes and 32 is refused.
    if (distances == nullptr || layer < 0 || layer >= qorv::codegen::ArrayLength(distances))
    {
        CullDistanceError((std::string("LayerCullDistance: no layer named ") + kCulledLayer)
                              .c_str(),
                          self);
        return;
    }
    // The array outlives the call, so a distance set earlier stays in it until the same layer is
    // set again.
    qorv::codegen::ArrayElement<float>(distances, layer) = distance;
    // The camera is given the whole array, not the one entry, which is why the object keeps all
    // the distances itself.
    VexelEngine_Camera_set_layerCullDistances_Wrapper(camera, distances, nullptr);
}
