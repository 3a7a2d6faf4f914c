// Skarrow.FacebookPlugin and Skarrow.FacebookError (FacebookPlugin.decl): the social network's
// session, dialogs, graph requests and uploads over the plug-in's entry functions, whose text
// results are owned; the JSON answers are read with Skarrow.Json.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/BridgeText.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Platform/Plugins/SocialNetworkBridge.h"
#include "Runtime/Logging/Check.h"
#include "Skarrow/FacebookDialogCallback.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/FacebookRequestCallback.h"
#include "Skarrow/FacebookSessionStateHandler.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/FacebookPlugin.usages.h"

using qorv::codegen::CallMethod;
using SkarrowBridgeText::Argument;
using SkarrowBridgeText::FromOwned;
using Plugin = Skarrow_FacebookPlugin_t;
using FacebookJsonMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using FacebookJsonOps = qorv::corlib::DictionaryOps<FacebookJsonMap, QorvString*, QorvObject*>;

namespace
{
// The position of a name is the state number used throughout: IsOpenState relies on 3 and 4,
// IsClosedState on 5 and 6. Reordering or inserting names changes both tests and the numbers that
// session handlers receive.
constexpr const char* kStateNames[] = {"CREATED", "CREATED_TOKEN_LOADED", "OPENING",
                                       "OPENED",  "OPENED_TOKEN_UPDATED", "CLOSED_LOGIN_FAILED",
                                       "CLOSED"};
// LoginType returns the position in this list, with 0 also standing for a name that is not listed.
constexpr const char* kLoginTypeNames[] = {"NONE",   "SYSTEM_ACCOUNT", "NATIVE_APP",
                                           "SAFARI", "WEB_VIEW",       "TEST_USER"};
// Turned from number to text when a session is opened or publish permissions are requested; a
// number outside 0 to 3 is sent as NONE.
constexpr const char* kAudienceNames[] = {"NONE", "ONLY_ME", "FRIENDS", "EVERYONE"};
// FacebookError stores the position and ToString turns it back into the name, so both directions
// depend on this one order.
constexpr const char* kCategoryNames[] = {"INVALID",
                                          "AUTHENTICATION_RETRY",
                                          "AUTHENTICATION_REOPEN_SESSION",
                                          "PERMISSION",
                                          "SERVER",
                                          "THROTTLING",
                                          "CANCELED",
                                          "BAD_REQUEST",
                                          "OTHER"};
// The request method's number picks the verb: 0 is GET, 1 is POST and 2 is DELETE. Any other
// number falls back to GET.
constexpr const char* kMethodNames[] = {"GET", "POST", "DELETE"};

// Compares whole names with exact case, so "opened" does not match "OPENED" and yields the
// fallback. The array size is deduced from the argument, which keeps the loop right when a table
// grows.
template <size_t N>
int32_t IndexOfName(const char* const (&names)[N], const std::string& name, int32_t fallback)
{
    for (size_t index = 0; index < N; ++index)
        if (name == names[index])
            return static_cast<int32_t>(index);
    return fallback;
}

template <size_t N> const char* NameOf(const char* const (&names)[N], int32_t value)
{
    // The sign is tested before the conversion to size_t, since a negative number would turn into
    // a huge one. With the four audience names, 3 gives EVERYONE, while 4 and -1 both give NONE.
    return value >= 0 && size_t(value) < N ? names[value] : names[0];
}

// Null becomes an empty string, which matches no entry of the name tables, so a missing name ends
// up at the fallback of IndexOfName.
std::string FacebookUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

// The static field can still refer to a component that is no longer alive. Such a reference is
// answered as null, so callers need to test for null only.
Plugin* LiveInstance(Skarrow_FacebookPlugin_StaticFields* statics)
{
    Plugin* instance = statics->instance;
    return SkarrowTools::Alive(instance) ? instance : nullptr;
}

QorvString* Message(const std::string& text)
{
    // Only a pointer is passed on, so the text ends at its first zero character.
    return qorv::codegen::NewString(text.c_str());
}

// Answers null both for an absent member and for one whose value is JSON null. Where the
// difference matters, HasMember has to be asked as well. A null map is accepted and has no
// members.
QorvObject* Member(FacebookJsonMap* map, const char* key)
{
    QorvObject* value = nullptr;
    if (map != nullptr)
        FacebookJsonOps::TryGetValue(map, qorv::codegen::NewString(key), &value);
    return value;
}

// Looks at the presence of the key alone, so a member holding JSON null counts as present.
bool HasMember(FacebookJsonMap* map, const char* key)
{
    QorvObject* value = nullptr;
    return map != nullptr && FacebookJsonOps::TryGetValue(map, qorv::codegen::NewString(key), &value);
}

// An integer member; false when absent or of another kind (a number too large for 32 bits is
// another kind too).
bool IntMember(FacebookJsonMap* map, const char* key, int32_t& value)
{
    // Integers are expected as boxed 64-bit values, so a fraction or a number written as text is
    // turned down. On false the output is left untouched, which lets callers set a default
    // beforehand.
    QorvObject* member = Member(map, key);
    if (member == nullptr || qorv::codegen::IsInst<QorvObject>(member, qorv_defaults.int64Class) == nullptr)
        return false;
    const int64_t wide = qorv::codegen::Unbox<int64_t>(member, qorv_defaults.int64Class);
    // The range is checked before narrowing: 3000000000 is refused instead of wrapping round to a
    // negative number.
    if (wide < INT32_MIN || wide > INT32_MAX)
        return false;
    value = static_cast<int32_t>(wide);
    return true;
}

// A member of another kind, such as a number, gives null just like an absent one and raises
// nothing.
QorvString* TextMember(FacebookJsonMap* map, const char* key)
{
    return qorv::codegen::IsInst<QorvString>(Member(map, key), qorv_defaults.stringClass);
}

// The error map must not be null, because the constructor raises for it; callers therefore test
// the map first and pass a null error object on when there is none.
Skarrow_FacebookError_t* NewFacebookError(QorvClass* errorClass, FacebookJsonMap* error)
{
    auto* made = qorv::codegen::New<Skarrow_FacebookError_t>(errorClass);
    Skarrow_FacebookError_ctor(made, error, nullptr);
    return made;
}

// Registers the callback with the receiver as its context, runs the plug-in's call with the cookie
// and drops the callback when the plug-in refuses.
template <class Call> void Request(Plugin* self, QorvObject* callback, Call&& call)
{
    // The receiver is checked before anything is registered, so a null one leaves no callback
    // behind.
    qorv::codegen::NullCheck(self);
    // Registration comes first because the plug-in needs the cookie in its call; the answer
    // carries it back and is matched by it. The receiver as context lets Init drop all its open
    // callbacks at once.
    const int32_t cookie = Skarrow_NativeCallbackRegistry_Register(
        reinterpret_cast<System_Delegate_t*>(callback), &self->object, nullptr);
    // After a refusal no answer is expected, so the entry is taken out at once and would otherwise
    // stay in the registry. The callback is not invoked in that case.
    if (!call(cookie))
        Skarrow_NativeCallbackRegistry_Take(cookie, nullptr);
}

// The callback of an answer's cookie when it is of the expected delegate class, else null.
QorvObject* TakeCallback(FacebookJsonMap* answer, QorvClass* expected)
{
    int32_t cookie = 0;
    // A null answer or one without a usable cookie ends here and leaves the registry alone.
    if (!IntMember(answer, "cookie", cookie))
        return nullptr;
    // Taking removes the entry, so a second answer with the same cookie finds nothing. The removal
    // happens before the class is compared, so an answer of the wrong kind uses the callback up
    // too.
    auto* taken = reinterpret_cast<QorvObject*>(Skarrow_NativeCallbackRegistry_Take(cookie, nullptr));
    // The class has to be exactly the expected one, since the callers cast the result to that
    // delegate type without another check.
    return taken != nullptr && taken->klass == expected ? taken : nullptr;
}
} // namespace

