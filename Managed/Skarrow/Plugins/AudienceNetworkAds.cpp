// Skarrow.AudienceNetworkAds and AudienceNetworkAdsIOS (AudienceNetworkAds.decl): the native ad
// wrapper over the ad network SDK's C interface (_fbnativead_*).
//
// The SDK calls the five native callbacks below on its own threads. They run no script code: the
// two that matter post the answer to the receiver object through the engine's message queue, which
// delivers it on the main thread; the other three have nothing to report. Every raise runs script
// code that may destroy anything: each method raises as its last step.
#include <charconv>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/BridgeProtocol.h"
#include "Platform/Plugins/NativeAdNetwork.h"
#include "Skarrow/AudienceNetworkAds.h"
#include "Skarrow/AudienceNetworkAdsIOS.h"
#include "Skarrow/AudienceNetworkHandler.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IAudienceNetworkAds.h"
#include "Skarrow/ImageDownloader.h"
#include "Skarrow/ImagesLoadedHandler.h"
#include "Skarrow/NativeAdData.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/GenericInstances.h"
#include "VexelEngine/Texture2D.h"
#include "Skarrow/AudienceNetworkAds.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

namespace
{
using AudienceHandler = Skarrow_AudienceNetworkHandler_t;
using AudienceFacade = Skarrow_AudienceNetworkAds_StaticFields;
using AudienceReceiver = Skarrow_AudienceNetworkAdsIOS_t;
using DeviceIdList = System_Collections_Generic_List_1_String_t;
using DeviceIdListOps = qorv::corlib::ListOps<DeviceIdList, QorvString*>;

// The callbacks post to this object name and CreateInstance gives the same name to the hidden
// object through its own literal. If the two texts differ, no answer of the SDK reaches the
// receiver.
constexpr const char* kAudienceReceiver = "AudienceNetworkAdsReceiver";

// A null script string becomes an empty one, so the SDK calls below that take c_str() of the
// result get a valid pointer. That pointer lives until the end of the full expression when the
// result is a temporary.
std::string AudienceUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The text passes as a C string, so a zero byte inside it would end the script string there.
QorvString* AudienceText(const std::string& text)
{
    return qorv::codegen::NewString(text.c_str());
}

// A text result of the SDK (an owned copy) as a script string; the copy is freed.
QorvString* SdkText(char* owned)
{
    // The script string is made before the free, since it is built from the SDK's buffer. A null
    // result gives an empty string, and std::free(nullptr) does nothing, so both cases share one
    // path.
    QorvString* text = AudienceText(owned != nullptr ? owned : "");
    std::free(owned);
    return text;
}

// The handler list is read into a local before the call, so a handler that adds or removes
// listeners does not change the pointer being invoked. A null text reaches the handlers as an
// empty string, and with no listener nothing is called.
void AudienceRaise(AudienceHandler*& field, QorvString* text)
{
    if (AudienceHandler* handlers = SkarrowEvents::Read(field))
        Skarrow_AudienceNetworkHandler_Invoke(handlers, text != nullptr ? text : AudienceText(""), nullptr);
}

// Makes the delegate on first use and keeps it in the static field behind the reference, so a
// later subscription gets the same object. ResetForTests leaves these fields alone, and the Init
// after it subscribes the kept delegates again.
AudienceHandler* AudienceRelay(AudienceHandler*& kept, QorvClass* handlerClass, const QorvMethod* target)
{
    if (kept == nullptr)
    {
        auto* handler = qorv::codegen::New<AudienceHandler>(handlerClass);
        // The null target makes this a delegate over a static method: the relays take no instance.
        // Compare the images handler in the receiver's Init, which is bound to the receiver.
        qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr, target);
        kept = handler;
    }
    return kept;
}

// The unique id at the start of an answer's payload ("<id>" or "<id>|<error>"); false when none.
bool PayloadId(const std::string& payload, int32_t& id)
{
    // With "42|no fill" the bar is at 2 and the digits are "42". With "42" alone find gives npos,
    // and substr(0, npos) takes the whole text.
    const size_t bar = payload.find('|');
    const std::string digits = payload.substr(0, bar);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // The whole prefix must be a number that fits: "12a" stops before the end, "99999999999" is
    // out of range and "|text" has no digits, so all three give false. from_chars leaves id
    // unchanged when it fails, so callers must look at the result first.
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
}

