// Cil: the scripting bridge's engine side: the script behaviour class CilBehaviour, the script
// asset CilScript, the scripting manager CilManager and the script caches, the creation step of
// objects made by script code, and the required-components query of script classes. Its
// object-model stage tells the awake queue the execution order of scripts and gives engine objects
// the GC handles and dead-wrapper clearing of their managed wrappers; it also reads the
// abort-on-script-exception setting from the command line, registers the internal calls of the
// program's table (the bodies in Runtime/Cil/Bindings), keeps the loader's type order table while it runs,
// resolves web request redirects through the script API's WebRequestUtils.RedirectTo, and adds the JSON
// functors' command lists to the script classes' command-list sets, and answers the game-object
// queries about script components (their managed classes and full names).
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/Bindings/WebRequestScriptingClasses.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilGameObjectScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/Registration.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Utilities/CommandLine.h"

SK_DECLARE_MODULE(Math);
SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(SerializedFile);
SK_DECLARE_MODULE(Transform);
SK_DECLARE_MODULE(Managers);
SK_DECLARE_MODULE(WebRequest);
SK_DECLARE_MODULE(Graphics);
SK_DECLARE_MODULE(Meshes);
SK_DECLARE_MODULE(Camera);

namespace
{
void RegisterCilClasses()
{
    RegisterClass_CilBehaviour();
    RegisterClass_CilScript();
    RegisterClass_CilManager();
}

int32_t ScriptExecutionOrder(Object& behaviour)
{
    return behaviour.Is<CilBehaviour>() ? static_cast<CilBehaviour&>(behaviour).GetScriptExecutionOrder() : 0;
}

// A script class need not derive from VexelEngine.Object: an instance without room for the
// native-pointer field has none to clear.
void ClearNativeObjectPointer(QorvObject* wrapper)
{
    if (qorv::vm::Class::GetInstanceSize(wrapper->klass) >= kNativePointerOffset + sizeof(void*))
        ScriptingWrapper::SetCachedPointer(wrapper, nullptr);
}

void RaiseInvalidOperationFromEngine(const char* message)
{
    Scripting::RaiseInvalidOperationException("%s", message);
}

const ScriptingObjectBinding kObjectBinding = {&Scripting::NewGCHandle, &Scripting::FreeGCHandle,
                                               &ClearNativeObjectPointer};

bool StartCil()
{
    Scripting::SetAbortOnScriptException(HasARGV(Scripting::kAbortOnScriptExceptionArgument));
    GetEngineServices().scriptExecutionOrder = &ScriptExecutionOrder;
    GetEngineServices().scriptingObjectBinding = &kObjectBinding;
    GetEngineServices().resolveWebRequestRedirect = &ResolveWebRequestRedirectThroughScripts;
    GetEngineServices().raiseInvalidOperation = &RaiseInvalidOperationFromEngine;
    GetEngineServices().gameObjectScripting = &GetCilGameObjectScripting();
    RegisterAllStrippedInternalCalls();
    CreateTypeOrderTable();
    RegisterScriptJSONCommandHooks();
    return true;
}

void StopCil()
{
    UnregisterScriptJSONCommandHooks();
    DestroyTypeOrderTable();
    GetEngineServices().scriptExecutionOrder = nullptr;
    GetEngineServices().scriptingObjectBinding = nullptr;
    GetEngineServices().resolveWebRequestRedirect = nullptr;
    GetEngineServices().raiseInvalidOperation = nullptr;
    GetEngineServices().gameObjectScripting = nullptr;
}

const ModuleDescriptor* const kNeeds[] = {
    &kObjectsModule,  &kMathModule,       &kSerializeModule, &kSerializedFileModule, &kTransformModule,
    &kManagersModule, &kWebRequestModule, &kGraphicsModule,  &kMeshesModule,         &kCameraModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartCil, &StopCil}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(scriptingObjectBinding, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(scriptExecutionOrder, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(raiseInvalidOperation, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(resolveWebRequestRedirect, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(gameObjectScripting, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Cil, kNeeds, &RegisterCilClasses, kStages, kProvides);
