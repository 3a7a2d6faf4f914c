// Shaders: the shader asset (Shader) with its stored records and program blob, the shader name
// registry (ScriptMapper), the tag registry of shader tag names and values, the keyword table, the
// global shader state and the graphics capabilities record. Its object-model level creates the
// capabilities record, the tag registry with its thirteen built-in strings, the keyword table with
// its 28 built-in keywords and the global shader state; its stop frees them in reverse order.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Archives);

namespace
{
void RegisterShadersClasses()
{
    RegisterClass_Shader();
    RegisterClass_ScriptMapper();
}

bool StartShaders()
{
    CreateGraphicsCaps();
    CreateTagRegistry();
    ShaderKeyword::InitializeTable();
    GlobalShaderState::Create();
    return true;
}

void StopShaders()
{
    GlobalShaderState::Destroy();
    ShaderKeyword::DestroyTable();
    DestroyTagRegistry();
    DestroyGraphicsCaps();
}

const ModuleDescriptor* const kNeeds[] = {&kGfxDeviceModule, &kObjectsModule, &kMathModule, &kArchivesModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartShaders, &StopShaders}};
} // namespace

SK_DEFINE_MODULE(Shaders, kNeeds, &RegisterShadersClasses, kStages);