// --- FacebookError ----------------------------------------------------------------------------------

extern "C" void Skarrow_FacebookError_ctor(Skarrow_FacebookError_t* self, FacebookJsonMap* error,
                                           const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (error == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("error"));
    // Category 0 is INVALID and stays when the member is absent, is not text or holds an unlisted
    // name. The text "SERVER" gives 4.
    self->category = 0;
    if (QorvString* category = TextMember(error, "category"))
        self->category = IndexOfName(kCategoryNames, FacebookUtf8(category), 0);
    // The three numbers start at -1 because IntMember writes only on success; -1 therefore means
    // that the answer held no usable number.
    self->code = self->subcode = self->httpStatus = -1;
    IntMember(error, "errorcode", self->code);
    IntMember(error, "errorsubcode", self->subcode);
    IntMember(error, "httpstatus", self->httpStatus);
    self->domain = TextMember(error, "domain");
    self->message = TextMember(error, "message");
    // Only a real JSON true sets the flag. The text "true" or the number 1 fails the class test
    // and counts as false, and that test also keeps Unbox from meeting another kind of value.
    QorvObject* notify = Member(error, "fbshouldnotifyuser");
    self->shouldNotifyUser =
        notify != nullptr &&
        qorv::codegen::IsInst<QorvObject>(notify, qorv_defaults.booleanClass) != nullptr &&
        qorv::codegen::Unbox<bool>(notify, qorv_defaults.booleanClass);
    self->userMessage = TextMember(error, "useractionmessage");
    self->userTitle = TextMember(error, "useractiontitle");
    self->description = TextMember(error, "description");
}

