// Skarrow.AndroidAdNetworkPlugin, AndroidAdNetworkBridge and AndroidAdNetworkException
// (AndroidAdNetworkPlugin.decl): the Android-only ad network's facade and its implementation.
//
// A raise runs script code: each reads its handler list once and touches nothing after it.
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Skarrow/AndroidAdNetworkBridge.h"
#include "Skarrow/AndroidAdNetworkException.h"
#include "Skarrow/AndroidAdNetworkHandler.h"
#include "Skarrow/AndroidAdNetworkPlugin.h"
#include "Skarrow/IAndroidAdNetwork.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Component.h"
#include "mscorlib/Exception.h"
#include "Skarrow/AndroidAdNetworkPlugin.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::NullCheck;

namespace
{
using AndroidHandler = Skarrow_AndroidAdNetworkHandler_t;
using AndroidFacade = Skarrow_AndroidAdNetworkPlugin_StaticFields;
using AndroidBridge = Skarrow_AndroidAdNetworkBridge_t;

// Maps null to an empty string, so log calls can join a prefix to a message that may be missing.
// The conversion goes by the stored length and doesn't look for a terminator.
std::string AndroidUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The field comes by reference so that Read works on the field itself. The list it returns is held
// in a local, and that same local is tested and invoked, so a handler that clears the field during
// the call doesn't affect this raise. With no subscribers the list is null and nothing happens.
void AndroidRaise(AndroidHandler*& field, QorvString* text)
{
    if (AndroidHandler* handlers = SkarrowEvents::Read(field))
        Skarrow_AndroidAdNetworkHandler_Invoke(handlers, text, nullptr);
}

// Gives the untyped static storage its struct type. The argument must be the class of
// AndroidAdNetworkPlugin, since the cast is unchecked and another class's storage would be read
// with the wrong layout.
AndroidFacade* AndroidStatics(QorvClass* facade)
{
    return static_cast<AndroidFacade*>(qorv::codegen::StaticFields(facade));
}

// Makes a forwarding delegate on first use and returns the same one afterwards. The caller
// supplies one kept field per event; sharing a field between two events would hand the second
// event the first one's delegate.
AndroidHandler* AndroidForwarder(AndroidHandler*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<AndroidHandler>(handlerClass);
        // The delegate gets a null target because the RaiseEvent methods of the facade are static
        // and take no instance. It therefore depends on no bridge object and stays usable when the
        // implementation is replaced.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        // Kept only once it is fully constructed, so a failure in between doesn't leave an
        // unfinished delegate to be found by the next call.
        kept = handler;
    }
    return kept;
}
} // namespace

// --- AndroidAdNetworkPlugin ----------------------------------------------------------------------

extern "C" bool Skarrow_AndroidAdNetworkPlugin_IsAndroid(const QorvMethod*)
{
    // The same number that makes Init create the bridge. It asks the engine each time and says
    // nothing about whether Init has run.
    return VexelEngine_Application_get_platform_Wrapper(nullptr) == 11;
}

// Tells whether an implementation is stored, not whether Init was called. After Init on platform
// 0, 7 or 8 with nothing stored before, it is still false. During Init it turns true before the
// events are connected.
extern "C" bool Skarrow_AndroidAdNetworkPlugin_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_IsInitialized);
    return AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation != nullptr;
}

