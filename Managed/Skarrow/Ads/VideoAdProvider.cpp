// Skarrow.VideoAdProvider (VideoAdProvider.decl): the providers' events and the pair setting.
#include <cstdint>
#include <optional>
#include <string_view>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Skarrow/OnlineSettings.h"
#include "Skarrow/VideoAdProvider.h"
#include "mscorlib/Action.h"
#include "Skarrow/VideoAdProvider.usages.h"

using ContractProvider = Skarrow_VideoAdProvider_t;

namespace
{
// Holds what the video ad providers share: six events with their raise methods, empty pause and
// resume methods, and a reader for settings that keep two integers in one text. GetIntPairSetting
// fetches the text from OnlineSettings, cuts it at a separator and gives each half to PairHalf,
// which trims it with IsPairBlank and parses it. A half that does not parse leaves its default in
// place. Each raise method reads its handler field at the time of the call and passes the provider
// itself as the first argument.
bool IsPairBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The integer of one half: an optional sign and decimal digits with white space around them, in the
// range of a 32-bit integer; nothing for any other text.
std::optional<int32_t> PairHalf(std::u16string_view half)
{
    // Blanks are dropped only at the two ends. One between sign and digits, as in "- 5", meets the
    // digit test below and makes the half invalid.
    while (!half.empty() && IsPairBlank(half.front()))
        half.remove_prefix(1);
    while (!half.empty() && IsPairBlank(half.back()))
        half.remove_suffix(1);
    bool negative = false;
    if (!half.empty() && (half.front() == u'-' || half.front() == u'+'))
    {
        negative = half.front() == u'-';
        half.remove_prefix(1);
    }
    // Covers an empty half, one of blanks only and a lone sign: none of them counts as zero.
    if (half.empty())
        return std::nullopt;
    int64_t value = 0;
    for (char16_t c : half)
    {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one above INT32_MAX, so that 2147483648 gets through for the negative case.
        // Stopping here also keeps a long run of digits from overflowing the 64-bit value.
        if (value > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // Here the sign is known: "-2147483648" passes, while "2147483648" without a minus is
    // rejected.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}
} // namespace

extern "C" void Skarrow_VideoAdProvider_ctor(ContractProvider* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// Both outputs are set to the defaults first, so every early return leaves usable values. "3;5"
// gives 3 and 5, "x;5" keeps defaultFirst and gives 5, and "7" without a separator keeps both
// defaults.
extern "C" void Skarrow_VideoAdProvider_GetIntPairSetting(QorvString* key, int32_t defaultFirst,
                                                          int32_t defaultSecond, int32_t* first,
                                                          int32_t* second, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_VideoAdProvider_GetIntPairSetting);
    *first = defaultFirst;
    *second = defaultSecond;
    QorvString* text = nullptr;
    Skarrow_OnlineSettings_t* settings =
        Skarrow_OnlineSettings_get_Instance(QORV_METHOD("Skarrow.OnlineSettings::get_Instance"));
    if (!Skarrow_OnlineSettings_TryGetValue(settings, key, &text,
                                            QORV_METHOD("Skarrow.OnlineSettings::TryGetValue")) ||
        text == nullptr || text->length == 0)
        return;
    const std::u16string_view whole(text->chars, size_t(text->length));
    // The two numbers are joined by ';'; a text without one is read at ',' the same way.
    const char16_t separator = whole.find(u';') != std::u16string_view::npos ? u';' : u',';
    // With ';' present a ',' is ordinary text: "1,5;2" has the first half "1,5", which is no
    // number, so only the second output changes.
    const size_t cut = whole.find(separator);
    if (cut == std::u16string_view::npos)
        return;
    // A separator at the very end gives an empty rest, which keeps defaultSecond. Text after a
    // second separator is ignored: "3;5;7" is read as 3 and 5.
    const std::u16string_view rest = whole.substr(cut + 1);
    const std::u16string_view secondHalf = rest.substr(0, rest.find(separator));
    if (const std::optional<int32_t> value = PairHalf(whole.substr(0, cut)))
        *first = *value;
    if (const std::optional<int32_t> value = PairHalf(secondHalf))
        *second = *value;
}

// The base versions of pause and resume do nothing. VideoAdsManager reaches them by virtual slot,
// so a provider without its own version can still be called.
extern "C" void Skarrow_VideoAdProvider_OnPause(ContractProvider*, const QorvMethod*) {}

extern "C" void Skarrow_VideoAdProvider_OnResume(ContractProvider*, const QorvMethod*) {}

// Makes the add and remove methods of one event over the handler field of the provider. The
// delegate type is a parameter because Failed also carries an error text.
#define SKARROW_PROVIDER_EVENT(Name, field, Delegate)                                                        \
    extern "C" void Skarrow_VideoAdProvider_add_##Name(ContractProvider* self, Delegate* value,              \
                                                       const QorvMethod*)                                    \
    {                                                                                                        \
        SkarrowEvents::Add(qorv::codegen::NullCheck(self)->field, value);                                    \
    }                                                                                                        \
    extern "C" void Skarrow_VideoAdProvider_remove_##Name(ContractProvider* self, Delegate* value,           \
                                                          const QorvMethod*)                                 \
    {                                                                                                        \
        SkarrowEvents::Remove(qorv::codegen::NullCheck(self)->field, value);                                 \
    }

SKARROW_PROVIDER_EVENT(Loaded, loaded, System_Action_1_Skarrow_VideoAdProvider_t)
SKARROW_PROVIDER_EVENT(Failed, failed, System_Action_2_Skarrow_VideoAdProvider_String_t)
SKARROW_PROVIDER_EVENT(Started, started, System_Action_1_Skarrow_VideoAdProvider_t)
SKARROW_PROVIDER_EVENT(Closed, closed, System_Action_1_Skarrow_VideoAdProvider_t)
SKARROW_PROVIDER_EVENT(Rewarded, rewarded, System_Action_1_Skarrow_VideoAdProvider_t)
SKARROW_PROVIDER_EVENT(Unavailable, unavailable, System_Action_1_Skarrow_VideoAdProvider_t)
#undef SKARROW_PROVIDER_EVENT

extern "C" void Skarrow_VideoAdProvider_RaiseLoadedEvent(ContractProvider* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->loaded), self);
}

extern "C" void Skarrow_VideoAdProvider_RaiseFailedEvent(ContractProvider* self, QorvString* error,
                                                         const QorvMethod*)
{
    // A null error becomes an empty string, so handlers get a string object in either case.
    // VideoAdsManager treats both forms as a failure without a reason.
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->failed), self,
                                       error != nullptr ? error : qorv::codegen::NewString(""));
}

extern "C" void Skarrow_VideoAdProvider_RaiseStartedEvent(ContractProvider* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->started), self);
}

extern "C" void Skarrow_VideoAdProvider_RaiseClosedEvent(ContractProvider* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->closed), self);
}

extern "C" void Skarrow_VideoAdProvider_RaiseRewardedEvent(ContractProvider* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->rewarded), self);
}

extern "C" void Skarrow_VideoAdProvider_RaiseUnavailableEvent(ContractProvider* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(qorv::codegen::NullCheck(self)->unavailable),
                                       self);
}
