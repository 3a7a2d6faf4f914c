// The held steps and completion of the step queue's tests and the device rating's handler
// (AsyncSteps.decl).
#include <string>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/StepQueue.h"
#include "Managed/Skarrow/Framework/CreationSteps.h"
#include "Managed/Skarrow/Framework/SpawningSteps.h"
#include "Managed/Skarrow/Data/BundleLoadingSteps.h"
#include "SkarrowTests/BundleLoaderSteps.h"
#include "SkarrowTests/GenericInstances.h"
#include "Skarrow/GpuTier.h"
#include "SkarrowTests/Marker.h"
#include "SkarrowTests/AsyncSteps.usages.h"
#include "SkarrowTests/DeviceHandlers.h"
#include "SkarrowTests/HeldStep.h"
#include "SkarrowTests/SuccessorOnDestroy.h"
#include "SkarrowTests/StepHandlers.h"
#include "mscorlib/Action.h"

// Supplies step, completion and device callbacks that write short entries, each closed by a
// semicolon, to one shared text, so the order of calls can be read back from it. A step delegate
// leads to Run, which keeps the continuation it is given until Continue calls it, at once or when
// a test chooses. The rest fixes shared creation, spawning and bundle-loading templates to
// concrete types by passing in the class each one works with. The text loader's callbacks report
// through static fields instead of the text, and those keep their values until ResetReceived is
// called. Bodies that look up a class, method or string open with the prologue macro, which is
// given the name of the function it stands in.
extern "C" void SkarrowTests_HeldStep_Run(SkarrowTests_HeldStep_t* self, System_Action_t* next,
                                          const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "start" + std::to_string(qorv::codegen::NullCheck(self)->id) + ";";
    // The continuation must be stored before the immediate branch, because Continue takes no
    // continuation argument and reads it from this field. Running the same held step again
    // overwrites the earlier continuation.
    self->continuation = next;
    // An immediate step finishes inside its own Run: with id 3 the text gains "start3;end3;" and
    // the continuation has been called before Run returns. Otherwise only "start3;" is written,
    // and the step stays open until Continue is called on it.
    if (self->immediate)
        SkarrowTests_StepHandlers_Continue(self, nullptr);
}

extern "C" Skarrow_StepQueue_t* SkarrowTests_StepHandlers_NewQueue(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StepHandlers_NewQueue);
    auto* queue = qorv::codegen::New<Skarrow_StepQueue_t>(QORV_CLASS("Skarrow.StepQueue"));
    Skarrow_StepQueue_ctor(queue, nullptr);
    return queue;
}

extern "C" SkarrowTests_HeldStep_t* SkarrowTests_StepHandlers_NewStep(int32_t id, bool immediate,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StepHandlers_NewStep);
    auto* held = qorv::codegen::New<SkarrowTests_HeldStep_t>(QORV_CLASS("SkarrowTests.HeldStep"));
    // The id only labels the entries, so two steps with the same id cannot be told apart in the
    // text.
    held->id = id;
    held->immediate = immediate;
    return held;
}

extern "C" System_Action_1_System_Action_t* SkarrowTests_StepHandlers_Step(SkarrowTests_HeldStep_t* held,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StepHandlers_Step);
    auto* step =
        qorv::codegen::New<System_Action_1_System_Action_t>(QORV_CLASS("System.Action<System.Action>"));
    // The held step is the delegate's target, so Run receives it as self and the action passed at
    // invocation arrives as next. This is how a plain one-argument action carries the id, the
    // immediate flag and the stored continuation.
    System_Action_1_ctor_System_Action(step, reinterpret_cast<QorvObject*>(held),
                                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.HeldStep::Run")),
                                       nullptr);
    return step;
}

extern "C" void SkarrowTests_StepHandlers_Done(const QorvMethod*)
{
    // Takes no arguments and touches no object, so the entry shows only when completion came in
    // relation to the start and end entries. One immediate step with id 1 followed by this
    // completion reads "start1;end1;done;".
    SkarrowTestRecord::Calls() += "done;";
}

extern "C" System_Action_t* SkarrowTests_StepHandlers_Completion(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StepHandlers_Completion);
    auto* done = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // Done is static, hence the null target; the delegate carries nothing but the method.
    System_Action_ctor(done, nullptr,
                       reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.StepHandlers::Done")), nullptr);
    return done;
}