// --- the SDK's callbacks: on its threads, only the posting of the answer ------------------------

void AudienceDidLoad(int32_t uniqueId)
{
    // The method name is plain text that must match the receiver's script method, since the
    // compiler checks no link between them. The payload is the bare id, "42", which PayloadId
    // accepts without a bar.
    bridge::PostMessage(kAudienceReceiver, "OnNativeAdLoaded", std::to_string(uniqueId).c_str());
}

// The id goes first and the SDK's text after the bar, for example "42|no fill", or "42|" when the
// SDK gives no text. The receiver splits at the first bar, so the error itself may contain more of
// them.
void AudienceDidFail(int32_t uniqueId, const char* error)
{
    const std::string payload = std::to_string(uniqueId) + "|" + (error != nullptr ? error : "");
    bridge::PostMessage(kAudienceReceiver, "OnNativeAdFailed", payload.c_str());
}

// Impressions and clicks are the SDK's own business; the game hears nothing of them.
void AudienceQuietAnswer(int32_t)
{
}

// The wrapper's state on the script side of the facade (implementation, flags, relays and listener
// lists) lives in the static fields reached here. They outlast the receiver object.
AudienceFacade* AudienceStatics(QorvClass* facade)
{
    return static_cast<AudienceFacade*>(qorv::codegen::StaticFields(facade));
}
} // namespace

// --- AudienceNetworkAds ---------------------------------------------------------------------------

extern "C" bool Skarrow_AudienceNetworkAds_IsSupported(const QorvMethod*)
{
    // Support is wider than what Init can serve: platforms 0 and 7, and 11 when its flag allows,
    // report true here, yet EnsureAudienceImplementation makes an implementation on 8 alone.
    // Callers must therefore still expect IsInitialized to be false after Init.
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 11)
        return !Skarrow_DeviceUtility_IsAndroidFlagB(nullptr);
    return platform == 0 || platform == 7 || platform == 8;
}

// Tells whether an implementation exists, which is not the same as the facade's initialized field.
// AddTestDevice alone can create the implementation, and Dispose keeps it, so the answer is true
// in both cases.
extern "C" bool Skarrow_AudienceNetworkAds_IsInitialized(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_IsInitialized);
    return AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation != nullptr;
}

// Reads the flag that Load sets and that RelayLoaded, RelayFailed or a load that issued nothing
// clears. It covers the image download too, because AdLoaded is raised after both images have
// arrived.
extern "C" bool Skarrow_AudienceNetworkAds_IsLoading(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_IsLoading);
    return AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->isLoading;
}

namespace
{
// The implementation, made on the iPhone when missing; false logging leaves other platforms silent.
QorvObject* EnsureAudienceImplementation(AudienceFacade* facade, bool logUnsupported)
{
    // An existing implementation is returned without looking at the platform. Init and
    // AddTestDevice may therefore come in either order and share one receiver.
    if (facade->implementation != nullptr)
        return facade->implementation;
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    if (platform == 8)
    {
        // CreateInstance logs its own failure. The field then stays null, so a later Init or
        // AddTestDevice tries again.
        if (AudienceReceiver* made = Skarrow_AudienceNetworkAdsIOS_CreateInstance(nullptr))
            facade->implementation = &made->object;
        return facade->implementation;
    }
    // Platforms 0, 7 and 11 stay silent even for Init. On platform 13, for example, LogError
    // writes "AudienceNetworkAds: the native ad network does not serve this platform: 13".
    if (logUnsupported && platform != 0 && platform != 7 && platform != 11)
        Skarrow_AudienceNetworkAds_LogError(
            AudienceText("the native ad network does not serve this platform: " + std::to_string(platform)), nullptr);
    return nullptr;
}
} // namespace

