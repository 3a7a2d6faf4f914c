// VexelEngine.Camera (Rendering.decl): the camera events the engine's camera fires by name.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Camera.usages.h"

namespace
{
void Fire(VexelEngine_Camera_CameraCallback_t* handlers, VexelEngine_Camera_t* camera)
{
    if (handlers != nullptr)
        VexelEngine_Camera_CameraCallback_Invoke(handlers, camera, nullptr);
}
} // namespace

extern "C" void VexelEngine_Camera_FireOnPreCull(VexelEngine_Camera_t* cam, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Camera_FireOnPreCull);
    Fire(VexelEngine_Camera_Statics(QORV_CLASS("VexelEngine.Camera"))->onPreCull, cam);
}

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
