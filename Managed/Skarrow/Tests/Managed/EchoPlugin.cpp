// SkarrowTests.EchoPlugin, EchoPluginIOS (EchoPlugin.decl): the plug-in wrapper shape in the
// hand-over variant; SkarrowTests.RelayEchoPlugin: the relay variant.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "SkarrowTests/EchoPlugin.h"
#include "SkarrowTests/EchoPluginIOS.h"
#include "SkarrowTests/RelayEchoPlugin.h"
#include "SkarrowTests/IEchoPlugin.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "SkarrowTests/EchoPlugin.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;

// Yields null in three cases: the platform value is not 8, an earlier receiver is still alive, or
// the hidden component could not be added. Both facades below come through here and share one
// receiver, so while one facade's instance lives, the other's Init gets null.
extern "C" SkarrowTests_EchoPluginIOS_t* SkarrowTests_EchoPluginIOS_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPluginIOS_CreateInstance);
    if (CallMethod<int32_t>(QORV_METHOD("VexelEngine.Application::get_platform")) != 8)
        return nullptr;
    QorvClass* componentClass = QORV_CLASS("SkarrowTests.EchoPluginIOS");
    auto* statics =
        static_cast<SkarrowTests_EchoPluginIOS_StaticFields*>(qorv::codegen::StaticFields(componentClass));
    // The static reference can outlast the game object it points to, so it is tested for being
    // alive and not just for null. Once the receiver has been destroyed, a new one can be made.
    if (SkarrowTools::Alive(statics->receiver))
        return nullptr;
    // The registry function takes a System.Type, so the runtime class is first turned into its
    // reflection object.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("EchoPluginReceiver"), true, nullptr);
    if (added == nullptr)
        return nullptr;
    // Stored only after the component exists, so a failed attempt leaves the field as it was and
    // does not block the next one.
    statics->receiver =
        CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), added);
    // The registry returns a plain component; the checked cast gives null if it is not of this
    // class.
    return qorv::codegen::IsInst<SkarrowTests_EchoPluginIOS_t>(added, componentClass);
}

// Works on the event of this one instance, separate from the static lists that the two facades
// keep.
extern "C" void SkarrowTests_EchoPluginIOS_AddFinished(SkarrowTests_EchoPluginIOS_t* self,
                                                       System_Action_1_String_t* handler, const QorvMethod*)
{
    SkarrowEvents::Add(qorv::codegen::NullCheck(self)->finished, handler);
}

extern "C" void SkarrowTests_EchoPluginIOS_RemoveFinished(SkarrowTests_EchoPluginIOS_t* self,
                                                          System_Action_1_String_t* handler,
                                                          const QorvMethod*)
{
    SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->finished, handler);
}

// Stands in for starting the native side: the key is ignored and the call is only counted. The
// counter lives in EchoPlugin's statics, so starts made through the relay facade are counted there
// too.
extern "C" void SkarrowTests_EchoPluginIOS_Begin(SkarrowTests_EchoPluginIOS_t*, QorvString*,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPluginIOS_Begin);
    auto* statics = static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("SkarrowTests.EchoPlugin")));
    ++statics->BridgeInits;
}

extern "C" void SkarrowTests_EchoPluginIOS_echo_didFinish(SkarrowTests_EchoPluginIOS_t* self,
                                                          QorvString* payload, const QorvMethod*)
{
    // The event is read once into a local. Delegates are immutable, so handlers that add or remove
    // themselves during the call do not alter the round in progress; null means nobody is
    // subscribed.
    System_Action_1_String_t* handlers = SkarrowEvents::Read(qorv::codegen::NullCheck(self)->finished);
    if (handlers != nullptr)
        System_Action_1_Invoke_String(handlers, payload, nullptr);
}

// Changes the facade's list only. Handlers added before Init reach the implementation when Init
// hands the list over; adding one afterwards does not touch the implementation's own event.
extern "C" void SkarrowTests_EchoPlugin_AddFinished(System_Action_1_String_t* handler,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPlugin_AddFinished);
    auto* statics = static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("SkarrowTests.EchoPlugin")));
    SkarrowEvents::Add(statics->finished, handler);
}

// Like AddFinished, this leaves the implementation alone, so a handler already handed over by Init
// stays subscribed there.
extern "C" void SkarrowTests_EchoPlugin_RemoveFinished(System_Action_1_String_t* handler,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPlugin_RemoveFinished);
    auto* statics = static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("SkarrowTests.EchoPlugin")));
    SkarrowEvents::Remove(statics->finished, handler);
}

extern "C" bool SkarrowTests_EchoPlugin_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPlugin_IsInitialized);
    return static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
               qorv::codegen::StaticFields(QORV_CLASS("SkarrowTests.EchoPlugin")))
        ->initialized;
}

