// Feeds arbitrary text (the input's bytes taken as little-endian UTF-16 units) to the game's JSON
// reader and what it reads to the offer-wall provider's reading of an offers response,
// TapjoyOfferProvider.ParseOffersValue (ParseOffersJson without its log line), with the script
// runtime started on the game's program. Every offer read has its seven required texts, not
// empty, and a rank that is the canonical decimal text of a 32-bit integer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Plugins/TapjoyOfferRules.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Json.h"
#include "Skarrow/TapjoyOffer.h"
#include "Skarrow/TapjoyOfferProvider.h"
#define MSCORLIB_METADATA GAME_SCRIPTS_METADATA
#include "Fuzz/CoreLibraryFuzzing.h"

namespace
{
using OfferList = System_Collections_Generic_List_1_Skarrow_TapjoyOffer_t;
using OfferListOps = qorv::corlib::ListOps<OfferList, Skarrow_TapjoyOffer_t*>;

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    QorvObject* value = nullptr;
    try
    {
        value = Skarrow_Json_Deserialize(qorv::vm::String::NewUtf16(text.data(), int32_t(text.size())), nullptr);
    }
    catch (const QorvExceptionWrapper&)
    {
        // The reader's three errors: the provider takes them as no response.
        return 0;
    }
    OfferList* offers = Skarrow_TapjoyOfferProvider_ParseOffersValue(value, nullptr);
    if (offers == nullptr)
        return 0;
    for (int32_t i = 0; i < OfferListOps::Count(offers); ++i)
    {
        Skarrow_TapjoyOffer_t* offer = OfferListOps::Get(offers, i);
        if (!Filled(offer->textA) || !Filled(offer->textB) || !Filled(offer->textC) || !Filled(offer->textD) ||
            !Filled(offer->textE) || !Filled(offer->textF) || !Filled(offer->textG))
            std::abort();
        int32_t rank = 0;
        const std::string number = Ascii(offer->numberText);
        if (!tapjoyrules::ParseInt32(number, rank) || std::to_string(rank) != number)
            std::abort();
    }
    return 0;
}
