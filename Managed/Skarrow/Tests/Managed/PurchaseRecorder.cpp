// SkarrowTests.PurchaseRecorder (PurchaseRecorder.decl): every purchase report into the record.
#include <functional>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/ProductInfo.h"
#include "SkarrowTests/PurchaseRecorder.h"
#include "SkarrowTests/PurchaseRecorder.usages.h"

using Self = SkarrowTests_PurchaseRecorder_t;

namespace
{
// Recorder methods write each store report to the shared test record as one entry that ends in a
// semicolon, with the fields split by bars. Text gives a null string as "null", so it can be told
// from an empty one, which leaves nothing between the bars. The methods ignore the recorder object
// apart from a null check in its constructor; their state is the record and one static hook, which
// runs just before a purchase result is written.
std::string Text(QorvString* text)
{
    return text == nullptr ? "null" : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}
} // namespace

// The hook is created empty on the first call and returned by reference, so a test sets it by
// assigning to the result. It outlives the test that set it and stays in force until it is
// assigned again.
std::function<void()>& SkarrowTestRecord::PurchaseResultHook()
{
    static std::function<void()> hook;
    return hook;
}

extern "C" void SkarrowTests_PurchaseRecorder_ctor(Self* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

// A successful start is recorded as "init1;", a failed one as "init0;".
extern "C" void SkarrowTests_PurchaseRecorder_OnInitialized(Self*, bool success, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += std::string("init") + (success ? "1" : "0") + ";";
}

extern "C" QorvString* SkarrowTests_PurchaseRecorder_GetProviderConfiguration(Self*, const QorvMethod*)
{
    return qorv::codegen::NewString("");
}

// True for ids that begin with "exempt", in lower case: "exempt.gold" passes, "gold.exempt" does
// not. A null id gives false.
extern "C" bool SkarrowTests_PurchaseRecorder_SkipsPendingRecord(Self*, QorvString* productId, const QorvMethod*)
{
    // With a start position of 0, rfind can match at the beginning of the text alone, which makes
    // it a prefix test.
    return productId != nullptr && Text(productId).rfind("exempt", 0) == 0;
}

extern "C" void SkarrowTests_PurchaseRecorder_OnProductsReceived(Self*, bool success, QorvArray* products,
                                                                 const QorvMethod*)
{
    // The line is built in full before it is added to the record. A null array gives
    // "products1:null;" and an empty one "products1:;", so the two stay distinct.
    std::string line = std::string("products") + (success ? "1" : "0") + ":";
    if (products == nullptr)
        line += "null";
    else
        for (int32_t index = 0; index < qorv::codegen::ArrayLength(products); ++index)
        {
            const Skarrow_ProductInfo_t& product = qorv::codegen::ArrayElement<Skarrow_ProductInfo_t>(products, index);
            // Each product ends in a comma, the last one too. Id "a", price "5", title "T" and a
            // null description give "products1:a|5|T|null,;".
            line += Text(product.id) + "|" + Text(product.price) + "|" + Text(product.title) + "|" +
                    Text(product.description) + ",";
        }
    SkarrowTestRecord::Calls() += line + ";";
}

extern "C" void SkarrowTests_PurchaseRecorder_OnPurchaseResult(Self*, QorvString* productId, QorvString* transactionId,
                                                               QorvString* receipt, QorvString* storeData,
                                                               int32_t result, const QorvMethod*)
{
    // The hook runs before the entry is added, so whatever it records stands ahead of this result.
    // It is tested first because calling an empty std::function throws.
    if (SkarrowTestRecord::PurchaseResultHook())
        SkarrowTestRecord::PurchaseResultHook()();
    SkarrowTestRecord::Calls() += "result" + Text(productId) + "|" + Text(transactionId) + "|" + Text(receipt) + "|" +
                                  Text(storeData) + "|" + std::to_string(result) + ";";
}

// A restored purchase has no receipt and no result code, so its entry has three fields:
// "restoredp|t|null;" for product "p", transaction "t" and null store data.
extern "C" void SkarrowTests_PurchaseRecorder_OnPurchaseRestored(Self*, QorvString* productId,
                                                                 QorvString* transactionId, QorvString* storeData,
                                                                 const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        "restored" + Text(productId) + "|" + Text(transactionId) + "|" + Text(storeData) + ";";
}

extern "C" void SkarrowTests_PurchaseRecorder_OnRestoreFinished(Self*, int32_t result, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "restoreFinished" + std::to_string(result) + ";";
}

// Same three fields as a restored purchase; the leading word is what separates the two in the
// record.
extern "C" void SkarrowTests_PurchaseRecorder_OnPurchaseNotice(Self*, QorvString* productId,
                                                               QorvString* transactionId, QorvString* storeData,
                                                               const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        "notice" + Text(productId) + "|" + Text(transactionId) + "|" + Text(storeData) + ";";
}