// Does its work once. If no instance can be made, initialized stays false and a later call tries
// again; after success, further calls return at once and their key is ignored.
extern "C" void SkarrowTests_EchoPlugin_Init(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_EchoPlugin_Init);
    auto* statics = static_cast<SkarrowTests_EchoPlugin_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("SkarrowTests.EchoPlugin")));
    if (statics->initialized)
        return;
    SkarrowTests_EchoPluginIOS_t* made = SkarrowTests_EchoPluginIOS_CreateInstance(nullptr);
    if (made == nullptr)
        return;
    // Interface calls are made on the general object type, so the address of the embedded object
    // part is stored.
    statics->implementation = &made->object;
    QorvClass* interfaceClass = QORV_CLASS("SkarrowTests.IEchoPlugin");
    // Hand-over: the implementation gets the facade's list as it is now.
    System_Action_1_String_t* handlers = SkarrowEvents::Read(statics->finished);
    // An empty event is a null delegate, so there is nothing to hand over and the call is skipped.
    // When there is a list, the whole combined delegate goes over in one call.
    if (handlers != nullptr)
        CallInterface<void>(statics->implementation, interfaceClass,
                            SkarrowTests_IEchoPlugin_AddFinished_Slot, handlers);
    // Begin comes after the hand-over so that a result reported during Begin already finds its
    // handlers.
    CallInterface<void>(statics->implementation, interfaceClass, SkarrowTests_IEchoPlugin_Begin_Slot, key);
    // Set last, so IsInitialized still answers false while Begin is running.
    statics->initialized = true;
}

// --- the relay variant ------------------------------------------------------------------------------

namespace
{
// The class is passed in because the lookup belongs in the caller, after its method prologue.
SkarrowTests_RelayEchoPlugin_StaticFields* RelayStatics(QorvClass* facade)
{
    return static_cast<SkarrowTests_RelayEchoPlugin_StaticFields*>(qorv::codegen::StaticFields(facade));
}
} // namespace

// Works at any time, before or after Init, since RelayFinished reads this list anew for each
// event.
extern "C" void SkarrowTests_RelayEchoPlugin_AddFinished(System_Action_1_String_t* handler,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RelayEchoPlugin_AddFinished);
    SkarrowEvents::Add(RelayStatics(QORV_CLASS("SkarrowTests.RelayEchoPlugin"))->finished, handler);
}

extern "C" void SkarrowTests_RelayEchoPlugin_RemoveFinished(System_Action_1_String_t* handler,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RelayEchoPlugin_RemoveFinished);
    SkarrowEvents::Remove(RelayStatics(QORV_CLASS("SkarrowTests.RelayEchoPlugin"))->finished, handler);
}

extern "C" bool SkarrowTests_RelayEchoPlugin_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RelayEchoPlugin_IsInitialized);
    // There is no separate flag here: the stored implementation is the state. It therefore already
    // reads true during Begin, unlike in EchoPlugin.
    return RelayStatics(QORV_CLASS("SkarrowTests.RelayEchoPlugin"))->implementation != nullptr;
}

// The one handler the implementation holds for this facade. It passes the payload to whoever is
// subscribed at that moment, so a handler added after Init is called and one removed after Init is
// not.
extern "C" void SkarrowTests_RelayEchoPlugin_RelayFinished(QorvString* payload, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RelayEchoPlugin_RelayFinished);
    System_Action_1_String_t* handlers =
        SkarrowEvents::Read(RelayStatics(QORV_CLASS("SkarrowTests.RelayEchoPlugin"))->finished);
    if (handlers != nullptr)
        System_Action_1_Invoke_String(handlers, payload, nullptr);
}

// Subscribes the relay where EchoPlugin hands over its list, so the facade's handlers never need
// copying. A failed instance leaves implementation null, and the next call tries again.
extern "C" void SkarrowTests_RelayEchoPlugin_Init(QorvString* key, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_RelayEchoPlugin_Init);
    SkarrowTests_RelayEchoPlugin_StaticFields* statics = RelayStatics(QORV_CLASS("SkarrowTests.RelayEchoPlugin"));
    if (statics->implementation != nullptr)
        return;
    SkarrowTests_EchoPluginIOS_t* made = SkarrowTests_EchoPluginIOS_CreateInstance(nullptr);
    if (made == nullptr)
        return;
    statics->implementation = &made->object;
    // The relay delegate is kept in a static field and made only if it is missing, so a retry
    // reuses the same object. RelayFinished is static, hence the null target.
    if (statics->finishedRelay == nullptr)
    {
        auto* relay = qorv::codegen::New<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"));
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(relay), nullptr,
                                         QORV_METHOD("SkarrowTests.RelayEchoPlugin::RelayFinished"));
        statics->finishedRelay = relay;
    }
    QorvClass* interfaceClass = QORV_CLASS("SkarrowTests.IEchoPlugin");
    // The relay is attached before Begin, so a result reported while starting is not lost.
    CallInterface<void>(statics->implementation, interfaceClass, SkarrowTests_IEchoPlugin_AddFinished_Slot,
                        statics->finishedRelay);
    CallInterface<void>(statics->implementation, interfaceClass, SkarrowTests_IEchoPlugin_Begin_Slot, key);
}