// Gets or makes the implementation, connects the three relays once and then hands the placement to
// the implementation. Without an implementation it ends early, and the listeners the game has
// added simply stay in their lists.
extern "C" void Skarrow_AudienceNetworkAds_Init(QorvString* placementId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_Init);
    AudienceFacade* facade = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"));
    QorvObject* implementation = EnsureAudienceImplementation(facade, true);
    if (implementation == nullptr)
        return;
    QorvClass* contract = QORV_CLASS("Skarrow.IAudienceNetworkAds");
    // This flag is separate from the implementation pointer because AddTestDevice may have created
    // the receiver earlier without connecting it. Without the flag a second Init would subscribe
    // the relays twice, and the game would hear each answer twice.
    if (!facade->initialized)
    {
        QorvClass* handlerClass = QORV_CLASS("Skarrow.AudienceNetworkHandler");
        // The relays must be in place before the Init call at the end: the receiver raises
        // AdInitialized inside its own Init, and a relay added later would miss it.
        CallInterface<void>(implementation, contract, Skarrow_IAudienceNetworkAds_add_AdInitialized_Slot,
                            AudienceRelay(facade->relayInitialized, handlerClass,
                                          QORV_METHOD("Skarrow.AudienceNetworkAds::RelayInitialized")));
        CallInterface<void>(implementation, contract, Skarrow_IAudienceNetworkAds_add_AdLoaded_Slot,
                            AudienceRelay(facade->relayLoaded, handlerClass,
                                          QORV_METHOD("Skarrow.AudienceNetworkAds::RelayLoaded")));
        CallInterface<void>(implementation, contract, Skarrow_IAudienceNetworkAds_add_AdFailed_Slot,
                            AudienceRelay(facade->relayFailed, handlerClass,
                                          QORV_METHOD("Skarrow.AudienceNetworkAds::RelayFailed")));
        // Set before the implementation's Init, whose AdInitialized runs script code. A handler
        // that calls Init again then finds the relays connected.
        facade->initialized = true;
    }
    // A second Init reaches an implementation that has no native ad object (its first placement
    // was empty); one that has an object ignores it.
    CallInterface<void>(implementation, contract, Skarrow_IAudienceNetworkAds_Init_Slot, placementId);
}

// Works before Init, creating the receiver when needed, because the SDK registers test devices
// without a native ad object. Logging is off here, so on an unserved platform the call does
// nothing and a list of devices does not fill the log.
extern "C" void Skarrow_AudienceNetworkAds_AddTestDevice(QorvString* deviceId, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_AddTestDevice);
    QorvObject* implementation =
        EnsureAudienceImplementation(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds")), false);
    if (implementation != nullptr)
        CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                            Skarrow_IAudienceNetworkAds_AddTestDevice_Slot, deviceId);
}

extern "C" void Skarrow_AudienceNetworkAds_AddTestDevices(DeviceIdList* deviceIds, const QorvMethod*)
{
    // A null list means there is nothing to add and is no error. The loop below adds the devices
    // one by one in list order and reads the count afresh on each pass.
    if (deviceIds == nullptr)
        return;
    for (int32_t i = 0; i < DeviceIdListOps::Count(deviceIds); ++i)
        Skarrow_AudienceNetworkAds_AddTestDevice(DeviceIdListOps::Get(deviceIds, i), nullptr);
}

// False without an implementation; && stops before the interface call. With one, the receiver also
// asks the SDK and requires both images to be there.
extern "C" bool Skarrow_AudienceNetworkAds_IsAdValid(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_IsAdValid);
    QorvObject* implementation = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation;
    return implementation != nullptr &&
           CallInterface<bool>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                               Skarrow_IAudienceNetworkAds_IsAdValid_Slot);
}

// IsLoading is set before the call: the implementation's AdInitialized runs script code, which may
// call Load again and must find the load under way. A load that issued nothing clears it, so that a
// later Load works.
extern "C" void Skarrow_AudienceNetworkAds_Load(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_Load);
    AudienceFacade* facade = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"));
    // Load does not create the implementation: before Init or AddTestDevice it returns without
    // doing anything or raising an event.
    QorvObject* implementation = facade->implementation;
    // One load at a time. A call while another is under way is dropped rather than queued, and the
    // listeners get the answer of the first.
    if (implementation == nullptr || facade->isLoading)
        return;
    facade->isLoading = true;
    // True means a request is under way and its answer will come through the relays. False comes,
    // for example, when the receiver has no placement yet.
    const bool issued = CallInterface<bool>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                                            Skarrow_IAudienceNetworkAds_Load_Slot);
    if (!issued)
        AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->isLoading = false;
}

// Disposes the native ad and its data but keeps the receiver and the relays, so IsInitialized
// stays true and the game can load again without a new Init.
extern "C" void Skarrow_AudienceNetworkAds_Dispose(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_Dispose);
    if (QorvObject* implementation = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation)
        CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                            Skarrow_IAudienceNetworkAds_Dispose_Slot);
}