// Runs in three steps: get an implementation, connect its six events to the facade's, then
// initialise it. On platform 11 a bridge component is created; 0, 7 and 8 create nothing and stay
// quiet; any other number, for example 2, logs an error and returns at once. Subscribers can be
// added to the facade before this call, because its lists are static and don't depend on the
// implementation.
extern "C" void Skarrow_AndroidAdNetworkPlugin_Init(QorvObject* applicationKey, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_Init);
    AndroidFacade* facade = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"));
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 11)
    {
        QorvClass* bridgeClass = QORV_CLASS("Skarrow.AndroidAdNetworkBridge");
        // The registry takes a managed Type object, not a runtime class, so the bridge class is
        // converted first.
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(bridgeClass)));
        VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
            type, QORV_STRING("AndroidAdNetworkPlugin"), true,
            QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
        // The registry returns a general component, so its type is checked before it is stored. If
        // the check gives null, the field holds null and the test below ends Init without
        // connecting anything.
        facade->implementation = reinterpret_cast<QorvObject*>(qorv::codegen::IsInst<AndroidBridge>(added, bridgeClass));
    }
    else if (platform != 0 && platform != 7 && platform != 8)
    {
        Skarrow_AndroidAdNetworkPlugin_LogError(QORV_STRING("the Android ad network does not serve this platform"),
                                                nullptr);
        return;
    }
    // Read from the field and not from the branch above, so an implementation already stored there
    // is also connected on platforms 0, 7 and 8. When the field is null, these platforms stop
    // here.
    QorvObject* implementation = facade->implementation;
    if (implementation == nullptr)
        return;
    QorvClass* contract = QORV_CLASS("Skarrow.IAndroidAdNetwork");
    QorvClass* handlerClass = QORV_CLASS("Skarrow.AndroidAdNetworkHandler");
    // Connects one event of the implementation to the static event of the same letter. The path of
    // a message is: the bridge's RaiseEventA, the bridge's own eventA list, this forwarder, the
    // facade's RaiseEventA, then the facade's eventA list with the game's subscribers. The slot,
    // the forward field and the raise method must carry the same letter, or messages come out
    // under another event.
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventA_Slot,
                        AndroidForwarder(facade->forwardA, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventA")));
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventB_Slot,
                        AndroidForwarder(facade->forwardB, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventB")));
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventC_Slot,
                        AndroidForwarder(facade->forwardC, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventC")));
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventD_Slot,
                        AndroidForwarder(facade->forwardD, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventD")));
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventE_Slot,
                        AndroidForwarder(facade->forwardE, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventE")));
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_add_EventF_Slot,
                        AndroidForwarder(facade->forwardF, handlerClass,
                                         QORV_METHOD("Skarrow.AndroidAdNetworkPlugin::RaiseEventF")));
    // Last on purpose: the six forwarders are in place by now, so an event raised while the
    // implementation initialises still reaches the facade's subscribers. The key is handed on
    // unread.
    CallInterface<void>(implementation, contract, Skarrow_IAndroidAdNetwork_Init_Slot, applicationKey);
}

// False has two possible sources, no implementation or the implementation's own answer, and the
// caller can't tell them apart. IsInitialized separates the two.
extern "C" bool Skarrow_AndroidAdNetworkPlugin_ActionA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_ActionA);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return false;
    return CallInterface<bool>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_ActionA_Slot);
}

// Fetches the implementation anew on each call, like its neighbours, so a change by Init or
// ResetForTests takes effect at once.
extern "C" bool Skarrow_AndroidAdNetworkPlugin_QueryB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_QueryB);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return false;
    return CallInterface<bool>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_QueryB_Slot);
}

// Null is an ordinary result, both without an implementation and from the bridge itself, so
// callers must test for it.
extern "C" QorvObject* Skarrow_AndroidAdNetworkPlugin_QueryC(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_QueryC);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return nullptr;
    return CallInterface<QorvObject*>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_QueryC_Slot);
}

// Before an implementation exists the value is dropped. The facade doesn't remember it, and Init
// doesn't replay it, so call this after Init.
extern "C" void Skarrow_AndroidAdNetworkPlugin_SetD(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_SetD);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return;
    CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_SetD_Slot, value);
}

// The object is passed on without a check; null is forwarded like any other value. As with SetD, a
// call before Init has no later effect.
extern "C" void Skarrow_AndroidAdNetworkPlugin_SetE(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_SetE);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return;
    CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_SetE_Slot, value);
}