// Absent texts are printed as null and empty ones as nothing, so the two can be told apart in a
// log. An error holding only category PERMISSION and code 200 begins
// "FacebookError(category=PERMISSION, code=200, subcode=-1, httpStatus=-1, domain=null".
extern "C" QorvString* Skarrow_FacebookError_ToString(Skarrow_FacebookError_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    auto text = [](QorvString* value)
    { return value == nullptr ? std::string("null") : FacebookUtf8(value); };
    const std::string line =
        std::string("FacebookError(category=") + NameOf(kCategoryNames, self->category) +
        ", code=" + std::to_string(self->code) + ", subcode=" + std::to_string(self->subcode) +
        ", httpStatus=" + std::to_string(self->httpStatus) + ", domain=" + text(self->domain) +
        ", message=" + text(self->message) +
        ", shouldNotifyUser=" + (self->shouldNotifyUser ? "true" : "false") +
        ", userMessage=" + text(self->userMessage) + ", userTitle=" + text(self->userTitle) +
        ", description=" + text(self->description) + ")";
    return qorv::codegen::NewString(line.c_str());
}

// --- facade -----------------------------------------------------------------------------------------

extern "C" void Skarrow_FacebookPlugin_LogError(QorvString* message, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_LogError);
    QorvString* text = Message("FacebookPlugin: " + FacebookUtf8(message));
    // The second argument is a null context, as these messages belong to no particular engine
    // object.
    CallMethod<void>(QORV_METHOD("Skarrow.GameLog::Error"), &text->object, nullptr);
}

// The handlers are kept in a static field and not on the receiver, so subscriptions outlast the
// receiver that Init destroys and replaces. The same holds for the focus event.
extern "C" void Skarrow_FacebookPlugin_add_SessionStateChanged(Skarrow_FacebookSessionStateHandler_t* value,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_add_SessionStateChanged);
    SkarrowEvents::Add(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->sessionStateChanged, value);
}

extern "C" void
Skarrow_FacebookPlugin_remove_SessionStateChanged(Skarrow_FacebookSessionStateHandler_t* value,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_remove_SessionStateChanged);
    SkarrowEvents::Remove(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->sessionStateChanged, value);
}

extern "C" void Skarrow_FacebookPlugin_add_ApplicationFocusChanged(System_Action_1_Boolean_t* value,
                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_add_ApplicationFocusChanged);
    SkarrowEvents::Add(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->applicationFocusChanged, value);
}

extern "C" void Skarrow_FacebookPlugin_remove_ApplicationFocusChanged(System_Action_1_Boolean_t* value,
                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_remove_ApplicationFocusChanged);
    SkarrowEvents::Remove(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->applicationFocusChanged, value);
}

extern "C" QorvString* Skarrow_FacebookPlugin_get_Label(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_get_Label);
    return Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->label;
}

extern "C" void Skarrow_FacebookPlugin_set_Label(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_set_Label);
    Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->label = value;
}

// Null both before a successful Init and once the receiver is no longer alive, so callers should
// ask again instead of keeping the result.
extern "C" Plugin* Skarrow_FacebookPlugin_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_get_Instance);
    return LiveInstance(Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin")));
}

extern "C" bool Skarrow_FacebookPlugin_IsAvailable(const QorvMethod*)
{
    return true;
}

extern "C" bool Skarrow_FacebookPlugin_IsSupported(const QorvMethod*)
{
    return FacebookVexelPluginIsSupported() != 0;
}

extern "C" void Skarrow_FacebookPlugin_SetLogLevel(int32_t level, const QorvMethod*)
{
    FacebookVexelPluginSetLogLevel(level);
}

// States 3 and 4 are OPENED and OPENED_TOKEN_UPDATED in kStateNames. States 0 to 2 are neither
// open nor closed.
extern "C" bool Skarrow_FacebookPlugin_IsOpenState(int32_t state, const QorvMethod*)
{
    return state == 3 || state == 4;
}

// States 5 and 6 are CLOSED_LOGIN_FAILED and CLOSED. Init uses this to decide whether an existing
// receiver may be replaced.
extern "C" bool Skarrow_FacebookPlugin_IsClosedState(int32_t state, const QorvMethod*)
{
    return state == 5 || state == 6;
}