// Passes the impression to the implementation, which reports it to the SDK for the current handle.
// Nothing comes back to the game, since the SDK's impression callback is AudienceQuietAnswer.
extern "C" void Skarrow_AudienceNetworkAds_LogImpression(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_LogImpression);
    if (QorvObject* implementation = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation)
        CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                            Skarrow_IAudienceNetworkAds_LogImpression_Slot);
}

// Passes a click on the game's own ad view to the SDK. As with impressions, the click callbacks
// report nothing to the game.
extern "C" void Skarrow_AudienceNetworkAds_HandleClick(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_HandleClick);
    if (QorvObject* implementation = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation)
        CallInterface<void>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                            Skarrow_IAudienceNetworkAds_HandleClick_Slot);
}

// Null both without an implementation and while no ad is fully loaded, so callers must check the
// result. The object belongs to the receiver, which disposes it in its Dispose, also when a
// further Load replaces the ad.
extern "C" Skarrow_NativeAdData_t* Skarrow_AudienceNetworkAds_GetAdData(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_GetAdData);
    QorvObject* implementation = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->implementation;
    if (implementation == nullptr)
        return nullptr;
    return CallInterface<Skarrow_NativeAdData_t*>(implementation, QORV_CLASS("Skarrow.IAudienceNetworkAds"),
                                                  Skarrow_IAudienceNetworkAds_GetAdData_Slot);
}

extern "C" void Skarrow_AudienceNetworkAds_LogError(QorvString* message, const QorvMethod*)
{
    // The prefix marks the wrapper as the source in the game log. The null argument means that no
    // engine object is attached as context.
    GAME_LOG_ERROR(AudienceText("AudienceNetworkAds: " + AudienceUtf8(message)), nullptr);
}

extern "C" void Skarrow_AudienceNetworkAds_ResetForTests(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_ResetForTests);
    AudienceFacade* facade = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"));
    // The facade holds the implementation as a plain object. The cast gives null for one that is
    // not the iOS receiver, and the receiver's teardown is then skipped.
    auto* receiver = qorv::codegen::IsInst<AudienceReceiver>(facade->implementation,
                                                             QORV_CLASS("Skarrow.AudienceNetworkAdsIOS"));
    if (receiver != nullptr)
    {
        // The downloader holds a delegate bound to this receiver, so it is removed before the
        // object is destroyed. Otherwise a later image pair would call into a destroyed receiver.
        // The comparison skips a downloader the engine has already destroyed.
        if (receiver->imageLoader != nullptr && receiver->imagesHandler != nullptr &&
            !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(receiver->imageLoader)))
            Skarrow_ImageDownloader_remove_ImagesLoaded(receiver->imageLoader, receiver->imagesHandler, nullptr);
        // The handle is valid for the SDK only after Init has created a native ad object, which
        // isInitialized records.
        if (receiver->isInitialized)
            _fbnativead_dispose(receiver->handle);
        // Listeners go before the object does, so nothing raised during the teardown reaches the
        // relays.
        receiver->adInitialized = receiver->adLoaded = receiver->adFailed = nullptr;
        // A destroyed engine object can still have a live script object behind a non-null pointer.
        // The engine's comparison catches that, where a plain null test would go on to ask a dead
        // component for its game object.
        if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(receiver)))
            CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"),
                             CallMethod<VexelEngine_GameObject_t*>(QORV_METHOD("VexelEngine.Component::get_gameObject"),
                                                                   &receiver->object));
    }
    Skarrow_AudienceNetworkAdsIOS_Statics(QORV_CLASS("Skarrow.AudienceNetworkAdsIOS"))->instance = nullptr;
    NativeAdStandIn::Reset();
    // These three go back to their first state together: with a null implementation but
    // initialized still true, the next Init would make a new receiver and never connect the relays
    // to it.
    facade->implementation = nullptr;
    facade->isLoading = false;
    facade->initialized = false;
    // Drops the game's listeners but not the relay delegates, which hold no reference to the
    // receiver and serve the next Init.
    facade->adInitialized = facade->adLoaded = facade->adFailed = nullptr;
}

// Listeners are kept in the facade's static field, not on the receiver, so the game may subscribe
// before Init and on platforms that get no implementation.
extern "C" void Skarrow_AudienceNetworkAds_add_AdInitialized(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_add_AdInitialized);
    SkarrowEvents::Add(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adInitialized, value);
}

