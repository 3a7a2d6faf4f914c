// Cil: the scripting bridge's engine side: the script behaviour class CilBehaviour, the script
// asset CilScript, the scripting manager CilManager and the script caches, the creation step of
// objects made by script code, and the required-components query of script classes. Its
// object-model stage tells the awake queue the execution order of scripts and gives engine objects
// the GC handles and dead-wrapper clearing of their managed wrappers; it also reads the
// abort-on-script-exception setting from the command line, registers the internal calls of the
// program's table (the bodies in Runtime/Cil/Bindings), keeps the loader's type order table while it runs,
// resolves web request redirects through the script API's WebRequestUtils.RedirectTo, and adds the JSON
// functors' command lists to the script classes' command-list sets, answers the game-object
// queries about script components (their managed classes and full names), and walks what managed
// code refers to while assets are unloaded.
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Liveness.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Platform/Plugins/DeviceUtilityBridge.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Runtime/Cil/Bindings/ApplicationBindings.h"
#include "Runtime/Cil/Bindings/AudioBindings.h"
#include "Runtime/Cil/Bindings/ControllerHitBindings.h"
#include "Runtime/Cil/Bindings/CullingGroupEvents.h"
#include "Runtime/Cil/Bindings/GameCenterBindings.h"
#include "Runtime/Cil/Bindings/WebRequestBindings.h"
#include "Runtime/Cil/Bindings/WebRequestScriptingClasses.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilGameObjectScripting.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Coroutine.h"
#include "Runtime/Cil/Registration.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/SceneScriptEvents.h"
#include "Runtime/Cil/ScriptingInvocation.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Cil/NetworkScriptBridge.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Objects/GarbageCollector.h"
#include "Runtime/Objects/ScriptingObjectBinding.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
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

// --- What managed code refers to while assets are unloaded ----------------------------------------

// Each wrapper of an engine object that the calculation reaches marks its engine object. Only the
// address is looked up (no engine object is read): the marking knows the live objects.
void MarkWrappedObjects(QorvObject** objects, int32_t count, void* state)
{
    for (int32_t i = 0; i < count; ++i)
        MarkDependencyObject(ScriptingWrapper::GetCachedPointer(objects[i]),
                             *static_cast<GarbageCollectorState*>(state));
}

void* BeginManagedWalk(GarbageCollectorState& state)
{
    if (!qorv::vm::Runtime::IsReady())
        return nullptr;
    // The wrappers of engine objects: VexelEngine.Object and the classes deriving from it.
    QorvClass* wrapperClass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Object");
    if (wrapperClass == nullptr)
        return nullptr;
    return qorv::vm::LivenessState::Begin(wrapperClass, int32_t(state.objects.size()), &MarkWrappedObjects,
                                          &state, nullptr, nullptr);
}

void WalkFromManagedObject(void* walk, QorvObject* object)
{
    qorv::vm::LivenessState::FromRoot(object, static_cast<qorv::vm::LivenessState*>(walk));
}

void WalkManagedStatics(void* walk)
{
    qorv::vm::LivenessState::FromStatics(static_cast<qorv::vm::LivenessState*>(walk));
}

void EndManagedWalk(void* walk)
{
    qorv::vm::LivenessState::End(static_cast<qorv::vm::LivenessState*>(walk));
}

const ManagedReferenceWalk kManagedReferenceWalk = {&BeginManagedWalk, &WalkFromManagedObject,
                                                    &WalkManagedStatics, &EndManagedWalk};

// A script component reaches its game object when it is persistent; with the managed walk its
// script asset and what its script object and its running coroutines refer to, else its
// serialised pointers.
void MarkCilBehaviourDependencies(Object& object, GarbageCollectorState& state)
{
    const CilBehaviour& behaviour = static_cast<const CilBehaviour&>(object);
    if (behaviour.IsPersistent())
        behaviour.MarkDependencies(state);
    if (!state.walkManagedReferences || state.managedWalk == nullptr)
    {
        MarkSerializedDependencies(object, state);
        return;
    }
    MarkDependencyInstanceID(behaviour.GetScript().GetInstanceID(), state);
    WalkFromManagedObject(state.managedWalk, behaviour.GetCachedScriptingObject());
    const BehaviourList& coroutines = behaviour.GetCoroutineList();
    for (const ListElement* element = coroutines.IsEmpty() ? nullptr : &coroutines.Front();
         element != nullptr && element != coroutines.End(); element = element->GetNext())
        WalkFromManagedObject(
            state.managedWalk,
            static_cast<const Coroutine*>(static_cast<const ListNode*>(element))->GetEnumerator());
}

// The frame's delivery of the messages native code queued with VexelSendMessage.
void DeliverQueuedNativeMessages()
{
    GetSendMessageQueue().Deliver();
}

