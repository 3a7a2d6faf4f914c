// Bodies of VexelEngine.Shader's internal calls for global shader values and property ids: global
// floats and vectors go to the global shader state's sheet, built-in vector ids straight to the
// render device (Runtime/Shaders/Shader.h); names become the shader property ids of the
// property-name table.
#include <cstdint>
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Shaders/Shader.h"

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{

    void VexelEngine_Shader_SetGlobalFloat(int32_t nameID, float value)
    {
        Shader::SetGlobalFloat(nameID, value);
    }

    void VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector(int32_t nameID, const Vector4f* value)
    {
        if (value != nullptr)
            Shader::SetGlobalVector(nameID, *value);
    }

    // -1 for a null name.
    int32_t VexelEngine_Shader_PropertyToID(QorvString* name)
    {
        if (name == nullptr)
            return -1;
        return FastPropertyName(Scripting::StringToNative(name).c_str()).index;
    }
}