// Changes the facade's list alone. The relay stays subscribed on the receiver even when the last
// listener has gone, and its raise then finds an empty list.
extern "C" void Skarrow_AudienceNetworkAds_remove_AdInitialized(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_remove_AdInitialized);
    SkarrowEvents::Remove(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adInitialized, value);
}

// The event comes when the images are there, not when the SDK first answers, so a handler can call
// GetAdData straight away.
extern "C" void Skarrow_AudienceNetworkAds_add_AdLoaded(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_add_AdLoaded);
    SkarrowEvents::Add(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adLoaded, value);
}

extern "C" void Skarrow_AudienceNetworkAds_remove_AdLoaded(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_remove_AdLoaded);
    SkarrowEvents::Remove(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adLoaded, value);
}

// Both an error of the SDK and a missing image arrive here. Handlers get one text, such as
// "failed: no fill" or "failed: the ad's images could not be loaded".
extern "C" void Skarrow_AudienceNetworkAds_add_AdFailed(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_add_AdFailed);
    SkarrowEvents::Add(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adFailed, value);
}

extern "C" void Skarrow_AudienceNetworkAds_remove_AdFailed(AudienceHandler* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_remove_AdFailed);
    SkarrowEvents::Remove(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adFailed, value);
}

// Forwards the receiver's event with a prefix, so placement "abc" reaches the game as
// "initialized: abc". It leaves isLoading alone, because the receiver also raises this event
// inside a Load that has to create a new native ad object.
extern "C" void Skarrow_AudienceNetworkAds_RelayInitialized(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_RelayInitialized);
    AudienceRaise(AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"))->adInitialized,
                  AudienceText("initialized: " + AudienceUtf8(text)));
}

extern "C" void Skarrow_AudienceNetworkAds_RelayLoaded(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_RelayLoaded);
    AudienceFacade* facade = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"));
    // Cleared before the raise, so that a handler which calls Load at once is not turned away by
    // the check for a load under way.
    facade->isLoading = false;
    // The text is the placement id: placement "abc" gives "loaded: abc". The ad itself is read
    // through GetAdData.
    AudienceRaise(facade->adLoaded, AudienceText("loaded: " + AudienceUtf8(text)));
}

extern "C" void Skarrow_AudienceNetworkAds_RelayFailed(QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAds_RelayFailed);
    AudienceFacade* facade = AudienceStatics(QORV_CLASS("Skarrow.AudienceNetworkAds"));
    // A handler of AdFailed may retry with Load, which works because the flag is already down when
    // the handler runs.
    facade->isLoading = false;
    AudienceRaise(facade->adFailed, AudienceText("failed: " + AudienceUtf8(text)));
}

// --- AudienceNetworkAdsIOS ------------------------------------------------------------------------

extern "C" void Skarrow_AudienceNetworkAdsIOS_ctor(AudienceReceiver* self, const QorvMethod*)
{
    // The base constructor runs first and also takes the null check for self; the field writes
    // after it rely on that.
    VexelEngine_CilBehaviour_ctor(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)), nullptr);
    // The label that LogImpression and HandleClick pass to the SDK with the handle.
    self->source = AudienceText("skarrow_native");
    // Starting as issued sends a Load that comes before any Init into the branch that calls Init
    // with the stored placement. That placement is empty, so Init returns early and Load answers
    // false instead of using a handle that was never created.
    self->loadIssued = true;
    self->placementId = AudienceText("");
}

// Null before CreateInstance succeeds and after ResetForTests. The facade works with its own
// implementation field and not with this one.
extern "C" AudienceReceiver* Skarrow_AudienceNetworkAdsIOS_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAdsIOS_get_Instance);
    return Skarrow_AudienceNetworkAdsIOS_Statics(QORV_CLASS("Skarrow.AudienceNetworkAdsIOS"))->instance;
}

