// Skarrow.WordHunt and Skarrow.WordHuntDownload (WordHunt.decl), with the word service's settings
// and answer rules (WordHuntConfig.h).
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Managed/Skarrow/Features/WordHuntConfig.h"
#include "Managed/Skarrow/Http/HttpBodies.h"
#include "Managed/Skarrow/Social/SocialBackendConfig.h"
#include "Managed/Skarrow/Social/SocialBackendRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/Clock.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/WordHunt.h"
#include "Skarrow/WordHuntDownload.h"
#include "Skarrow/WordHuntReward.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/WWW.h"
#include "VexelEngine/WWWForm.h"
#include "mscorlib/Action.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/Int32.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/WordHunt.usages.h"

#ifndef SKARROW_WORD_HUNT_SERVER
// The build's own definition wins; this one only fills in when the compiler was given none, so the
// initialisers in Settings compile either way.
#define SKARROW_WORD_HUNT_SERVER ""
#endif
#ifndef SKARROW_WORD_HUNT_SECRET
#define SKARROW_WORD_HUNT_SECRET ""
#endif

namespace wordhunt
{
namespace
{
// The initialisers carry the build's values, so any freshly constructed Settings is back at them;
// ResetForTests relies on this by assigning a new one over the shared object.
struct Settings
{
    std::string address = SKARROW_WORD_HUNT_SERVER;
    std::string secret = SKARROW_WORD_HUNT_SECRET;
};

// One shared object, built on the first call. The getters below read it and the test functions
// write it, so there is no second copy to keep in step.
Settings& Current()
{
    static Settings settings;
    return settings;
}
} // namespace

// The reference points into the shared settings, so a caller that holds on to it sees the text
// change after SetForTests or ResetForTests. Copy it if the old value is needed.
const std::string& ServiceAddress()
{
    return Current().address;
}

const std::string& Secret()
{
    return Current().secret;
}

void SetForTests(const std::string& address, const std::string& secret)
{
    Current().address = address;
    Current().secret = secret;
}

void ResetForTests()
{
    Current() = Settings{};
}

// Works on UTF-16 units and rejects at the first one outside A to Z: "HUNT" passes, while "Hunt",
// "HUNT1" and an accented capital fail. The length is tested first, so an empty word never reaches
// the loop and passes by default.
bool IsAcceptedWord(std::u16string_view word)
{
    if (word.empty() || word.size() > kMaxWordLength)
        return false;
    for (char16_t c : word)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

std::string Digest(const std::vector<std::u16string>& fields, std::u16string_view code, std::string_view secret)
{
    // The loop below reads up to index 9, so this test is what keeps every field access in range.
    if (fields.size() < kMinFields)
        return std::string();
    std::u16string before = fields[0] + fields[1] + fields[2];
    before += code;
    std::u16string after;
    // Field 3 is left out of both halves because it carries the signature that this digest is
    // compared with. The order of the parts is the contract with the word service: any change here
    // makes correctly signed answers fail.
    for (size_t i = 4; i <= 9; ++i)
        after += fields[i];
    std::string bytes = enummaps::ToUtf8(before);
    bytes.append(secret);
    bytes += enummaps::ToUtf8(after);
    uint8_t digest[kSHA1DigestSize] = {};
    ComputeSHA1(bytes.data(), bytes.size(), digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t byte : digest)
    {
        // High half first, then the low half: the byte 0x3F gives "3" and then "f", so 20 digest
        // bytes become 40 characters.
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool Verify(const std::vector<std::u16string>& fields, std::u16string_view code, std::string_view secret)
{
    // Without a secret anyone could sign: a build without one accepts no answer.
    if (fields.size() < kMinFields || secret.empty())
        return false;
    const std::string expected = Digest(fields, code, secret);
    // The digest holds only ASCII hex digits, so widening it byte by byte gives the same text in
    // UTF-16, the form in which field 3 arrives.
    const std::u16string expectedText(expected.begin(), expected.end());
    // Both checks run whatever the first answers, so the time taken tells nothing of the word.
    const bool signedRight = socialrules::SameSignature(expectedText, fields[3]);
    const bool wordAccepted = IsAcceptedWord(fields[1]);
    return signedRight & wordAccepted;
}
} // namespace wordhunt

using qorv::codegen::NullCheck;
using SkarrowHttpBodies::NewText;
using SkarrowHttpBodies::View;
using Hunt = Skarrow_WordHunt_t;
using Download = Skarrow_WordHuntDownload_t;

namespace
{
// Asks the engine's comparison instead of testing the bare pointer, so a reference that is not
// null can still count as gone. Use it before touching a stored hunt or owner.
bool HuntAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

Skarrow_WordHunt_StaticFields* HuntStatics(QorvClass* klass)
{
    return Skarrow_WordHunt_Statics(klass);
}

void HuntLog(const std::string& text)
{
    Skarrow_GameLog_Log(reinterpret_cast<QorvObject*>(NewText(text)), nullptr, nullptr);
}

// Keeps empty fields: "A;;B" gives three and "A;" gives two, the last one empty. Empty text gives
// one empty field, not none, so callers must test the count, as Verify does.
std::vector<std::u16string> SplitFields(std::u16string_view text)
{
    std::vector<std::u16string> fields;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find(u';', start);
        fields.emplace_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos)
            break;
        // After a trailing separator start equals the text's length; substr allows that and yields
        // the final empty field.
        start = end + 1;
    }
    return fields;
}

// A null array becomes an empty list and a null element an empty text, so VerifyResponse answers
// false for them instead of raising.
std::vector<std::u16string> FieldsOf(QorvArray* fields)
{
    std::vector<std::u16string> out;
    const int32_t count = fields == nullptr ? 0 : qorv::codegen::ArrayLength(fields);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvString* field = qorv::codegen::ArrayElement<QorvString*>(fields, i);
        out.emplace_back(field == nullptr ? std::u16string() : std::u16string(View(field)));
    }
    return out;
}

// Raises the runtime's exception for text that is not a number, so callers parse before they store
// what depends on the value.
int32_t ParseDecimal(QorvString* text)
{
    return System_Int32_Parse_String(text, nullptr);
}

// Built on first use and kept on the hunt, so that Start and OnDestroy hand the screen controller
// the same delegate object.
System_Action_1_String_t* ShownHandler(Hunt* self, QorvClass* actionClass, const QorvMethod* handlerMethod)
{
    if (self->shownHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_1_String_t>(actionClass);
        System_Action_1_ctor_String(handler, reinterpret_cast<QorvObject*>(self),
                                    reinterpret_cast<intptr_t>(handlerMethod), nullptr);
        self->shownHandler = handler;
    }
    return self->shownHandler;
}

// Every path to a new word comes through here. It starts a coroutine, which need not send
// anything: SendRequest applies the interval and address checks, so calling this often is cheap
// and does not multiply requests.
void StartDownload(Hunt* self)
{
    QorvObject* routine = Skarrow_WordHunt_DownloadWord(NullCheck(self), nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), routine, nullptr);
}
} // namespace

