// The store purchase bridge's answer texts (Managed/Skarrow/Plugins/PurchaseMessages.h): the input
// as a products answer, a transaction answer and a failure answer.
// Checks: a products answer that parses has exactly 4 * count + 1 fields; its products escaped and
// joined again parse to the same products; a failure that splits leaves a three-field transaction
// text and a reason in 0..4; no parser reads past the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameProducts(const std::vector<purchasemessages::Product>& a, const std::vector<purchasemessages::Product>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t index = 0; index < a.size(); ++index)
        if (a[index].id != b[index].id || a[index].price != b[index].price || a[index].title != b[index].title ||
            a[index].description != b[index].description)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<purchasemessages::Product> products;
    if (purchasemessages::TryParseProducts(text, products))
    {
        Check(purchasemessages::SplitFields(text).size() == products.size() * 4 + 1);
        std::string again = std::to_string(products.size());
        for (const purchasemessages::Product& product : products)
            again += ";" + purchasemessages::EscapeField(product.id) + ";" + purchasemessages::EscapeField(product.price) +
                     ";" + purchasemessages::EscapeField(product.title) + ";" +
                     purchasemessages::EscapeField(product.description);
        std::vector<purchasemessages::Product> reread;
        Check(purchasemessages::TryParseProducts(again, reread));
        Check(SameProducts(products, reread));
    }
    else
        Check(products.empty());
    purchasemessages::Transaction transaction;
    if (!purchasemessages::TryParseTransaction(text, transaction))
        Check(transaction.productId.empty() && transaction.transactionId.empty() && transaction.receipt.empty());
    std::string joined;
    int32_t reason = 0;
    if (purchasemessages::SplitFailure(text, joined, reason))
    {
        Check(reason >= 0 && reason <= 4);
        Check(purchasemessages::SplitFields(joined).size() == 3);
    }
    const int32_t restore = purchasemessages::RestoreCode(text);
    Check(restore >= 0 && restore <= 3);
    return 0;
}