// Makes the hidden receiver component and starts a session on it. A receiver left from a closed
// session is cleared away first. Null comes back when a live receiver with a session that is not
// closed is in the way, or when the component could not be made.
extern "C" Plugin* Skarrow_FacebookPlugin_Init(QorvString* permissions, int32_t audience,
                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_Init);
    const QorvMethod* destroy = QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)");
    if (Plugin* old = LiveInstance(Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))))
    {
        // The state comes from the plug-in and not from the old object, so it tells how the
        // session stands now.
        if (Skarrow_FacebookPlugin_IsClosedState(Skarrow_FacebookPlugin_get_State(old, nullptr), nullptr))
        {
            // Requests still open on the old receiver are dropped before it goes, so a late answer
            // can no longer reach their callbacks. They are not told that they were dropped.
            Skarrow_NativeCallbackRegistry_RemoveAllForContext(&old->object, nullptr);
            // The whole game object is destroyed, since CreateHiddenComponent made it for this
            // component alone.
            CallMethod<void>(destroy,
                             CallMethod<VexelEngine_GameObject_t*>(
                                 QORV_METHOD("VexelEngine.Component::get_gameObject"), &old->object));
            // Cleared by hand, so that the test below finds no receiver regardless of when the
            // destroyed one stops counting as alive.
            Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->instance = nullptr;
        }
    }
    // Reached with a live receiver only if its session is not closed, for example in OPENING or
    // OPENED; that session keeps its receiver and its cookie.
    if (LiveInstance(Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))) != nullptr)
        return nullptr;
    QorvClass* componentClass = QORV_CLASS("Skarrow.FacebookPlugin");
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    // Named after the component type: the plug-in's answers find the receiver by this name.
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(
        type, QORV_STRING("FacebookPlugin"), true, nullptr);
    auto* made = qorv::codegen::IsInst<Plugin>(added, componentClass);
    if (made == nullptr)
    {
        Skarrow_FacebookPlugin_LogError(Message("the receiver could not be made"), nullptr);
        return nullptr;
    }
    // The cookie has to be set before StartSession hands it to the plug-in.
    // OnFacebookSessionStateChanged later compares each answer with it to recognise its own
    // session.
    made->cookie = Skarrow_NativeCallbackRegistry_NextCookie(nullptr);
    // Instance before the session starts: the receiver's Start finds itself current.
    Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->instance = made;
    // The audience travels as its name, so a number outside the table reaches the plug-in as NONE.
    const bool started = Skarrow_FacebookPlugin_StartSession(
        made, permissions, qorv::codegen::NewString(NameOf(kAudienceNames, audience)), nullptr);
    if (!started)
        CallMethod<void>(destroy, CallMethod<VexelEngine_GameObject_t*>(
                                      QORV_METHOD("VexelEngine.Component::get_gameObject"), &made->object));
    return made;
}

// Needs a live receiver as well as an open state, so the answer is false without a receiver even
// if the plug-in itself reports an open session.
extern "C" bool Skarrow_FacebookPlugin_IsSessionOpen(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_IsSessionOpen);
    Plugin* instance = LiveInstance(Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin")));
    return instance != nullptr &&
           Skarrow_FacebookPlugin_IsOpenState(Skarrow_FacebookPlugin_get_State(instance, nullptr), nullptr);
}

extern "C" void Skarrow_FacebookPlugin_OpenForRead(const QorvMethod*)
{
    FacebookVexelPluginOpenForRead();
}

extern "C" void Skarrow_FacebookPlugin_Close(bool clearToken, const QorvMethod*)
{
    FacebookVexelPluginClose(clearToken ? 1 : 0);
}

extern "C" QorvString* Skarrow_FacebookPlugin_AccessToken(const QorvMethod*)
{
    // FromOwned takes over the buffer that the plug-in returns, so it must not be freed here
    // again.
    return FromOwned(FacebookVexelPluginGetAccessToken());
}