// Makes the receiver as a component on a hidden engine object, because the SDK's answers are
// posted to an object by name. The caller stores the result; only the instance field is set here.
extern "C" AudienceReceiver* Skarrow_AudienceNetworkAdsIOS_CreateInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAdsIOS_CreateInstance);
    QorvClass* receiverClass = QORV_CLASS("Skarrow.AudienceNetworkAdsIOS");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(receiverClass)));
    // The object name must stay equal to kAudienceReceiver, the target the callbacks post to.
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("AudienceNetworkAdsReceiver"), true,
        QORV_METHOD("Skarrow.NativeCallbackRegistry::CreateHiddenComponent"));
    // A null component and one of another type end in the same branch, which logs and returns
    // null. The instance field then keeps its earlier value.
    AudienceReceiver* made = qorv::codegen::IsInst<AudienceReceiver>(added, receiverClass);
    if (made == nullptr)
    {
        Skarrow_AudienceNetworkAds_LogError(QORV_STRING("the receiver object could not be made"), nullptr);
        return nullptr;
    }
    Skarrow_AudienceNetworkAdsIOS_Statics(receiverClass)->instance = made;
    return made;
}

// The facade's Init reaches this through the interface slot and adds its relay here; the game's
// own listeners sit in the facade's list of the same name.
extern "C" void Skarrow_AudienceNetworkAdsIOS_add_AdInitialized(AudienceReceiver* self, AudienceHandler* value,
                                                               const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->adInitialized, value);
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_remove_AdInitialized(AudienceReceiver* self, AudienceHandler* value,
                                                                  const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->adInitialized, value);
}

// Listeners here get the bare placement id; the "loaded: " prefix is added by the facade's relay.
extern "C" void Skarrow_AudienceNetworkAdsIOS_add_AdLoaded(AudienceReceiver* self, AudienceHandler* value,
                                                          const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->adLoaded, value);
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_remove_AdLoaded(AudienceReceiver* self, AudienceHandler* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->adLoaded, value);
}

// Raised from two places, OnNativeAdFailed with the SDK's text and OnImagesLoaded with a fixed
// one.
extern "C" void Skarrow_AudienceNetworkAdsIOS_add_AdFailed(AudienceReceiver* self, AudienceHandler* value,
                                                          const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->adFailed, value);
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_remove_AdFailed(AudienceReceiver* self, AudienceHandler* value,
                                                             const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->adFailed, value);
}

// Creates the native ad object, sets its callbacks, connects the image downloader and raises
// AdInitialized. It runs for the first placement and again from Load, which needs a new native
// object for a further ad.
extern "C" void Skarrow_AudienceNetworkAdsIOS_Init(AudienceReceiver* self, QorvString* placementId,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAdsIOS_Init);
    // A live native object is kept and a new placement is ignored. A null or empty placement
    // leaves the state untouched, so a later Init with a real one still works.
    if (NullCheck(self)->isInitialized || placementId == nullptr || placementId->length == 0)
        return;
    const int32_t handle = _fbnativead_create(AudienceUtf8(placementId).c_str());
    // The handle is the identity of the current ad: the answer methods compare the id in a payload
    // with it, so storing a new one makes late answers of the old object stale.
    self->handle = handle;
    // The callbacks are set here, before Load can start a request, so an answer finds them
    // registered. They are plain functions without context and tell ads apart by the id they
    // receive.
    _fbnativead_setDidLoadCallback(handle, &AudienceDidLoad);
    _fbnativead_setWillLogImpressionCallback(handle, &AudienceQuietAnswer);
    _fbnativead_setDidClickCallback(handle, &AudienceQuietAnswer);
    _fbnativead_setDidFailCallback(handle, &AudienceDidFail);
    _fbnativead_setDidFinishHandlingClickCallback(handle, &AudienceQuietAnswer);
    // True on the first Init and again if the downloader has been destroyed since. With a live
    // downloader the block is skipped, so re-creating the native ad does not subscribe
    // OnImagesLoaded a second time.
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self->imageLoader)))
    {
        Skarrow_ImageDownloader_t* loader = Skarrow_ImageDownloader_get_Instance(nullptr);
        // The delegate is kept on the receiver so that ResetForTests can remove the same object
        // that was added.
        if (self->imagesHandler == nullptr)
        {
            auto* handler = qorv::codegen::New<Skarrow_ImagesLoadedHandler_t>(QORV_CLASS("Skarrow.ImagesLoadedHandler"));
            qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), &self->object,
                                             QORV_METHOD("Skarrow.AudienceNetworkAdsIOS::OnImagesLoaded"));
            self->imagesHandler = handler;
        }
        self->imageLoader = loader;
        // Without a downloader the receiver is still initialized. The field stays null, and the
        // next Init that creates a native object looks for it again.
        if (loader != nullptr)
            Skarrow_ImageDownloader_add_ImagesLoaded(loader, self->imagesHandler, nullptr);
    }
    // The state is complete before the raise, so a handler of AdInitialized sees an initialized
    // receiver. loadIssued false marks the native object as fresh, ready for one load; the
    // placement is kept so that Load can create the next object from it.
    self->isInitialized = true;
    self->loadIssued = false;
    self->placementId = placementId;
    AudienceRaise(self->adInitialized, placementId);
}