extern "C" void SkarrowTests_StepHandlers_Continue(SkarrowTests_HeldStep_t* held, const QorvMethod*)
{
    // The end entry is written before the continuation runs, so whatever the continuation records
    // comes after it. With the order reversed, a following step's "start4;" could appear ahead of
    // "end3;".
    SkarrowTestRecord::Calls() += "end" + std::to_string(qorv::codegen::NullCheck(held)->id) + ";";
    // A null continuation leaves just the end entry. The field is not cleared after the call, so
    // each further Continue on the same step records another end and invokes the same action
    // again.
    if (held->continuation != nullptr)
        System_Action_Invoke(held->continuation, nullptr);
}

extern "C" void SkarrowTests_DeviceHandlers_Unlisted(QorvString* deviceName, const QorvMethod*)
{
    // The name is converted from UTF-16 and joined on without a separator, so a device called Abc
    // gives "unlistedAbc;". A null name skips the conversion, which would otherwise read chars and
    // length through a null pointer.
    SkarrowTestRecord::Calls() +=
        "unlisted" +
        (deviceName != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(deviceName->chars, deviceName->length)
                               : "") +
        ";";
}

extern "C" Skarrow_GpuTier_UnlistedDeviceHandler_t*
SkarrowTests_DeviceHandlers_Handler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DeviceHandlers_Handler);
    auto* handler = qorv::codegen::New<Skarrow_GpuTier_UnlistedDeviceHandler_t>(
        QORV_CLASS("Skarrow.GpuTier/UnlistedDeviceHandler"));
    // Unlisted is static, so the handler is built with a null target and the device name is the
    // only thing it receives.
    Skarrow_GpuTier_UnlistedDeviceHandler_ctor(
        handler, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.DeviceHandlers::Unlisted")),
        nullptr);
    return handler;
}

