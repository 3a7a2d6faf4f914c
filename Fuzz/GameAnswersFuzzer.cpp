// The game's readers of the answers its servers send, after the game's JSON reader: the social
// network's graph answers (FacebookPlugin.ReadAnswer, the answer's error record and its "data"
// member), the online service's current-event answer (EventRecord.FromAnswer, its tiers and
// ranking) and the offer wall's offers answer (TapjoyOfferProvider.ParseOffersValue). The first
// byte picks the reader (bits 0-1: 0 graph, 1 event, 2 and 3 offers) and the clock skew the event
// answer is read with (bits 2-7, signed: the difference to the server's clock in whole hours); the
// rest is the answer text as little-endian UTF-16 units, or describes a large one
// (Fuzz/FuzzExpand.h, up to 16 MiB). Checks: an event record has one count and one score per
// tier, a total that is the sum of the counts held to the 32-bit range, and a ranking in order of
// score, highest first (times moved by the skew past the 64-bit range are the sanitizer's to see);
// every offer read has its seven required texts, not empty, and a rank that is the canonical
// decimal text of a 32-bit integer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include "Fuzz/FuzzExpand.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Http/OnlineClientMaps.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventRanking.h"
#include "Skarrow/EventRecord.h"
#include "Skarrow/FacebookError.h"
#include "Skarrow/FacebookPlugin.h"
#include "Skarrow/GenericInstances.h"
#include "Managed/Skarrow/Plugins/TapjoyOfferRules.h"
#include "Skarrow/Json.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferProvider.h"
#define MSCORLIB_METADATA GAME_SCRIPTS_METADATA
#include "Fuzz/CoreLibraryFuzzing.h"

namespace
{
using Map = System_Collections_Generic_Dictionary_2_String_Object_t;
using RankingList = System_Collections_Generic_List_1_Skarrow_EventRanking_t;
using RankingOps = qorv::corlib::ListOps<RankingList, Skarrow_EventRanking_t*>;
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

QorvString* Text(std::u16string_view text)
{
    return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
}

QorvObject* ReadJson(QorvString* text)
{
    try
    {
        return Skarrow_Json_Deserialize(text, nullptr);
    }
    catch (const QorvExceptionWrapper&)
    {
        return nullptr;
    }
}

void FacebookAnswer(QorvString* text)
{
    Map* answer = Skarrow_FacebookPlugin_ReadAnswer(text, nullptr);
    if (answer == nullptr)
        return;
    if (Skarrow_FacebookError_t* error = Skarrow_FacebookPlugin_AnswerError(answer, nullptr))
        Check(error->object.klass != nullptr);
    Skarrow_FacebookPlugin_ObjectMember(answer, Text(u"data"), nullptr);
}

// The online client's map and list classes, which its constructor sets (the event answer is read
// only once a client exists): taken from what the JSON reader makes.
void SetOnlineKinds()
{
    static const bool set = []
    {
        SkarrowOnline::Classes& kinds = SkarrowOnline::Kinds();
        kinds.map = ReadJson(Text(u"{}"))->klass;
        kinds.list = ReadJson(Text(u"[]"))->klass;
        return true;
    }();
    (void)set;
}

void EventAnswer(QorvString* text, int64_t skew)
{
    SetOnlineKinds();
    Map* answer = SkarrowOnline::AsMap(ReadJson(text));
    if (answer == nullptr)
        return;
    Skarrow_EventRecord_t* record =
        Skarrow_EventRecord_FromAnswer(answer, skew, Text(u"key"), nullptr);
    Check(record != nullptr);
    const int32_t tiers = qorv::vm::Array::GetLength(record->tierFirst);
    Check(qorv::vm::Array::GetLength(record->tierSecond) == tiers);
    int64_t total = 0;
    for (int32_t i = 0; i < tiers; ++i)
        total += qorv::vm::Array::Element<int32_t>(record->tierFirst, size_t(i));
    if (total >= std::numeric_limits<int32_t>::min() && total <= std::numeric_limits<int32_t>::max())
        Check(record->total == total);
    else
        Check(record->total == (total < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max()));
    const int32_t ranked = RankingOps::Count(record->ranking);
    for (int32_t i = 1; i < ranked; ++i)
        Check(RankingOps::Get(record->ranking, i - 1)->score >= RankingOps::Get(record->ranking, i)->score);
}
std::string Ascii(QorvString* text)
{
    std::string out;
    for (int32_t i = 0; text != nullptr && i < text->length; ++i)
        out += text->chars[i] < 128 ? char(text->chars[i]) : '?';
    return out;
}

bool Filled(QorvString* text)
{
    return text != nullptr && text->length > 0;
}

void OffersAnswer(QorvString* text)
{
    QorvObject* value = ReadJson(text);
    if (value == nullptr)
        return;
    OfferList* offers = Skarrow_TapjoyOfferProvider_ParseOffersValue(value, nullptr);
    if (offers == nullptr)
        return;
    for (int32_t i = 0; i < OfferListOps::Count(offers); ++i)
    {
        Skarrow_TapjoyOffer_t* offer = OfferListOps::Get(offers, i);
        Check(Filled(offer->textA) && Filled(offer->textB) && Filled(offer->textC) && Filled(offer->textD) &&
              Filled(offer->textE) && Filled(offer->textF) && Filled(offer->textG));
        int32_t rank = 0;
        const std::string number = Ascii(offer->numberText);
        Check(tapjoyrules::ParseInt32(number, rank) && std::to_string(rank) == number);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const std::string input = fuzz_expand::Expand(data + 1, size - 1, 16 << 20);
    std::u16string text(input.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(uint8_t(input[2 * i]) | (uint8_t(input[2 * i + 1]) << 8));
    QorvString* answer = qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
    switch (mode & 3)
    {
    case 0:
        FacebookAnswer(answer);
        break;
    case 1:
        EventAnswer(answer, int64_t(int8_t(mode) >> 2) * 3600);
        break;
    default:
        OffersAnswer(answer);
        break;
    }
    return 0;
}