// One native ad object serves one request. After Init, the first Load uses the fresh object; a
// second Load disposes it, creates another with the same placement and requests from that. The
// result tells the facade whether a request is under way.
extern "C" bool Skarrow_AudienceNetworkAdsIOS_Load(AudienceReceiver* self, const QorvMethod*)
{
    if (NullCheck(self)->loadIssued)
    {
        if (self->isInitialized)
        {
            Skarrow_AudienceNetworkAdsIOS_Dispose(self, nullptr);
            // Init returns at once while this is true, so it must be cleared here for a new native
            // object to be made. Dispose itself leaves it set.
            self->isInitialized = false;
        }
        Skarrow_AudienceNetworkAdsIOS_Init(self, self->placementId, nullptr);
    }
    // Still false when Init had no placement to work with. The facade then takes its isLoading
    // flag back.
    if (!self->isInitialized)
        return false;
    if (self->isLoaded)
        return true;
    self->isLoaded = false;
    _fbnativead_load(self->handle);
    // Marks the native object as used, which makes the next Load replace it.
    self->loadIssued = true;
    return true;
}

// Releases the native ad and the ad data and clears the loading state, but leaves isInitialized,
// the placement and the listeners. Load builds on this when it replaces an ad.
extern "C" void Skarrow_AudienceNetworkAdsIOS_Dispose(AudienceReceiver* self, const QorvMethod*)
{
    _fbnativead_dispose(NullCheck(self)->handle);
    // An image pair still on its way for this ad is ignored when it arrives, because
    // OnImagesLoaded tests this flag first.
    self->awaitingImages = false;
    if (Skarrow_NativeAdData_t* data = self->adData)
    {
        // The field is cleared before the data is disposed, so GetAdData cannot hand out an object
        // that is being taken apart.
        self->adData = nullptr;
        Skarrow_NativeAdData_Dispose(data, nullptr);
    }
    self->isLoaded = false;
}

extern "C" bool Skarrow_AudienceNetworkAdsIOS_IsAdValid(AudienceReceiver* self, const QorvMethod*)
{
    // The order matters: isInitialized guards the handle before the SDK is asked. isLoaded is
    // needed as well, since the SDK may call the ad valid while its images are still loading.
    return NullCheck(self)->isInitialized && _fbnativead_isValid(self->handle) != 0 && self->isLoaded;
}