// Follows SetE but goes to its own slot. The two take the same argument types, so swapped slots
// would still compile.
extern "C" void Skarrow_AndroidAdNetworkPlugin_SetF(QorvObject* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_SetF);
    QorvObject* implementation = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->implementation;
    if (implementation == nullptr)
        return;
    CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAndroidAdNetwork"),
                            Skarrow_IAndroidAdNetwork_SetF_Slot, value);
}

// Puts the class name in front so the source shows in the log. A null message logs the bare prefix
// and doesn't fail.
extern "C" void Skarrow_AndroidAdNetworkPlugin_LogError(QorvString* message, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("AndroidAdNetworkPlugin: " + AndroidUtf8(message)).c_str()), nullptr);
}

// Drops the implementation and the subscribers so that the next Init starts afresh. The forwardA
// to forwardF delegates are kept, which works because they are bound to no instance. The bridge
// component isn't destroyed or disconnected here, so an old bridge that raises an event still
// reaches whoever is subscribed to the facade at that time.
extern "C" void Skarrow_AndroidAdNetworkPlugin_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_ResetForTests);
    AndroidFacade* facade = AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"));
    facade->implementation = nullptr;
    facade->eventA = facade->eventB = facade->eventC = nullptr;
    facade->eventD = facade->eventE = facade->eventF = nullptr;
}

// Changes only the facade's static list and never touches the implementation. Subscriptions
// therefore work before Init, and they stay in place when Init stores a new bridge.
extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventA(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventA);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventA, value);
}

// Takes the handler off the facade's list. The forwarder stays connected to the bridge, so a
// message arriving with no subscribers left ends in AndroidRaise.
extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventA(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventA);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventA, value);
}

// The target of the forwardA delegate, called with the text that the bridge raised. Its parameters
// must keep the shape of the handler type, because it is reached through a delegate and not by a
// checked C++ call.
extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventA(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventA);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventA, text);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventB(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventB);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventB, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventB(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventB);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventB, value);
}

// Reads eventB only. The events share one handler type, so the compiler wouldn't notice a wrong
// field here.
extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventB(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventB);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventB, text);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventC(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventC);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventC, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventC(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventC);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventC, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventC(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventC);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventC, text);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventD(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventD);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventD, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventD(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventD);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventD, value);
}

// Subscribers run inside this call, on the caller's stack, so the bridge's raise doesn't return
// until they have finished.
extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventD(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventD);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventD, text);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventE(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventE);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventE, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventE(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventE);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventE, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventE(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventE);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventE, text);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_add_EventF(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_add_EventF);
    SkarrowEvents::Add(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventF, value);
}

extern "C" void Skarrow_AndroidAdNetworkPlugin_remove_EventF(AndroidHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_remove_EventF);
    SkarrowEvents::Remove(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventF, value);
}

// Can also be called directly, without a bridge. It then reaches the facade's subscribers just as
// a forwarded message does, whether or not Init has run.
extern "C" void Skarrow_AndroidAdNetworkPlugin_RaiseEventF(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AndroidAdNetworkPlugin_RaiseEventF);
    AndroidRaise(AndroidStatics(QORV_CLASS("Skarrow.AndroidAdNetworkPlugin"))->eventF, text);
}

// --- AndroidAdNetworkBridge ----------------------------------------------------------------------

#define SK_ANDROID_BRIDGE_EVENT(Name, field)                                                                  \
    extern "C" void Skarrow_AndroidAdNetworkBridge_add_##Name(AndroidBridge* self, AndroidHandler* value,     \
                                                              const QorvMethod*)                             \
    {                                                                                                        \
        SkarrowEvents::Add(NullCheck(self)->field, value);                                                   \
    }                                                                                                        \
    extern "C" void Skarrow_AndroidAdNetworkBridge_remove_##Name(AndroidBridge* self, AndroidHandler* value,  \
                                                                 const QorvMethod*)                          \
    {                                                                                                        \
        SkarrowEvents::Remove(NullCheck(self)->field, value);                                                \
    }                                                                                                        \
    extern "C" void Skarrow_AndroidAdNetworkBridge_Raise##Name(AndroidBridge* self, QorvString* text,         \
                                                               const QorvMethod*)                            \
    {                                                                                                        \
        AndroidRaise(NullCheck(self)->field, text);                                                          \
    }