extern "C" void Skarrow_WordHunt_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_cctor);
    static constexpr Skarrow_WordHuntReward_t kRewards[] = {
        {1, 0, 0}, {1, 0, 0}, {0, 1050, 0}, {0, 1500, 0}, {1, 0, 1}};
    QorvArray* table = qorv::codegen::NewArray(QORV_CLASS("Skarrow.WordHuntReward"), int32_t(std::size(kRewards)));
    for (size_t i = 0; i < std::size(kRewards); ++i)
        qorv::codegen::ArrayElement<Skarrow_WordHuntReward_t>(table, int32_t(i)) = kRewards[i];
    // The table is published only once it is filled, so GetReward cannot read a half-written one.
    HuntStatics(QORV_CLASS("Skarrow.WordHunt"))->Rewards = table;
}

extern "C" void Skarrow_WordHunt_ctor(Hunt* self, const QorvMethod*)
{
    // The earliest possible date makes the first request pass the interval check in SendRequest,
    // whatever the clock says.
    NullCheck(self)->lastRequestTime = System_DateTime_get_MinValue(nullptr);
}

extern "C" Hunt* Skarrow_WordHunt_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.WordHunt");
    // A reference to the static field itself, so the assignment further down updates the cache.
    Hunt*& stored = Skarrow_WordHunt_Statics(klass)->instance;
    if (HuntAlive(stored))
        return stored;
    auto* type = reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
    QorvObject* found = reinterpret_cast<QorvObject*>(VexelEngine_Object_FindObjectOfType_System_Type(type, nullptr));
    // The search result is kept only if it is alive and really a hunt. Otherwise null is stored,
    // and the next call searches again.
    stored = HuntAlive(found) ? qorv::codegen::IsInst<Hunt>(found, klass) : nullptr;
    return stored;
}

extern "C" void Skarrow_WordHunt_ForgetInstance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_ForgetInstance);
    HuntStatics(QORV_CLASS("Skarrow.WordHunt"))->instance = nullptr;
}

