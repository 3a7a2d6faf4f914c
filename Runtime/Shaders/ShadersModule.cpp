// Shaders: the shader asset (Shader) with its stored records, program blob and runtime shader, the
// shader name registry (ScriptMapper), the tag registry of shader tag names and values, the keyword
// table, the global shader state and the graphics capabilities record. Its object-model level
// creates the capabilities record, the tag registry with its thirteen built-in strings, the keyword
// table with its 28 built-in keywords, the global shader state and the queues of shaders to mend,
// and offers the frame's deferred shader step (EngineServices::shaders) and the internal clear
// shader of quad clears (EngineServices::clearQuadShader); its stop frees them in
// reverse order. Its graphics-level stop destroys the default runtime shader while the render
// device can still take back its programs.
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Shaders/ClearQuadShader.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"

SK_DECLARE_MODULE(GfxDevice);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Archives);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(Player);
SK_DECLARE_MODULE(Input);

namespace
{
class ShaderServices final : public IShaderServices
{
public:
    void ProcessDeferredShaderUpdates() override { Shader::ProcessQueues(); }
};
constinit ShaderServices s_Services;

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
    Shader::CreateQueues();
    GetEngineServices().shaders = &s_Services;
    GetEngineServices().clearQuadShader = &kInternalClearQuadShader;
    return true;
}

void StopShaders()
{
    if (GetEngineServices().clearQuadShader == &kInternalClearQuadShader)
        GetEngineServices().clearQuadShader = nullptr;
    if (GetEngineServices().shaders == &s_Services)
        GetEngineServices().shaders = nullptr;
    Shader::ForgetBuiltinShaderLookups();
    GlobalShaderState::Destroy();
    ShaderKeyword::DestroyTable();
    DestroyTagRegistry();
    DestroyGraphicsCaps();
}

void StopShadersGraphics()
{
    Shader::DestroyDefaultRuntimeShader();
}

const ModuleDescriptor* const kNeeds[] = {&kGfxDeviceModule, &kObjectsModule,  &kMathModule,
                                          &kArchivesModule,  &kManagersModule, &kPlayerModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartShaders, &StopShaders},
                               {kEngineLevelGraphics, nullptr, &StopShadersGraphics}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(shaders, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(clearQuadShader, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Shaders, kNeeds, &RegisterShadersClasses, kStages, kProvides);