// Each use defines three functions for one event: add, remove and raise. The first argument is
// pasted into the function names, the second names the field, so this line gives add_EventA,
// remove_EventA and RaiseEventA working on eventA. These lists belong to one bridge object, unlike
// the facade's static ones, so self goes through NullCheck before the field is used. Init fills
// them with the facade's forwarders.
SK_ANDROID_BRIDGE_EVENT(EventA, eventA)
SK_ANDROID_BRIDGE_EVENT(EventB, eventB)
SK_ANDROID_BRIDGE_EVENT(EventC, eventC)
SK_ANDROID_BRIDGE_EVENT(EventD, eventD)
SK_ANDROID_BRIDGE_EVENT(EventE, eventE)
SK_ANDROID_BRIDGE_EVENT(EventF, eventF)
#undef SK_ANDROID_BRIDGE_EVENT

extern "C" void Skarrow_AndroidAdNetworkBridge_Init(AndroidBridge*, QorvObject*, const QorvMethod*)
{
}

// A fixed answer that ignores the object, so the facade's ActionA gives false with this bridge
// just as it does without an implementation.
extern "C" bool Skarrow_AndroidAdNetworkBridge_ActionA(AndroidBridge*, const QorvMethod*)
{
    return false;
}

extern "C" bool Skarrow_AndroidAdNetworkBridge_QueryB(AndroidBridge*, const QorvMethod*)
{
    return false;
}

// Returns null whatever the bridge's state, so a caller of the facade's QueryC must handle null
// even after a successful Init.
extern "C" QorvObject* Skarrow_AndroidAdNetworkBridge_QueryC(AndroidBridge*, const QorvMethod*)
{
    return nullptr;
}

// Accepts the value and keeps nothing. The method has to exist because the facade's SetD
// dispatches to this slot once a bridge is stored.
extern "C" void Skarrow_AndroidAdNetworkBridge_SetD(AndroidBridge*, int32_t, const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidAdNetworkBridge_SetE(AndroidBridge*, QorvObject*, const QorvMethod*)
{
}

extern "C" void Skarrow_AndroidAdNetworkBridge_SetF(AndroidBridge*, QorvObject*, const QorvMethod*)
{
}

// Static, unlike the other bridge methods: it takes no self and can be called without a bridge.
// The prefix differs from the facade's, so the log shows which of the two classes spoke.
extern "C" void Skarrow_AndroidAdNetworkBridge_LogError(QorvString* message, const QorvMethod*)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("AndroidAdNetworkBridge: " + AndroidUtf8(message)).c_str()), nullptr);
}

// --- AndroidAdNetworkException -------------------------------------------------------------------

extern "C" void Skarrow_AndroidAdNetworkException_ctor(Skarrow_AndroidAdNetworkException_t* self, const QorvMethod*)
{
    // The derived object is passed as its base type, which relies on the base exception's fields
    // standing at its start. The base constructor does all the set-up; this class adds nothing of
    // its own.
    System_Exception_ctor(reinterpret_cast<System_Exception_t*>(self), nullptr);
}

// Hands the message to the base constructor unchanged, without the class prefix that the LogError
// methods add.
extern "C" void Skarrow_AndroidAdNetworkException_ctor_String(Skarrow_AndroidAdNetworkException_t* self,
                                                              QorvString* message, const QorvMethod*)
{
    System_Exception_ctor_String(reinterpret_cast<System_Exception_t*>(self), message, nullptr);
}