extern "C" SkarrowTests_Marker_t*
Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_Marker(QorvString* name, bool dontDestroyOnLoad,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_Marker);
    // The template parameter fixes the C++ return type, while the class argument tells the shared
    // body at run time which managed type is meant. The two must name the same type. The destroy
    // handler at the end of the file also creates its object through this function.
    return SkarrowCreation::CreateHosted<SkarrowTests_Marker_t>(name, dontDestroyOnLoad,
                                                                QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" QorvString* Skarrow_PLIXTools_GetTypeName__SkarrowTests_Marker(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_GetTypeName__SkarrowTests_Marker);
    // There is no object to inspect here, so the type name is derived from the class alone.
    return SkarrowCreation::GetTypeName(QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_PLIXTools_AddChild_VexelEngine_GameObject__SkarrowTests_Marker(VexelEngine_GameObject_t* parent,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddChild_VexelEngine_GameObject__SkarrowTests_Marker);
    // This overload has no flag parameter and passes false, which makes it equal to calling the
    // overload below with flag set to false. The two should stay in step.
    return SkarrowCreation::AddChild<SkarrowTests_Marker_t>(parent, false, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_Boolean__SkarrowTests_Marker(VexelEngine_GameObject_t* parent,
                                                                               bool flag, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_Boolean__SkarrowTests_Marker);
    // The caller's flag goes through unchanged; apart from that the call is the same as in the
    // overload without it.
    return SkarrowCreation::AddChild<SkarrowTests_Marker_t>(parent, flag, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" VexelEngine_GameObject_t*
Skarrow_PrefabSpawner_Spawn_VexelEngine_Vector3_VexelEngine_Quaternion__VexelEngine_GameObject(
    Skarrow_PrefabSpawner_t* self, Vector3f position, Quaternionf rotation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabSpawner_Spawn_VexelEngine_Vector3_VexelEngine_Quaternion__VexelEngine_GameObject);
    // Position and rotation are handed on as given. The GameObject and Marker versions share one
    // template and differ only in the type and class they supply.
    return SkarrowSpawning::Spawn<VexelEngine_GameObject_t>(self, position, rotation,
                                                            QORV_CLASS("VexelEngine.GameObject"));
}

extern "C" VexelEngine_GameObject_t* Skarrow_PrefabSpawner_Spawn__VexelEngine_GameObject(Skarrow_PrefabSpawner_t* self,
                                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabSpawner_Spawn__VexelEngine_GameObject);
    // The overload without a placement uses the zero vector and the quaternion (0, 0, 0, 1), which
    // is the identity rotation with w as the last component. Four zeros would not be a rotation at
    // all, so the final 1 matters.
    return SkarrowSpawning::Spawn<VexelEngine_GameObject_t>(self, Vector3f::zero, Quaternionf(0, 0, 0, 1),
                                                            QORV_CLASS("VexelEngine.GameObject"));
}

extern "C" SkarrowTests_Marker_t*
Skarrow_PrefabSpawner_Spawn_VexelEngine_Vector3_VexelEngine_Quaternion__SkarrowTests_Marker(
    Skarrow_PrefabSpawner_t* self, Vector3f position, Quaternionf rotation, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabSpawner_Spawn_VexelEngine_Vector3_VexelEngine_Quaternion__SkarrowTests_Marker);
    return SkarrowSpawning::Spawn<SkarrowTests_Marker_t>(self, position, rotation, QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" SkarrowTests_Marker_t* Skarrow_PrefabSpawner_Spawn__SkarrowTests_Marker(Skarrow_PrefabSpawner_t* self,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabSpawner_Spawn__SkarrowTests_Marker);
    // Same default placement as the GameObject version, so both types spawn alike when the caller
    // gives no position.
    return SkarrowSpawning::Spawn<SkarrowTests_Marker_t>(self, Vector3f::zero, Quaternionf(0, 0, 0, 1),
                                                         QORV_CLASS("SkarrowTests.Marker"));
}

extern "C" VexelEngine_Object_t* Skarrow_PrefabSpawner_InstantiatePrefab__VexelEngine_GameObject(
    Skarrow_PrefabSpawner_t*, VexelEngine_Object_t* prefab, Vector3f position, Quaternionf rotation,
    const QorvMethod*)
{
    // Neither the spawner nor a class is needed here: the prefab itself determines what is copied,
    // and the result is returned as the plain engine object type, leaving any narrowing to the
    // caller.
    return SkarrowSpawning::InstantiatePrefab(prefab, position, rotation);
}

// --- BundleInstanceLoader<TextAsset> -----------------------------------------------------------------

using TextLoader = Skarrow_BundleInstanceLoader_1_VexelEngine_TextAsset_t;
using TextCallback = System_Action_1_VexelEngine_TextAsset_t;

extern "C" void Skarrow_BundleInstanceLoader_1_ctor_VexelEngine_TextAsset(TextLoader* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_ctor_VexelEngine_TextAsset);
    auto* sweep = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // The sweep action is bound to the loader still under construction, which works because
    // creating the delegate only needs the object's address. SweepBundles reads the records field
    // when it is invoked, so that field need not be set yet at this point.
    System_Action_ctor(sweep, reinterpret_cast<QorvObject*>(self),
                       reinterpret_cast<intptr_t>(
                           QORV_METHOD("Skarrow.BundleInstanceLoader<VexelEngine.TextAsset>::SweepBundles")),
                       nullptr);
    // Construct takes the finished sweep action as an argument, so the delegate has to be built
    // first.
    SkarrowBundleLoading::Construct(self, QORV_CLASS("VexelEngine.TextAsset"), QORV_CLASS("VexelEngine.Component"),
                                    QORV_CLASS("Skarrow.BundleInstanceRecords"), reinterpret_cast<QorvObject*>(sweep));
}

extern "C" void Skarrow_BundleInstanceLoader_1_CreateInstance_VexelEngine_TextAsset(TextLoader* self,
                                                                                   VexelEngine_AssetBundle_t* bundle,
                                                                                   QorvString* key,
                                                                                   TextCallback* callback,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_CreateInstance_VexelEngine_TextAsset);
    // The address of the TextAsset form of Invoke goes along with the callback, so the shared
    // template can call a delegate whose argument type it does not know by itself.
    SkarrowBundleLoading::CreateInstance(self, bundle, key, callback, QORV_CLASS("VexelEngine.TextAsset"),
                                         &System_Action_1_Invoke_VexelEngine_TextAsset);
}

extern "C" void Skarrow_BundleInstanceLoader_1_Load_VexelEngine_TextAsset(TextLoader* self, QorvString* name,
                                                                         TextCallback* callback,
                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_BundleInstanceLoader_1_Load_VexelEngine_TextAsset);
    // Load is also given the CreateInstance of this same instantiation, so the shared code can get
    // back to the typed function above. All the types and function pointers here must belong to
    // TextAsset; mixing in another instantiation's would pair a callback with the wrong argument
    // type.
    SkarrowBundleLoading::Load(self, name, callback, QORV_CLASS("VexelEngine.TextAsset"),
                               &System_Action_1_Invoke_VexelEngine_TextAsset,
                               &Skarrow_BundleInstanceLoader_1_CreateInstance_VexelEngine_TextAsset);
}

