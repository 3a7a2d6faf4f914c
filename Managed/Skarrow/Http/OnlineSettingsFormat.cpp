// The online settings' cache block, signature rule and address encoding (OnlineSettingsFormat.h).
#include "Managed/Skarrow/Http/OnlineSettingsFormat.h"

#include "Managed/Skarrow/Data/EnumMapFormat.h"
#include "Runtime/Utilities/Digest.h"

namespace settingsformat
{
// DecodeCache reads in the order written here, so the two change together. One pair "a", "1" takes
// 8 header bytes plus two length bytes and two characters, 12 in all. The reserved 4096 is only a
// starting capacity.
std::vector<uint8_t> EncodeCache(const std::vector<Entry>& entries)
{
    std::vector<uint8_t> out;
    out.reserve(4096);
    enummaps::AppendInt32(out, kCacheVersion);
    enummaps::AppendInt32(out, int32_t(entries.size()));
    for (const Entry& entry : entries)
    {
        enummaps::AppendString(out, entry.first);
        enummaps::AppendString(out, entry.second);
    }
    return out;
}

// The list is cleared first, so old contents never mix in. A count of 0 succeeds with an empty
// list, and bytes after the last counted pair are not looked at.
bool DecodeCache(const uint8_t* data, size_t size, std::vector<Entry>& entries)
{
    entries.clear();
    enummaps::ByteReader reader(data, size);
    int32_t version = 0, count = 0;
    if (reader.ReadInt32(version) != enummaps::ReadResult::kOk ||
        reader.ReadInt32(count) != enummaps::ReadResult::kOk || count < 0)
        return false;
    // Each entry takes at least two bytes, so a count the block cannot hold fails at its end
    // without reserving room for it first.
    for (int32_t i = 0; i < count; ++i)
    {
        Entry entry;
        if (reader.ReadString(entry.first) != enummaps::ReadResult::kOk ||
            reader.ReadString(entry.second) != enummaps::ReadResult::kOk)
            return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool IsWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Returns a view into the caller's text, which must stay alive. A text of white space only gives
// an empty view.
std::u16string_view Trim(std::u16string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

size_t SignatureLineEnd(std::u16string_view text)
{
    return text.find_first_of(u"\n\r");
}

// Neither the length nor the digits of the line are checked, and signature is left alone when the
// result is false.
bool SignatureLine(std::u16string_view text, std::u16string& signature)
{
    const size_t end = SignatureLineEnd(text);
    if (end == std::u16string_view::npos || end == 0)
        return false;
    signature.assign(text.substr(0, end));
    return true;
}

// The suffix is added after trimming, so its own white space counts. After "\r\n" the body starts
// with the line feed, which the trim removes, so either line ending behind the signature gives the
// same digest. A byte 0xAF becomes "AF".
std::string BodyDigest(std::u16string_view body, std::string_view suffix)
{
    std::string bytes = enummaps::ToUtf8(Trim(body));
    bytes.append(suffix);
    uint8_t digest[kSHA1DigestSize] = {};
    ComputeSHA1(bytes.data(), bytes.size(), digest);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (uint8_t byte : digest)
    {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

bool SameDigestText(std::u16string_view signature, std::string_view digest)
{
    if (signature.size() != digest.size())
        return false;
    // Every position is compared; only the accumulated difference decides.
    uint32_t difference = 0;
    for (size_t i = 0; i < digest.size(); ++i)
    {
        uint32_t a = signature[i], b = uint8_t(digest[i]);
        // Sets bit 5 for capitals only: 'F' (0x46) becomes 0x66, the code of 'f'. The signature's
        // unit keeps all 16 bits, so a character beyond ASCII cannot match through its low byte.
        a |= uint32_t(a >= 'A' && a <= 'Z') << 5;
        b |= uint32_t(b >= 'A' && b <= 'Z') << 5;
        difference |= a ^ b;
    }
    return difference == 0;
}

bool VerifySignedText(std::u16string_view text, std::string_view suffix)
{
    const size_t end = SignatureLineEnd(text);
    if (end == std::u16string_view::npos || end == 0)
        return false;
    // The break was found at end, so end + 1 is at most the text's size and substr stays in range;
    // a break at the very end gives an empty body.
    return SameDigestText(text.substr(0, end), BodyDigest(text.substr(end + 1), suffix));
}

std::string PercentEncode(std::u16string_view value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned, or the shift below could give a negative index. "é" is C3 A9 in
    // UTF-8 and becomes "%C3%A9".
    for (unsigned char byte : enummaps::ToUtf8(value))
    {
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved)
            out += char(byte);
        else
        {
            out += '%';
            out += kDigits[byte >> 4];
            out += kDigits[byte & 15];
        }
    }
    return out;
}
} // namespace settingsformat