extern "C" Skarrow_NativeAdData_t* Skarrow_AudienceNetworkAdsIOS_GetAdData(AudienceReceiver* self, const QorvMethod*)
{
    // The data is held back until isLoaded is set, which happens after both images have arrived
    // and the object is complete.
    return NullCheck(self)->isLoaded ? self->adData : nullptr;
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_LogImpression(AudienceReceiver* self, const QorvMethod*)
{
    // The SDK gets the handle and the label set in the constructor. The UTF-8 copy lives just for
    // this call.
    _fbnativead_logImpression(NullCheck(self)->handle, AudienceUtf8(self->source).c_str());
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_HandleClick(AudienceReceiver* self, const QorvMethod*)
{
    // Sent with the same label as the impression, so the SDK sees both under one source.
    _fbnativead_handleClick(NullCheck(self)->handle, AudienceUtf8(self->source).c_str());
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_AddTestDevice(AudienceReceiver*, QorvString* deviceId, const QorvMethod*)
{
    // Uses no field of the receiver, which is why the facade can forward test devices before any
    // placement is set.
    _fbnativead_addTestDevice(AudienceUtf8(deviceId).c_str());
}

// An answer of an object that is not the current one (disposed since), or a second did-load of
// the current one, is dropped.
extern "C" void Skarrow_AudienceNetworkAdsIOS_OnNativeAdLoaded(AudienceReceiver* self, QorvString* payload,
                                                               const QorvMethod*)
{
    // Runs on the main thread with the payload AudienceDidLoad posted. The SDK's answer starts the
    // image download; AdLoaded follows later from OnImagesLoaded.
    int32_t id = 0;
    // The two flags cover the two stages after a first did-load: awaitingImages while the pair is
    // downloading, isLoaded once it has arrived. Without them a repeated answer would start the
    // download again.
    if (!PayloadId(AudienceUtf8(payload), id) || !NullCheck(self)->isInitialized || id != self->handle ||
        self->awaitingImages || self->isLoaded)
        return;
    // Both addresses are copied and their SDK buffers freed before the downloader is tested, so
    // the early return leaks nothing.
    QorvString* icon = SdkText(_fbnativead_iconUrl(id));
    QorvString* cover = SdkText(_fbnativead_coverUrl(id));
    if (IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(self->imageLoader)))
        return;
    // Set before the request, because OnImagesLoaded ignores a pair while this is false; a pair
    // reported from inside the call would otherwise be lost.
    self->awaitingImages = true;
    Skarrow_ImageDownloader_LoadImages(self->imageLoader, icon, cover, nullptr);
}

extern "C" void Skarrow_AudienceNetworkAdsIOS_OnNativeAdFailed(AudienceReceiver* self, QorvString* payload,
                                                               const QorvMethod*)
{
    // The decoded text is kept because it is needed twice, for the id and for the error after the
    // bar.
    const std::string text = AudienceUtf8(payload);
    int32_t id = 0;
    // A failure of an object that Load has replaced meanwhile carries the old id and is dropped,
    // so it cannot end the new load.
    if (!PayloadId(text, id) || !NullCheck(self)->isInitialized || id != self->handle)
        return;
    const size_t bar = text.find('|');
    // With "42|no fill" the bar is at 2 and the text from 3 on, "no fill", is raised; the facade
    // makes it "failed: no fill". A payload without a bar gives an empty text, and further bars
    // stay in the error.
    AudienceRaise(self->adFailed, AudienceText(bar == std::string::npos ? std::string() : text.substr(bar + 1)));
}

// The downloader reports every pair it loads: only the pair this ad waits for counts. A pair with
// a missing image fails the ad, and the image that did arrive is destroyed with it.
extern "C" void Skarrow_AudienceNetworkAdsIOS_OnImagesLoaded(AudienceReceiver* self, VexelEngine_Texture2D_t* icon,
                                                             VexelEngine_Texture2D_t* cover, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AudienceNetworkAdsIOS_OnImagesLoaded);
    if (!NullCheck(self)->awaitingImages)
        return;
    // Cleared before anything else, so a further pair from the shared downloader is ignored and
    // not taken for this ad.
    self->awaitingImages = false;
    // The engine's comparison treats a null texture and a destroyed one alike, so both count as
    // missing.
    const bool iconAlive = !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(icon));
    const bool coverAlive = !IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(cover));
    if (iconAlive && coverAlive)
    {
        // The texts are read from the native object now, when the ad is complete. The receiver
        // keeps no copy from the did-load answer, which is why the icon and cover addresses are
        // fetched a second time.
        const int32_t handle = self->handle;
        auto* data = qorv::codegen::New<Skarrow_NativeAdData_t>(QORV_CLASS("Skarrow.NativeAdData"));
        Skarrow_NativeAdData_ctor(data, SdkText(_fbnativead_title(handle)), SdkText(_fbnativead_subtitle(handle)),
                                  SdkText(_fbnativead_body(handle)), SdkText(_fbnativead_socialContext(handle)),
                                  SdkText(_fbnativead_callToAction(handle)), SdkText(_fbnativead_iconUrl(handle)),
                                  SdkText(_fbnativead_coverUrl(handle)), icon, cover, false, nullptr);
        // Data first, then the flag, then the raise: a handler of AdLoaded may call GetAdData or
        // IsAdValid at once and must find both in place.
        self->adData = data;
        self->isLoaded = true;
        AudienceRaise(self->adLoaded, self->placementId);
        // Ends the success path, whose textures now belong with the ad data and must not reach the
        // Destroy calls below.
        return;
    }
    const QorvMethod* destroy = QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)");
    // At most one of the two calls runs, because the case with both images alive has already
    // returned.
    if (iconAlive)
        CallMethod<void>(destroy, icon);
    if (coverAlive)
        CallMethod<void>(destroy, cover);
    // The facade's relay clears isLoading on this event, so the game can load again after an image
    // failure just as after an SDK error.
    AudienceRaise(self->adFailed, AudienceText("the ad's images could not be loaded"));
}