extern "C" void Skarrow_BundleInstanceLoader_1_SweepBundles_VexelEngine_TextAsset(TextLoader* self, const QorvMethod*)
{
    // The loader keeps no sweeping logic of its own and forwards to its records object. Only the
    // loader is null-checked here; the records pointer is passed on as it is.
    Skarrow_BundleInstanceRecords_SweepBundles(qorv::codegen::NullCheck(self)->records, nullptr);
}

extern "C" TextLoader* SkarrowTests_BundleLoaderSteps_NewTextLoader(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_NewTextLoader);
    auto* loader = qorv::codegen::New<TextLoader>(QORV_CLASS("Skarrow.BundleInstanceLoader<VexelEngine.TextAsset>"));
    // Allocation and construction are separate steps, so the constructor has to be called
    // explicitly before the loader is handed out.
    Skarrow_BundleInstanceLoader_1_ctor_VexelEngine_TextAsset(loader, nullptr);
    return loader;
}

extern "C" void SkarrowTests_BundleLoaderSteps_Received(VexelEngine_TextAsset_t* asset, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_Received);
    auto* statics = SkarrowTests_BundleLoaderSteps_Statics(QORV_CLASS("SkarrowTests.BundleLoaderSteps"));
    // The asset is stored and counted even when it is null. The count therefore separates a null
    // answer, which raises it by one, from no answer, which leaves it alone.
    statics->lastReceived = asset;
    ++statics->receivedCount;
}

extern "C" TextCallback* SkarrowTests_BundleLoaderSteps_Recorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_Recorder);
    auto* callback = qorv::codegen::New<TextCallback>(QORV_CLASS("System.Action<VexelEngine.TextAsset>"));
    // Received is static and keeps its results in class statics, so every recorder made here feeds
    // the same count and last asset, whichever loader it is given to.
    System_Action_1_ctor_VexelEngine_TextAsset(
        callback, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.BundleLoaderSteps::Received")),
        nullptr);
    return callback;
}

extern "C" int32_t SkarrowTests_BundleLoaderSteps_ReceivedCount(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_ReceivedCount);
    return SkarrowTests_BundleLoaderSteps_Statics(QORV_CLASS("SkarrowTests.BundleLoaderSteps"))->receivedCount;
}

extern "C" VexelEngine_TextAsset_t* SkarrowTests_BundleLoaderSteps_LastReceived(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_LastReceived);
    // Null means either that nothing has arrived since the reset or that the last answer was null;
    // ReceivedCount tells the two apart. Earlier assets are not kept.
    return SkarrowTests_BundleLoaderSteps_Statics(QORV_CLASS("SkarrowTests.BundleLoaderSteps"))->lastReceived;
}

extern "C" void SkarrowTests_BundleLoaderSteps_ResetReceived(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_BundleLoaderSteps_ResetReceived);
    auto* statics = SkarrowTests_BundleLoaderSteps_Statics(QORV_CLASS("SkarrowTests.BundleLoaderSteps"));
    // Both fields are cleared together so that count and asset always describe the same run.
    // Recorders made before the reset stay usable and simply count from zero again.
    statics->lastReceived = nullptr;
    statics->receivedCount = 0;
}

// --- Hosted creation from a destroy message ---------------------------------------------------------

extern "C" SkarrowTests_SuccessorOnDestroy_t*
Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_SuccessorOnDestroy(QorvString* name, bool dontDestroyOnLoad,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_SuccessorOnDestroy);
    return SkarrowCreation::CreateHosted<SkarrowTests_SuccessorOnDestroy_t>(name, dontDestroyOnLoad,
                                                                           QORV_CLASS("SkarrowTests.SuccessorOnDestroy"));
}

extern "C" void SkarrowTests_SuccessorOnDestroy_OnDestroy(SkarrowTests_SuccessorOnDestroy_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SuccessorOnDestroy_OnDestroy);
    // Runs while its own object is being destroyed and creates a new hosted Marker named
    // "Successor" at that moment, with dontDestroyOnLoad false. The returned Marker is dropped, so
    // a test has to find it by other means, such as its name or type.
    Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_Marker(QORV_STRING("Successor"), false, nullptr);
}
