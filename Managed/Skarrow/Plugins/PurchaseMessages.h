#pragma once
// The text rules of the store purchase bridge's answers (PurchaseProviders.decl) as plain functions,
// also linked by their fuzz target without the script runtime. Answers are fields joined with ";"
// (empty fields kept); the bridge writes '%' as "%25" and ';' as "%3B" inside a field, so a parser
// splits first and unescapes each field after. Every parser demands its exact field count and
// leaves its outputs empty when it answers false.
// Pure functions: safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace purchasemessages
{
struct Product
{
    std::string id;
    std::string price;
    std::string title;
    std::string description;
};

struct Transaction
{
    std::string productId;
    std::string transactionId;
    std::string receipt;
};

// The purchase result codes a provider reports, and the restore result codes.
constexpr int32_t kPurchased = 0;
constexpr int32_t kFailed = 1;
constexpr int32_t kCancelled = 2;
constexpr int32_t kNotAvailable = 4;
// The transaction kind of a restored purchase inside a provider.
constexpr int32_t kRestoredKind = 5;

std::vector<std::string> SplitFields(std::string_view text);
// "%3B" as ';' and "%25" as '%'; any other '%' stays as it is.
std::string UnescapeField(std::string_view field);
std::string EscapeField(std::string_view text);
// A decimal 32-bit integer with optional blanks around it and an optional sign; false (and 0)
// for anything else.
bool TryParseInt(std::string_view text, int32_t& value);
// "count;id;price;title;description..." with exactly 4 * count + 1 fields and count >= 0.
bool TryParseProducts(std::string_view text, std::vector<Product>& products);
// "id;transaction;receipt": exactly three fields.
bool TryParseTransaction(std::string_view text, Transaction& transaction);
// A code kept when it lies in 0..4, else 1.
int32_t ResultCode(int64_t code);
// The restore digit: 1, 2 or 3 as it is, anything else 0.
int32_t RestoreCode(std::string_view text);
// A failure text "id;transaction;receipt;reason": true with the first three fields joined again and
// the reason's code (ResultCode; 1 when it does not parse); false for any other field count.
bool SplitFailure(std::string_view text, std::string& transactionText, int32_t& reason);
// The ids joined with ";" in order ("" for none).
std::string JoinProductIds(const std::vector<std::string>& ids);
} // namespace purchasemessages