extern "C" void Skarrow_WordHunt_Start(Hunt* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_Start);
    StartDownload(NullCheck(self));
    Skarrow_ScreenController_add_ScreenShown(
        ShownHandler(self, QORV_CLASS("System.Action<System.String>"), QORV_METHOD("Skarrow.WordHunt::OnScreenShown")),
        nullptr);
}

extern "C" void Skarrow_WordHunt_RequestWord(Hunt* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_RequestWord);
    StartDownload(NullCheck(self));
}

// Only these two screens trigger the check; the names must match exactly, including case.
extern "C" void Skarrow_WordHunt_OnScreenShown(Hunt* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_OnScreenShown);
    const std::u16string_view shown = qorv::codegen::StringView(name);
    if (shown == u"MainMenu" || shown == u"WordHuntPopup")
        Skarrow_WordHunt_CheckExpiry(NullCheck(self), nullptr);
}

// Ticks are 100 nanoseconds, so 10,000,000 make a second. With 9,999,999 ticks left the division
// gives 0 and a download starts; with 10,000,000 it gives 1 and nothing happens. A negative span
// also starts one.
extern "C" void Skarrow_WordHunt_CheckExpiry(Hunt* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_CheckExpiry);
    const System_TimeSpan_t left =
        Skarrow_PlayerProfile_GetDailyWordTimeLeft(Skarrow_PlayerProfile_get_Instance(nullptr), nullptr);
    // Whole seconds: a span below one second counts as none left.
    if (left._ticks / 10000000 <= 0)
        StartDownload(NullCheck(self));
}

// Only sets the flag that OnDestroy reads, so during shutdown the hunt leaves the screen
// controller alone.
extern "C" void Skarrow_WordHunt_OnApplicationQuit(Hunt* self, const QorvMethod*)
{
    NullCheck(self)->isQuitting = true;
}

extern "C" void Skarrow_WordHunt_OnDestroy(Hunt* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_OnDestroy);
    if (!NullCheck(self)->isQuitting)
        Skarrow_ScreenController_remove_ScreenShown(
            ShownHandler(self, QORV_CLASS("System.Action<System.String>"), QORV_METHOD("Skarrow.WordHunt::OnScreenShown")),
            nullptr);
}

// An index past the end gets the last reward: with five entries, index 7 becomes 4.
extern "C" Skarrow_WordHuntReward_t Skarrow_WordHunt_GetReward(int32_t index, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_GetReward);
    QorvArray* table = HuntStatics(QORV_CLASS("Skarrow.WordHunt"))->Rewards;
    const int32_t count = qorv::codegen::ArrayLength(NullCheck(table));
    if (index >= count)
        index = count - 1;
    // A negative index raises the runtime's index error, as the table is not otherwise guarded.
    return qorv::codegen::ArrayElement<Skarrow_WordHuntReward_t>(table, index);
}

extern "C" QorvString* Skarrow_WordHunt_RandomLetters(int32_t count, const QorvMethod*)
{
    std::mt19937 generator(std::random_device{}());
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::u16string letters;
    for (int32_t i = 0; i < count; ++i)
    {
        // The draw is scaled to 0 up to 26 and cut to a whole number: 0.5 gives 13, the letter N.
        // The cap at 25 keeps a draw that rounds up to 1.0 from producing the character after Z.
        int32_t offset = int32_t(26 * unit(generator));
        letters += char16_t(u'A' + (offset > 25 ? 25 : offset));
    }
    return NewText(letters);
}

extern "C" int32_t Skarrow_WordHunt_RandomNumber(const QorvMethod*)
{
    std::mt19937 generator(std::random_device{}());
    // Both bounds are included, so 998 can come up and 999 cannot.
    return std::uniform_int_distribution<int32_t>(0, 998)(generator);
}

// Four letters, a number without leading zeros, then two letters, so 7 to 9 characters: the number
// 7 may give "ABCD7XY". The code goes out with the request and is part of the signed text, which
// ties an answer to its own request.
extern "C" QorvString* Skarrow_WordHunt_MakeRequestCode(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_MakeRequestCode);
    std::u16string code(View(Skarrow_WordHunt_RandomLetters(4, nullptr)));
    const std::string number = std::to_string(Skarrow_WordHunt_RandomNumber(nullptr));
    code.append(number.begin(), number.end());
    code += View(Skarrow_WordHunt_RandomLetters(2, nullptr));
    return NewText(code);
}

extern "C" bool Skarrow_WordHunt_VerifyResponse(QorvArray* fields, QorvString* requestCode, const QorvMethod*)
{
    return wordhunt::Verify(FieldsOf(fields), qorv::codegen::StringView(requestCode), wordhunt::Secret());
}

