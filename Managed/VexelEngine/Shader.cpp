// VexelEngine.Shader's global setters by name (Rendering.decl): each asks the name's id, then
// calls the setter by id; colours go as vectors, integers as floats.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Shader.h"

// Sets global shader values by turning a property name into its id and calling the setter that
// works by id. Two engine setters serve all of them, one for floats and one for vectors, and the
// id is asked for again on each call by name.
extern "C" void VexelEngine_Shader_SetGlobalFloat_String_Single(QorvString* propertyName, float value,
                                                                const QorvMethod*)
{
    VexelEngine_Shader_SetGlobalFloat_Int32_Single_Wrapper(
        VexelEngine_Shader_PropertyToID_Wrapper(propertyName, nullptr), value, nullptr);
}

extern "C" void VexelEngine_Shader_SetGlobalInt(QorvString* propertyName, int32_t value, const QorvMethod*)
{
    // A float holds whole numbers exactly only up to 16777216; 16777217 arrives as 16777216.
    VexelEngine_Shader_SetGlobalFloat_Int32_Single_Wrapper(
        VexelEngine_Shader_PropertyToID_Wrapper(propertyName, nullptr), float(value), nullptr);
}

extern "C" void VexelEngine_Shader_SetGlobalVector_Int32_VexelEngine_Vector4(int32_t nameID, Vector4f vec,
                                                                             const QorvMethod*)
{
    // The vector is passed by address, and that address is this call's own parameter, valid only
    // until the function returns.
    VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector_Wrapper(nameID, &vec, nullptr);
}

extern "C" void VexelEngine_Shader_SetGlobalVector_String_VexelEngine_Vector4(QorvString* propertyName,
                                                                              Vector4f vec, const QorvMethod*)
{
    VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector_Wrapper(
        VexelEngine_Shader_PropertyToID_Wrapper(propertyName, nullptr), &vec, nullptr);
}

extern "C" void VexelEngine_Shader_SetGlobalColor(QorvString* propertyName, ColorRGBAf color,
                                                  const QorvMethod*)
{
    // The channels are copied in order, with no scaling or colour space conversion: (1, 0.5, 0, 1)
    // goes out as the same four numbers.
    Vector4f vec(color.r, color.g, color.b, color.a);
    VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector_Wrapper(
        VexelEngine_Shader_PropertyToID_Wrapper(propertyName, nullptr), &vec, nullptr);
}
