// The internal calls of VexelEngine.Light over the camera module's lights: the colour by address.
//
// Thread rules: main thread.
#include "Runtime/Camera/Light.h"
#include "Runtime/Cil/Bindings/EngineObjectArguments.h"
#include "Runtime/Math/ColorRGBAf.h"

extern "C"
{
    void VexelEngine_Light_INTERNAL_get_color(QorvObject* self, ColorRGBAf* value)
    {
        *value = EngineBindings::ReceiverAs<Light>(self).GetColor();
    }
    void VexelEngine_Light_INTERNAL_set_color(QorvObject* self, const ColorRGBAf* value)
    {
        EngineBindings::ReceiverAs<Light>(self).SetColor(*value);
    }
} // extern "C"