extern "C" bool Skarrow_WordHunt_RequestFailed(QorvString* error, const QorvMethod*)
{
    // Only a missing error means success; an empty error text is a failure too.
    return error != nullptr;
}

extern "C" bool Skarrow_WordHunt_IsAcceptedWord(QorvString* word, const QorvMethod*)
{
    return word != nullptr && wordhunt::IsAcceptedWord(View(word));
}

extern "C" void Skarrow_WordHunt_SetStartDate(QorvString* year, QorvString* month, QorvString* day, QorvString* hour,
                                              QorvString* minute, QorvString* second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_SetStartDate);
    // All six parts are parsed before the profile is touched, so one unreadable part raises and
    // leaves the stored date as it was.
    const int32_t y = ParseDecimal(year);
    const int32_t mo = ParseDecimal(month);
    const int32_t d = ParseDecimal(day);
    const int32_t h = ParseDecimal(hour);
    const int32_t mi = ParseDecimal(minute);
    const int32_t s = ParseDecimal(second);
    System_DateTime_t date{};
    // The 1 is DateTimeKind.Utc: the service's date is taken as UTC, not as the device's local
    // time.
    System_DateTime_ctor_Int32_Int32_Int32_Int32_Int32_Int32_System_DateTimeKind(&date, y, mo, d, h, mi, s, 1,
                                                                                 nullptr);
    Skarrow_PlayerProfile_set_Key99(Skarrow_PlayerProfile_get_Instance(nullptr), date, nullptr);
}

extern "C" void Skarrow_WordHunt_LogError(QorvString* message, VexelEngine_Object_t* context, const QorvMethod*)
{
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(message), context, nullptr);
}