// Converts Unix seconds into a DateTime. The result has no value when the plug-in reports no date
// or one that DateTime cannot hold.
extern "C" System_Nullable_1_System_DateTime_t Skarrow_FacebookPlugin_ExpirationDate(const QorvMethod*)
{
    // Ticks of 1970-01-01 00:00:00 UTC.
    constexpr int64_t kEpochTicks = 621355968000000000;
    // One tick is 100 nanoseconds.
    constexpr int64_t kTicksPerSecond = 10000000;
    // The large number is the last tick of the year 9999; the division rounds down to 253402300799
    // seconds, the last whole second that still fits.
    constexpr int64_t kMaxSeconds = (3155378975999999999 - kEpochTicks) / kTicksPerSecond;
    System_Nullable_1_System_DateTime_t date{};
    const int64_t seconds = FacebookVexelPluginGetExpirationDate();
    // -1 stands for no date, so it returns without a log entry, unlike a date outside the range.
    if (seconds == -1)
        return date;
    // The lower bound is -62135596800 seconds, the start of year 1. The check has to precede the
    // multiplication below, which could overflow 64 bits for extreme input.
    if (seconds < -kEpochTicks / kTicksPerSecond || seconds > kMaxSeconds)
    {
        Skarrow_FacebookPlugin_LogError(Message("the token's expiration date lies outside the calendar"),
                                        nullptr);
        return date;
    }
    // One day, 86400 seconds, adds 864000000000 ticks and gives 1970-01-02 00:00:00.
    date.value.ticks = kEpochTicks + seconds * kTicksPerSecond;
    // Kind 1 marks the time as UTC, which matches the epoch used above.
    date.value.kind = 1;
    date.hasValue = true;
    return date;
}

extern "C" QorvString* Skarrow_FacebookPlugin_Permissions(const QorvMethod*)
{
    return FromOwned(FacebookVexelPluginGetPermissions());
}

extern "C" int32_t Skarrow_FacebookPlugin_LoginType(const QorvMethod*)
{
    // The buffer becomes a managed string first and is then matched by name: "SAFARI" gives 3, and
    // an unlisted or missing name gives 0, the same as NONE.
    return IndexOfName(kLoginTypeNames, FacebookUtf8(FromOwned(FacebookVexelPluginGetLoginType())), 0);
}

extern "C" void Skarrow_FacebookPlugin_RequestReadPermissions(QorvString* permissions, const QorvMethod*)
{
    // The converted text is held by a named local, so the pointer from Get stays usable for the
    // whole plug-in call.
    const Argument text(permissions);
    FacebookVexelPluginRequestReadPermissions(text.Get());
}

// The result says whether the plug-in accepted the request, not whether the permissions were
// granted.
extern "C" bool Skarrow_FacebookPlugin_RequestPublishPermissions(QorvString* permissions, int32_t audience,
                                                                 const QorvMethod*)
{
    const Argument text(permissions);
    return FacebookVexelPluginRequestPublishPermissions(text.Get(), NameOf(kAudienceNames, audience)) != 0;
}

extern "C" bool Skarrow_FacebookPlugin_CanShowNativeShareDialog(const QorvMethod*)
{
    return FacebookVexelPluginCanShowNativeShareDialog() != 0;
}

// The caller brings its own cookie. Nothing is registered here and nothing is dropped on a
// refusal, unlike in the methods that go through Request.
extern "C" bool Skarrow_FacebookPlugin_ShowNativeDialog(QorvString* text, int32_t cookie, const QorvMethod*)
{
    const Argument argument(text);
    return FacebookVexelPluginShowNativeDialog(argument.Get(), cookie) != 0;
}

extern "C" void Skarrow_FacebookPlugin_ReportNativeShareUnavailable(const QorvMethod*)
{
    FacebookVexelPluginLogShareUnsupported();
}

extern "C" QorvString* Skarrow_FacebookPlugin_EmptyText(const QorvMethod*)
{
    return qorv::codegen::NewString("");
}

// Entry for callers that already hold the state's name and the error map, whereas
// OnFacebookSessionStateChanged starts from JSON text. Both end in RaiseStateChanged.
extern "C" void Skarrow_FacebookPlugin_RaiseSessionStateChanged(QorvString* state, FacebookJsonMap* error,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_RaiseSessionStateChanged);
    // Without a listener the name lookup and the error object are skipped.
    if (SkarrowEvents::Read(
            Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->sessionStateChanged) ==
        nullptr)
        return;
    Skarrow_FacebookPlugin_RaiseStateChanged(
        IndexOfName(kStateNames, FacebookUtf8(state), 0),
        error != nullptr ? NewFacebookError(QORV_CLASS("Skarrow.FacebookError"), error) : nullptr, nullptr);
}

// Finishes a graph request or upload from maps that are already read. The cookie is used up even
// if its callback is of another class, in which case nothing is invoked. The callback's flag is
// always false on this path.
extern "C" void Skarrow_FacebookPlugin_CompleteRequest(FacebookJsonMap* result, FacebookJsonMap* error,
                                                       int32_t cookie, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_CompleteRequest);
    auto* taken = reinterpret_cast<QorvObject*>(Skarrow_NativeCallbackRegistry_Take(cookie, nullptr));
    if (taken == nullptr || taken->klass != QORV_CLASS("Skarrow.FacebookRequestCallback"))
        return;
    Skarrow_FacebookRequestCallback_Invoke(
        reinterpret_cast<Skarrow_FacebookRequestCallback_t*>(taken), result,
        error != nullptr ? NewFacebookError(QORV_CLASS("Skarrow.FacebookError"), error) : nullptr, false,
        nullptr);
}

