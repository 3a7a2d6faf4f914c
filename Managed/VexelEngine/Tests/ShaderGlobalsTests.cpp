// VexelEngine.Shader's global values and property ids through the script API's wrappers: ids of
// names, a null name, global floats and vectors in the global sheet and built-in vectors on the
// render device.
#include <gtest/gtest.h>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "TestSupport/NullRenderDevice.h"
#include "VexelEngine/Shader.h"

namespace
{
using qorv::codegen::NewString;

using ShaderApi = EngineScriptsTest;
} // namespace

TEST_F(ShaderApi, PropertyIdsAndGlobalValuesReachTheSheetAndTheDevice)
{
    // Declared before the scoped service, so it is destroyed after the service has been put back
    // and the engine does not keep a pointer to a dead device.
    NullRenderDevice device;
    ScopedEngineService<GfxDevice*> global(&EngineServices::gfxDevice, &device);

    const int32_t id = VexelEngine_Shader_PropertyToID_Wrapper(NewString("_GlobalTint"), nullptr);
    EXPECT_EQ(id, FastPropertyName("_GlobalTint").index);
    EXPECT_NE(id, -1);
    // A null name raises nothing and gives -1, the value a real name must not have.
    EXPECT_EQ(VexelEngine_Shader_PropertyToID_Wrapper(nullptr, nullptr), -1);

    ShaderPropertySheet& sheet = GetGlobalShaderState().properties;
    VexelEngine_Shader_SetGlobalFloat_Int32_Single_Wrapper(id, 0.25f, nullptr);
    // The sheet is searched by id and type together. A missing entry gives a negative position, so
    // the test stops before reading with it.
    const int32_t number = sheet.FindPropertyIndex(id, kShaderPropFloat);
    ASSERT_GE(number, 0);
    EXPECT_EQ(sheet.GetFloat(number), 0.25f);
    VexelEngine_Shader_SetGlobalInt(NewString("_GlobalTint"), 3, nullptr);
    EXPECT_EQ(sheet.GetFloat(sheet.FindPropertyIndex(id, kShaderPropFloat)), 3.0f)
        << "an int is stored as a float";

    Vector4f value(0.5f, 1.5f, 2.5f, 3.5f);
    VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector_Wrapper(id, &value, nullptr);
    // The same id now has a float entry and a vector entry side by side, told apart by the type.
    const int32_t vector = sheet.FindPropertyIndex(id, kShaderPropVector);
    ASSERT_GE(vector, 0);
    EXPECT_EQ(sheet.GetVector(vector).y, 1.5f);

    const int32_t count = sheet.GetPropertyCount();
    // An id carrying the built-in tag does not go to the sheet: the number added to the tag picks
    // the device's vector, so tag + 3 lands in vectors[3].
    VexelEngine_Shader_INTERNAL_CALL_SetGlobalVector_Wrapper(int32_t(kBuiltinVectorTag + 3), &value, nullptr);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[3].w, 3.5f);
    EXPECT_EQ(sheet.GetPropertyCount(), count) << "a built-in vector adds no sheet entry";
}
