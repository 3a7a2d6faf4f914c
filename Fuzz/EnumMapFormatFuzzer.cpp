// The saved profile's enumeration-keyed maps (Managed/Skarrow/Data/EnumMapFormat.h), as the profile load
// reads them: the input's bytes go to the binary map readers, and the same bytes as UTF-16 text to
// the three packed-text parsers. Checks: no read goes past the input or keeps more entries than
// the bytes can hold; every decoded key is a member; a map read back from what it decoded writes
// the same entries (the binary round trip), and a parsed text formatted again parses to the same
// entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "Managed/Skarrow/Data/EnumMapFormat.h"

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Members with values out of declaration order, one pair differing only in letter case.
const enummaps::MemberTable& Members()
{
    static const enummaps::MemberTable table = []
    {
        enummaps::MemberTable members;
        members.names = {u"Apple", u"Name", u"Pear", u"Other", u"Last", u"APPLE", u"Große"};
        members.values = {0, 2, 3, 7, 9, 11, 12};
        return members;
    }();
    return table;
}

void CheckIntMap(const uint8_t* data, size_t size)
{
    enummaps::ByteReader reader(data, size);
    std::vector<enummaps::IntEntry> entries;
    std::u16string unknown;
    std::string error;
    const enummaps::MapRead result = enummaps::ReadIntEntries(reader, Members(), entries, unknown, error);
    Check(reader.Position() <= size);
    if (result != enummaps::MapRead::kOk)
    {
        Check(entries.empty());
        return;
    }
    Check(entries.size() * enummaps::kMinIntEntryBytes <= size);
    std::vector<uint8_t> written;
    enummaps::AppendInt32(written, int32_t(entries.size()));
    for (const enummaps::IntEntry& entry : entries)
    {
        Check(entry.member >= 0 && entry.member < Members().Count());
        enummaps::AppendString(written, Members().names[size_t(entry.member)]);
        enummaps::AppendInt32(written, entry.value);
    }
    enummaps::ByteReader again(written.data(), written.size());
    std::vector<enummaps::IntEntry> reread;
    Check(enummaps::ReadIntEntries(again, Members(), reread, unknown, error) == enummaps::MapRead::kOk);
    Check(again.Remaining() == 0 && reread.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        Check(reread[i].member == entries[i].member && reread[i].value == entries[i].value);
}

void CheckTextMap(const uint8_t* data, size_t size)
{
    enummaps::ByteReader reader(data, size);
    std::vector<enummaps::TextEntry> entries;
    std::string error;
    const enummaps::MapRead result = enummaps::ReadTextEntries(reader, Members(), entries, error);
    Check(reader.Position() <= size);
    if (result != enummaps::MapRead::kOk)
    {
        Check(entries.empty());
        return;
    }
    size_t bytes = 0;
    for (const enummaps::TextEntry& entry : entries)
    {
        Check(entry.member >= 0 && entry.member < Members().Count());
        bytes += entry.value.size();
    }
    // Each decoded unit comes from at least one input byte.
    Check(bytes <= size);
}

std::u16string AsText(const uint8_t* data, size_t size)
{
    std::u16string text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

void CheckTexts(const std::u16string& text)
{
    const enummaps::MemberTable& members = Members();
    int32_t bad = 0;
    std::vector<enummaps::IntEntry> ints;
    enummaps::ParseIntEntries(text, members, ints, bad);
    Check(ints.size() <= text.size() / 2 + 1);
    std::u16string formatted;
    for (const enummaps::IntEntry& entry : ints)
    {
        formatted.append(members.names[size_t(entry.member)]);
        formatted.push_back(u',');
        enummaps::AppendDecimal(formatted, entry.value);
        formatted.push_back(u',');
    }
    if (!formatted.empty())
        formatted.pop_back();
    std::vector<enummaps::IntEntry> again;
    int32_t badAgain = 0;
    enummaps::ParseIntEntries(formatted, members, again, badAgain);
    Check(badAgain == 0 && again.size() == ints.size());
    for (size_t i = 0; i < ints.size(); ++i)
        Check(again[i].member == ints[i].member && again[i].value == ints[i].value);

    std::vector<enummaps::BoolEntry> flags;
    bad = 0;
    enummaps::ParseBoolEntries(text, members, flags, bad);
    Check(flags.size() <= text.size() / 2 + 1 && bad >= 0);

    std::vector<enummaps::ArrayEntry> arrays;
    bad = 0;
    enummaps::ParseIntArrayEntries(text, members, arrays, bad);
    size_t values = 0;
    for (const enummaps::ArrayEntry& entry : arrays)
    {
        Check(entry.member >= 0 && entry.member < members.Count());
        values += entry.values.size();
    }
    Check(values <= text.size() + 1 && size_t(bad) <= values);
}

// The skipping form reads what the strict form reads, less nothing: it fails only on corrupt bytes.
void CheckSkippingIntMap(const uint8_t* data, size_t size)
{
    enummaps::ByteReader strictReader(data, size), reader(data, size);
    std::vector<enummaps::IntEntry> strict, lenient;
    std::vector<std::u16string> skipped;
    std::u16string unknown;
    std::string error;
    const enummaps::MapRead strictResult =
        enummaps::ReadIntEntries(strictReader, Members(), strict, unknown, error);
    const enummaps::MapRead result =
        enummaps::ReadIntEntries(reader, Members(), lenient, unknown, error, &skipped);
    Check(result != enummaps::MapRead::kUnknownName);
    if (strictResult == enummaps::MapRead::kOk)
        Check(result == enummaps::MapRead::kOk && skipped.empty() && lenient.size() == strict.size());
    if (result == enummaps::MapRead::kOk)
        Check((lenient.size() + skipped.size()) * enummaps::kMinIntEntryBytes <= size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckIntMap(data, size);
    CheckSkippingIntMap(data, size);
    CheckTextMap(data, size);
    CheckTexts(AsText(data, size));
    return 0;
}