// Turns the plug-in's text into a map, or into null when there is no text, when it is malformed or
// when its top level is not an object. The helpers that read members accept the null, so callers
// can pass it straight on.
extern "C" FacebookJsonMap* Skarrow_FacebookPlugin_ReadAnswer(QorvString* json, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_ReadAnswer);
    if (json == nullptr)
        return nullptr;
    QorvObject* parsed = nullptr;
    try
    {
        parsed = CallMethod<QorvObject*>(QORV_METHOD("Skarrow.Json::Deserialize"), json);
    }
    catch (const QorvExceptionWrapper&)
    {
        // The reader refuses a malformed answer with a format error; the plug-in's answer comes
        // from outside the game, so it counts as no answer.
        SK_REFUSE(nullptr, "FacebookPlugin: an answer is not JSON");
    }
    // Valid JSON such as "[1]" or "5" parses without an error but is no dictionary, so it ends as
    // null here.
    return qorv::codegen::IsInst<FacebookJsonMap>(
        parsed, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
}

// An absent member and one that is not a JSON object both give null.
extern "C" FacebookJsonMap* Skarrow_FacebookPlugin_ObjectMember(FacebookJsonMap* map, QorvString* key,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_ObjectMember);
    QorvObject* value = nullptr;
    if (map == nullptr || !FacebookJsonOps::TryGetValue(map, key, &value))
        return nullptr;
    return qorv::codegen::IsInst<FacebookJsonMap>(
        value, QORV_CLASS("System.Collections.Generic.Dictionary<System.String,System.Object>"));
}

// Null means that the answer carries no error object. An "error" member that is plain text counts
// as none as well.
extern "C" Skarrow_FacebookError_t* Skarrow_FacebookPlugin_AnswerError(FacebookJsonMap* answer,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_AnswerError);
    FacebookJsonMap* error = Skarrow_FacebookPlugin_ObjectMember(answer, QORV_STRING("error"), nullptr);
    return error != nullptr ? NewFacebookError(QORV_CLASS("Skarrow.FacebookError"), error) : nullptr;
}

extern "C" void Skarrow_FacebookPlugin_RaiseStateChanged(int32_t state, Skarrow_FacebookError_t* error,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_RaiseStateChanged);
    // The handlers are read once into a local, and the test and the call use that same value, so
    // an unsubscription in between cannot turn the call into one on null.
    Skarrow_FacebookSessionStateHandler_t* handlers = SkarrowEvents::Read(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->sessionStateChanged);
    if (handlers != nullptr)
        Skarrow_FacebookSessionStateHandler_Invoke(handlers, state, error, nullptr);
}

// --- receiver ---------------------------------------------------------------------------------------

extern "C" int32_t Skarrow_FacebookPlugin_get_State(Plugin*, const QorvMethod*)
{
    char* state = FacebookVexelPluginGetSessionState();
    if (state == nullptr)
        return 0;
    const int32_t value = IndexOfName(kStateNames, state, 0);
    // The buffer is owned by this method, because the text is matched directly and does not pass
    // through FromOwned. It may be freed only after the lookup has read it.
    std::free(state);
    return value;
}

extern "C" bool Skarrow_FacebookPlugin_StartSession(Plugin* self, QorvString* permissions,
                                                    QorvString* audience, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_StartSession);
    qorv::codegen::NullCheck(self);
    // The name is read from the object itself, so the plug-in gets the one its answers have to be
    // addressed to.
    QorvString* name = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), &self->object);
    // All three texts stay alive until the return, so the pointers handed to the plug-in are
    // usable throughout the call.
    const Argument permissionText(permissions), audienceText(audience), nameText(name);
    return FacebookVexelPluginInit(permissionText.Get(), audienceText.Get(), nameText.Get(), self->cookie) !=
           0;
}

extern "C" void Skarrow_FacebookPlugin_CloseSession(Plugin*, bool clearToken, const QorvMethod*)
{
    FacebookVexelPluginClose(clearToken ? 1 : 0);
}

extern "C" void Skarrow_FacebookPlugin_AttachCallback(Plugin*, System_Delegate_t*, const QorvMethod*) {}