// Only creates the routine; nothing is sent until the first MoveNext. The constructor sets just
// the owner, so the routine counts on new objects being zeroed, which puts it in state 0.
extern "C" QorvObject* Skarrow_WordHunt_DownloadWord(Hunt* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHunt_DownloadWord);
    auto* routine = qorv::codegen::New<Download>(QORV_CLASS("Skarrow.WordHuntDownload"));
    Skarrow_WordHuntDownload_ctor(routine, NullCheck(self), nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

extern "C" System_DateTime_t Skarrow_WordHunt_get_LastRequestTime(Hunt* self, const QorvMethod*)
{
    return NullCheck(self)->lastRequestTime;
}

// This time also drives the interval check in SendRequest: setting it to now blocks requests for
// two minutes, and setting it far back lets the next one through.
extern "C" void Skarrow_WordHunt_set_LastRequestTime(Hunt* self, System_DateTime_t value, const QorvMethod*)
{
    NullCheck(self)->lastRequestTime = value;
}

// Counts requests that were posted, whatever their answer; downloads turned away by the checks in
// SendRequest are not included.
extern "C" int32_t Skarrow_WordHunt_get_RequestsStarted(Hunt* self, const QorvMethod*)
{
    return NullCheck(self)->requestsStarted;
}

extern "C" QorvString* Skarrow_WordHunt_get_ServiceAddress(const QorvMethod*)
{
    return NewText(wordhunt::ServiceAddress());
}

// --- WordHuntDownload --------------------------------------------------------------------------------

extern "C" void Skarrow_WordHuntDownload_ctor(Download* self, Hunt* owner, const QorvMethod*)
{
    NullCheck(self)->owner = owner;
}

extern "C" QorvObject* Skarrow_WordHuntDownload_get_Current(Download* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_WordHuntDownload_Reset(Download*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_WordHuntDownload_Dispose(Download* self, const QorvMethod*)
{
    // State -1 makes any later MoveNext return false. Clearing the download afterwards means a
    // second Dispose finds nothing to release.
    NullCheck(self)->state = -1;
    if (self->download != nullptr)
        VexelEngine_WWW_Dispose(self->download, nullptr);
    self->download = nullptr;
}

namespace
{
// The first step: the interval, the address, then the form post. False when nothing was sent.
struct RequestClasses
{
    QorvClass* form;
    QorvClass* www;
    QorvString* field;
};

// The class and string lookups are made in MoveNext and passed in, as this helper has no method
// prologue of its own.
bool SendRequest(Download* self, const RequestClasses& classes)
{
    Hunt* owner = self->owner;
    if (!HuntAlive(owner))
        return false;
    const System_DateTime_t now = Skarrow_Clock_get_UtcNow(nullptr);
    const int64_t since = now.ticks - owner->lastRequestTime.ticks;
    // The limit is 1,200,000,000 ticks. Exactly 120 seconds is still refused, as is a clock that
    // now reads earlier than the last request.
    if (since <= int64_t(120) * 10000000)
        return false;
    // Set before the address is checked, so an attempt that ends at a missing or refused address
    // also uses up the interval.
    owner->lastRequestTime = now;
    const std::string& address = wordhunt::ServiceAddress();
    if (address.empty())
    {
        // A build without a word service: nothing is asked, once noted in the log.
        static bool noted = false;
        if (!noted)
            HuntLog("WordHunt: no word service address is set; the daily word is not fetched");
        noted = true;
        return false;
    }
    if (!socialbackend::IsAllowedAddress(address))
    {
        Skarrow_GameLog_Error(
            reinterpret_cast<QorvObject*>(NewText("WordHunt: the word service address is not an https address: " + address)),
            nullptr, nullptr);
        return false;
    }
    // Kept on the routine because TakeAnswer needs the same code to check the signature once the
    // answer arrives.
    self->code = Skarrow_WordHunt_MakeRequestCode(nullptr);
    auto* form = qorv::codegen::New<VexelEngine_WWWForm_t>(classes.form);
    VexelEngine_WWWForm_ctor(form, nullptr);
    VexelEngine_WWWForm_AddField_String_String(form, classes.field, self->code, nullptr);
    auto* download = qorv::codegen::New<VexelEngine_WWW_t>(classes.www);
    VexelEngine_WWW_ctor_String_VexelEngine_WWWForm(download, NewText(address), form, nullptr);
    // Stored so that later MoveNext calls can poll it and Dispose can release it if the coroutine
    // is dropped while waiting.
    self->download = download;
    ++owner->requestsStarted;
    return true;
}

// The answer: stored when it is signed for this request and its word is accepted.
void TakeAnswer(Download* self, VexelEngine_WWW_t* download, QorvString* badAnswerText)
{
    QorvString* error = VexelEngine_WWW_get_error_Wrapper(download, nullptr);
    if (Skarrow_WordHunt_RequestFailed(error, nullptr))
    {
        HuntLog("WordHunt: the word request failed: " + SkarrowHttpBodies::Utf8(error));
        return;
    }
    QorvString* text = VexelEngine_WWW_get_text(download, nullptr);
    // A missing body is treated as empty text, which splits into one field and is then refused by
    // Verify for having too few.
    const std::vector<std::u16string> fields = SplitFields(text == nullptr ? std::u16string_view() : View(text));
    if (!wordhunt::Verify(fields, View(self->code), wordhunt::Secret()))
    {
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(badAnswerText), nullptr, nullptr);
        return;
    }
    auto field = [&](size_t i) { return NewText(fields[i]); };
    // Verify has already ensured at least ten fields, so these indexes are in range. The year is
    // field 2 and the month field 4, because field 3 between them is the signature.
    Skarrow_WordHunt_SetStartDate(field(2), field(4), field(5), field(6), field(7), field(8), nullptr);
    const int32_t days = ParseDecimal(field(9));
    Skarrow_PlayerProfile_SetDailyWord(Skarrow_PlayerProfile_get_Instance(nullptr), field(1), days, nullptr);
}
} // namespace

extern "C" bool Skarrow_WordHuntDownload_MoveNext(Download* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WordHuntDownload_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        // Marked finished before anything is sent, so a refusal or an exception in SendRequest
        // leaves a routine that will not run again. Only a sent request moves it on to state 1.
        self->state = -1;
        const RequestClasses classes{QORV_CLASS("VexelEngine.WWWForm"), QORV_CLASS("VexelEngine.WWW"),
                                     QORV_STRING("code")};
        if (!SendRequest(self, classes))
            return false;
        self->current = nullptr;
        self->state = 1;
        return true;
    }
    if (self->state != 1)
        return false;
    VexelEngine_WWW_t* download = self->download;
    if (download == nullptr)
    {
        self->state = -1;
        return false;
    }
    // Returning true without changing the state keeps the coroutine waiting, and the next call
    // asks again.
    if (!VexelEngine_WWW_get_isDone_Wrapper(download, nullptr))
        return true;
    // The routine lets go of the download before the answer is handled; the local pointer carries
    // it from here, so a later Dispose does not release it a second time.
    self->state = -1;
    self->download = nullptr;
    // An unreadable date or day count raises System.FormatException here, which ends the
    // coroutine with the old word kept.
    TakeAnswer(self, download,
               QORV_STRING("WordHunt: the word service's answer is not signed for this request"));
    // Must come after TakeAnswer, which still reads the error and the text from this object.
    VexelEngine_WWW_Dispose(download, nullptr);
    return false;
}
