/*
 * Turns the store bridge's answer texts into plain values by splitting, unescaping and range
 * checks. The structured parsers call SplitFields first and UnescapeField on single fields after,
 * since an unescaped ';' would be taken for a separator. TryParseInt reads the numbers, and
 * ResultCode and RestoreCode narrow them to small fixed ranges. Outputs are reset before parsing,
 * so a reused variable shows no old data after a false. Nothing is kept between calls.
 */
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"

namespace purchasemessages
{
std::vector<std::string> SplitFields(std::string_view text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(';', start);
        if (end == std::string_view::npos)
        {
            // The rest of the text is the last field, so there is at least one: "" gives one empty
            // field and "a;" gives "a" and "".
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string UnescapeField(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (size_t at = 0; at < field.size(); ++at)
    {
        // One pass, so a decoded '%' is not read again: "%253B" becomes "%3B", not ";". Near the
        // end substr yields fewer than three characters, which match no escape.
        const std::string_view rest = field.substr(at, 3);
        if (rest == "%3B" || rest == "%3b")
        {
            text += ';';
            at += 2;
        }
        else if (rest == "%25")
        {
            text += '%';
            at += 2;
        }
        else
            text += field[at];
    }
    return text;
}

std::string EscapeField(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        if (c == '%')
            escaped += "%25";
        else if (c == ';')
            escaped += "%3B";
        else
            escaped += c;
    }
    return escaped;
}

bool TryParseInt(std::string_view text, int32_t& value)
{
    value = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t at = 0, end = text.size();
    while (at < end && blank(text[at]))
        ++at;
    while (end > at && blank(text[end - 1]))
        --end;
    bool negative = false;
    if (at < end && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at == end)
        return false;
    int64_t magnitude = 0;
    for (; at < end; ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = magnitude * 10 + (text[at] - '0');
        // Stopping at 2147483648 keeps the int64 from overflowing on long digit runs, yet lets
        // "-2147483648" through; the same digits without the minus fail the range check below.
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX || signedValue < INT32_MIN)
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool TryParseProducts(std::string_view text, std::vector<Product>& products)
{
    products.clear();
    const std::vector<std::string> fields = SplitFields(text);
    int32_t count = 0;
    // A count of 2 needs 9 fields. The 64-bit product cannot overflow, and the check comes before
    // resize, so a huge count in a short text allocates nothing.
    if (!TryParseInt(fields[0], count) || count < 0 || int64_t(fields.size()) != int64_t(count) * 4 + 1)
        return false;
    products.resize(size_t(count));
    for (size_t index = 0; index < products.size(); ++index)
    {
        products[index].id = UnescapeField(fields[4 * index + 1]);
        products[index].price = UnescapeField(fields[4 * index + 2]);
        products[index].title = UnescapeField(fields[4 * index + 3]);
        products[index].description = UnescapeField(fields[4 * index + 4]);
    }
    return true;
}

bool TryParseTransaction(std::string_view text, Transaction& transaction)
{
    transaction = Transaction();
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() != 3)
        return false;
    transaction.productId = UnescapeField(fields[0]);
    transaction.transactionId = UnescapeField(fields[1]);
    transaction.receipt = UnescapeField(fields[2]);
    return true;
}

int32_t ResultCode(int64_t code)
{
    return code >= 0 && code <= 4 ? int32_t(code) : kFailed;
}

int32_t RestoreCode(std::string_view text)
{
    int32_t code = 0;
    if (!TryParseInt(text, code))
        return 0;
    return code >= 1 && code <= 3 ? code : 0;
}

bool SplitFailure(std::string_view text, std::string& transactionText, int32_t& reason)
{
    transactionText.clear();
    reason = kFailed;
    const std::vector<std::string> fields = SplitFields(text);
    if (fields.size() != 4)
        return false;
    int32_t code = 0;
    reason = TryParseInt(fields[3], code) ? ResultCode(code) : kFailed;
    // The fields are joined still escaped, so TryParseTransaction can split and unescape the
    // result just once.
    transactionText = fields[0] + ";" + fields[1] + ";" + fields[2];
    return true;
}

std::string JoinProductIds(const std::vector<std::string>& ids)
{
    std::string joined;
    for (size_t index = 0; index < ids.size(); ++index)
    {
        if (index != 0)
            joined += ';';
        joined += ids[index];
    }
    return joined;
}
} // namespace purchasemessages