// The answer comes back as JSON to OnFacebookSessionDialogComplete, which finds the callback by
// its cookie. If the plug-in refuses, the callback is dropped without being invoked.
extern "C" void Skarrow_FacebookPlugin_ShowDialog(Plugin* self, QorvString* dialog,
                                                  FacebookJsonMap* parameters,
                                                  Skarrow_FacebookDialogCallback_t* callback,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_ShowDialog);
    // The parameters are serialized before Request registers the callback, so an exception from
    // the serializer leaves nothing in the registry.
    const Argument name(dialog), json(CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                              reinterpret_cast<QorvObject*>(parameters)));
    // The lambda may capture by reference because Request runs it before it returns.
    Request(self, reinterpret_cast<QorvObject*>(callback),
            [&](int32_t cookie)
            { return FacebookVexelPluginShowDialog(name.Get(), json.Get(), cookie) != 0; });
}

extern "C" void Skarrow_FacebookPlugin_GraphRequest(Plugin* self, QorvString* graphPath,
                                                    FacebookJsonMap* parameters, int32_t requestMethod,
                                                    Skarrow_FacebookRequestCallback_t* callback,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_GraphRequest);
    const Argument path(graphPath), json(CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                                 reinterpret_cast<QorvObject*>(parameters)));
    // The verb points into a constant table and needs no Argument to keep it alive.
    const char* verb = NameOf(kMethodNames, requestMethod);
    Request(self, reinterpret_cast<QorvObject*>(callback),
            [&](int32_t cookie)
            { return FacebookVexelPluginGraphRequest(path.Get(), json.Get(), verb, cookie) != 0; });
}

extern "C" void Skarrow_FacebookPlugin_UploadPhoto(Plugin* self, VexelEngine_Texture2D_t* texture,
                                                   QorvString* graphPath, QorvString* caption,
                                                   Skarrow_FacebookRequestCallback_t* callback,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_UploadPhoto);
    // Checked before the encoding call; the receiver is checked later, inside Request.
    qorv::codegen::NullCheck(texture);
    // The array stays referenced from this frame for the call: the collector does not move it.
    QorvArray* png = CallMethod<QorvArray*>(QORV_METHOD("VexelEngine.Texture2D::EncodeToPNG"), texture);
    // A failed or empty encoding is passed on as length 0 with a null pointer, and the plug-in
    // decides whether to accept it. The first element is addressed only when there is one, since
    // index 0 does not exist in an empty array.
    const int32_t length = png != nullptr ? qorv::codegen::ArrayLength(png) : 0;
    const void* bytes = length > 0 ? &qorv::codegen::ArrayElement<uint8_t>(png, 0) : nullptr;
    // A null graph path is replaced by empty text here, while UploadPhotoFile hands its path to
    // Argument unchanged.
    const Argument path(graphPath != nullptr ? graphPath : qorv::codegen::NewString("")), text(caption);
    Request(self, reinterpret_cast<QorvObject*>(callback),
            [&](int32_t cookie)
            {
                return FacebookVexelPluginUploadPhotoRequestWithData(bytes, length, path.Get(), text.Get(),
                                                                     cookie) != 0;
            });
}

// Sends only the path of the image, so unlike UploadPhoto it neither loads nor encodes a picture
// here. The answer takes the same way as that of a graph request.
extern "C" void Skarrow_FacebookPlugin_UploadPhotoFile(Plugin* self, QorvString* imagePath,
                                                       QorvString* graphPath, QorvString* caption,
                                                       Skarrow_FacebookRequestCallback_t* callback,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_UploadPhotoFile);
    const Argument file(imagePath), path(graphPath), text(caption);
    Request(self, reinterpret_cast<QorvObject*>(callback),
            [&](int32_t cookie) {
                return FacebookVexelPluginUploadPhotoRequestWithFile(file.Get(), path.Get(), text.Get(),
                                                                     cookie) != 0;
            });
}

// Takes a dialog callback, so its answer has to arrive at OnFacebookSessionDialogComplete; the
// request handler would find the wrong class and not invoke it.
extern "C" void Skarrow_FacebookPlugin_ShowNativeShareDialog(Plugin* self, FacebookJsonMap* parameters,
                                                             Skarrow_FacebookDialogCallback_t* callback,
                                                             const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_ShowNativeShareDialog);
    const Argument json(CallMethod<QorvString*>(QORV_METHOD("Skarrow.Json::Serialize"),
                                                reinterpret_cast<QorvObject*>(parameters)));
    Request(self, reinterpret_cast<QorvObject*>(callback),
            [&](int32_t cookie)
            { return FacebookVexelPluginShowNativeShareDialog(json.Get(), cookie) != 0; });
}

// Keeps a single receiver: a component that is not the one stored by Init destroys its own game
// object. This is why Init stores the new instance before it starts the session.
extern "C" void Skarrow_FacebookPlugin_Start(Plugin* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_Start);
    if (Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->instance == self)
        return;
    CallMethod<void>(QORV_METHOD("VexelEngine.Object::Destroy(VexelEngine.Object)"),
                     CallMethod<VexelEngine_GameObject_t*>(
                         QORV_METHOD("VexelEngine.Component::get_gameObject"), &self->object));
}