// The behaviour passes' report of an exception that escaped a direct script call: called inside
// their catch block, it reports a script exception and throws anything else on.
void ReportEscapedPassException(int32_t instanceID)
{
    try
    {
        throw;
    }
    catch (const QorvExceptionWrapper& wrapper)
    {
        Scripting::ReportEscapedException(wrapper.ex, instanceID);
    }
}

bool StartCil()
{
    Scripting::SetAbortOnScriptException(HasARGV(Scripting::kAbortOnScriptExceptionArgument));
    GetEngineServices().scriptExecutionOrder = &ScriptExecutionOrder;
    GetEngineServices().scriptingObjectBinding = &kObjectBinding;
    GetEngineServices().reportEscapedScriptException = &ReportEscapedPassException;
    GetEngineServices().resolveWebRequestRedirect = &ResolveWebRequestRedirectThroughScripts;
    GetEngineServices().audioConfigurationChangedScript = &InvokeAudioConfigurationChangedInScripts;
    GetEngineServices().raiseInvalidOperation = &RaiseInvalidOperationFromEngine;
    GetEngineServices().sendControllerColliderHit = &SendControllerColliderHitToScripts;
    GetEngineServices().gameObjectScripting = &GetCilGameObjectScripting();
    GetEngineServices().unloadManagedReferences = &kManagedReferenceWalk;
    GetEngineServices().bindClonedScriptBehaviour = &BindClonedCilBehaviour;
    CullingGroup::SetEventSender(&SendCullingGroupEventsToScripts);
    SetUnloadDependencyWalk(ClassID::CilBehaviour, &MarkCilBehaviourDependencies);
    RegisterAllStrippedInternalCalls();
    CreateTypeOrderTable();
    RegisterScriptJSONCommandHooks();
    RegisterSceneScriptEvents();
    SetRPCMethodCallback(&RegisterScriptRPCName);
    InstallNetworkScriptBridge();
    GetPlayerLoopCallbacks().slots[kPlayerLoopGameCenterStep] = &DeliverNextGameCenterCallback;
    GetPlayerLoopCallbacks().slots[kPlayerLoopSendMessageQueue] = &DeliverQueuedNativeMessages;
    DeviceUtilityStandIn::SetBundleInfoSource(&EngineBundleInfo);
    return true;
}

void StopCil()
{
    DeviceUtilityStandIn::SetBundleInfoSource(nullptr);
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopGameCenterStep] == &DeliverNextGameCenterCallback)
        GetPlayerLoopCallbacks().slots[kPlayerLoopGameCenterStep] = nullptr;
    if (GetPlayerLoopCallbacks().slots[kPlayerLoopSendMessageQueue] == &DeliverQueuedNativeMessages)
        GetPlayerLoopCallbacks().slots[kPlayerLoopSendMessageQueue] = nullptr;
    // Native messages still queued belong to this run's objects: a started engine never gets them.
    GetSendMessageQueue().Discard();
    // Web request handlers the scripts still hold (a download of a request running at the stop).
    StopWebRequestBindings();
    UnregisterScriptJSONCommandHooks();
    UnregisterSceneScriptEvents();
    SetRPCMethodCallback(nullptr);
    RemoveNetworkScriptBridge();
    DestroyTypeOrderTable();
    CullingGroup::SetEventSender(nullptr);
    GetEngineServices().scriptExecutionOrder = nullptr;
    GetEngineServices().scriptingObjectBinding = nullptr;
    GetEngineServices().reportEscapedScriptException = nullptr;
    GetEngineServices().resolveWebRequestRedirect = nullptr;
    GetEngineServices().audioConfigurationChangedScript = nullptr;
    GetEngineServices().raiseInvalidOperation = nullptr;
    GetEngineServices().sendControllerColliderHit = nullptr;
    GetEngineServices().gameObjectScripting = nullptr;
    GetEngineServices().unloadManagedReferences = nullptr;
    GetEngineServices().bindClonedScriptBehaviour = nullptr;
    SetUnloadDependencyWalk(ClassID::CilBehaviour, nullptr);
}

const ModuleDescriptor* const kNeeds[] = {
    &kObjectsModule,  &kMathModule,       &kSerializeModule, &kSerializedFileModule, &kTransformModule,
    &kManagersModule, &kWebRequestModule, &kGraphicsModule,  &kMeshesModule,         &kCameraModule};
const ModuleStage kStages[] = {{kEngineLevelObjectModel, &StartCil, &StopCil}};
const ServiceSlot kProvides[] = {SK_SERVICE_SLOT(scriptingObjectBinding, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(scriptExecutionOrder, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(raiseInvalidOperation, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(sendControllerColliderHit, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(resolveWebRequestRedirect, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(gameObjectScripting, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(unloadManagedReferences, kEngineLevelObjectModel),
                                 SK_SERVICE_SLOT(bindClonedScriptBehaviour, kEngineLevelObjectModel)};
} // namespace

SK_DEFINE_MODULE(Cil, kNeeds, &RegisterCilClasses, kStages, kProvides);
