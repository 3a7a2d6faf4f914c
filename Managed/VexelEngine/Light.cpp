// VexelEngine.Light (Rendering.decl): the colour, through its by-address internal calls.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Light.h"

// Passes a light's colour to and from the engine by address: the getter returns a zeroed local
// that the call fills, the setter passes its own parameter copy.
extern "C" ColorRGBAf VexelEngine_Light_get_color(VexelEngine_Light_t* self, const QorvMethod*)
{
    ColorRGBAf value(0.0f, 0.0f, 0.0f, 0.0f);
    VexelEngine_Light_INTERNAL_get_color_Wrapper(self, &value, nullptr);
    return value;
}

extern "C" void VexelEngine_Light_set_color(VexelEngine_Light_t* self, ColorRGBAf value, const QorvMethod*)
{
    VexelEngine_Light_INTERNAL_set_color_Wrapper(self, &value, nullptr);
}