extern "C" void Skarrow_FacebookPlugin_OnApplicationFocus(Plugin*, bool focus, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_OnApplicationFocus);
    System_Action_1_Boolean_t* handlers = SkarrowEvents::Read(
        Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->applicationFocusChanged);
    if (handlers != nullptr)
        System_Action_1_Invoke_Boolean(handlers, focus, nullptr);
}

// Passes a session answer to the listeners. With cookie 7 on the receiver, an answer with cookie 7
// and state "OPENED" raises state 3.
extern "C" void Skarrow_FacebookPlugin_OnFacebookSessionStateChanged(Plugin* self, QorvString* json,
                                                                     const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_OnFacebookSessionStateChanged);
    qorv::codegen::NullCheck(self);
    // Nobody listening means that the JSON need not be parsed at all.
    if (SkarrowEvents::Read(
            Skarrow_FacebookPlugin_Statics(QORV_CLASS("Skarrow.FacebookPlugin"))->sessionStateChanged) ==
        nullptr)
        return;
    FacebookJsonMap* answer = Skarrow_FacebookPlugin_ReadAnswer(json, nullptr);
    // These defaults are what listeners get when the answer is unreadable or carries another
    // cookie: the event is still raised, with state 0 and no error.
    int32_t cookie = 0;
    int32_t state = 0;
    Skarrow_FacebookError_t* error = nullptr;
    if (answer != nullptr && IntMember(answer, "cookie", cookie) && cookie == self->cookie)
    {
        state = IndexOfName(kStateNames, FacebookUtf8(TextMember(answer, "state")), 0);
        error = Skarrow_FacebookPlugin_AnswerError(answer, nullptr);
    }
    Skarrow_FacebookPlugin_RaiseStateChanged(state, error, nullptr);
}

// An answer whose callback is missing or of another class ends without any call, so an unknown
// cookie does no more than that.
extern "C" void Skarrow_FacebookPlugin_OnFacebookSessionDialogComplete(Plugin*, QorvString* json,
                                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_OnFacebookSessionDialogComplete);
    FacebookJsonMap* answer = Skarrow_FacebookPlugin_ReadAnswer(json, nullptr);
    QorvObject* callback = TakeCallback(answer, QORV_CLASS("Skarrow.FacebookDialogCallback"));
    if (callback == nullptr)
        return;
    Skarrow_FacebookError_t* error = Skarrow_FacebookPlugin_AnswerError(answer, nullptr);
    // Result and error are looked up separately, and each is null when its member is absent, so a
    // callback has to be ready for both being null.
    Skarrow_FacebookDialogCallback_Invoke(
        reinterpret_cast<Skarrow_FacebookDialogCallback_t*>(callback),
        Skarrow_FacebookPlugin_ObjectMember(answer, QORV_STRING("result"), nullptr), error, nullptr);
}

// Works like the dialog handler, but for request callbacks, which also receive a flag from the
// answer.
extern "C" void Skarrow_FacebookPlugin_OnFacebookSessionRequestComplete(Plugin*, QorvString* json,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FacebookPlugin_OnFacebookSessionRequestComplete);
    FacebookJsonMap* answer = Skarrow_FacebookPlugin_ReadAnswer(json, nullptr);
    QorvObject* callback = TakeCallback(answer, QORV_CLASS("Skarrow.FacebookRequestCallback"));
    if (callback == nullptr)
        return;
    bool flag = false;
    // Presence is asked separately because Member gives null for JSON null too. An absent flag is
    // allowed and stays false, whereas a present one that is null or not a boolean raises
    // InvalidCastException.
    if (HasMember(answer, "flag"))
    {
        QorvObject* value = Member(answer, "flag");
        if (value == nullptr ||
            qorv::codegen::IsInst<QorvObject>(value, qorv_defaults.booleanClass) == nullptr)
            qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(
                qorv_defaults.corlib, "System", "InvalidCastException",
                "The answer's flag is not a boolean."));
        flag = qorv::codegen::Unbox<bool>(value, qorv_defaults.booleanClass);
    }
    Skarrow_FacebookError_t* error = Skarrow_FacebookPlugin_AnswerError(answer, nullptr);
    Skarrow_FacebookRequestCallback_Invoke(
        reinterpret_cast<Skarrow_FacebookRequestCallback_t*>(callback),
        Skarrow_FacebookPlugin_ObjectMember(answer, QORV_STRING("result"), nullptr), error, flag, nullptr);
}
