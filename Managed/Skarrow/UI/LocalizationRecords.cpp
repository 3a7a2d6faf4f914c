// The localization tables' text formats (LocalizationRecords.h).
#include "Managed/Skarrow/UI/LocalizationRecords.h"
#include <map>

namespace SkarrowLocalization
{
namespace
{
// Each pass of the loop either appends one whole character and moves past it, or appends one
// U+FFFD and moves on a single byte. A lead byte that matches no pattern leaves length at 0, which
// counts as malformed.
void AppendUtf8(const uint8_t* bytes, size_t count, std::u16string& out)
{
    size_t i = 0;
    while (i < count)
    {
        const uint8_t lead = bytes[i];
        uint32_t code = 0;
        size_t length = 0;
        if (lead < 0x80)
        {
            code = lead;
            length = 1;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            code = lead & 0x1Fu;
            length = 2;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            code = lead & 0x0Fu;
            length = 3;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            code = lead & 0x07u;
            length = 4;
        }
        // The bounds test comes before the continuation loop, so a sequence cut off by the end of
        // the range is rejected without reading past count.
        bool valid = length != 0 && i + length <= count;
        for (size_t k = 1; valid && k < length; ++k)
        {
            valid = (bytes[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, and are rejected.
        valid = valid && code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid)
        {
            out += char16_t(0xFFFD);
            // Stepping one byte, not length, lets decoding resume inside a broken sequence: E2 82
            // 41 gives U+FFFD twice, then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000)
        {
            // U+1F600 becomes 0xF600 here; its upper bits give 0xD83D and its low ten bits 0xDE00.
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        }
        else
            out += char16_t(code);
        i += length;
    }
}

// The range excludes the enclosing quotes, and start must not exceed end because the reserve
// subtracts them unsigned. The text a""b comes back as a"b.
std::u16string CollapseQuotes(const std::u16string& text, size_t start, size_t end)
{
    std::u16string field;
    field.reserve(end - start);
    for (size_t i = start; i < end; ++i)
    {
        field += text[i];
        if (text[i] == u'"' && i + 1 < end && text[i + 1] == u'"')
            ++i;
    }
    return field;
}

// U+FEFF counts as space, so a byte order mark decoded at the start of a key is trimmed away with
// the blanks.
bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x00A0 ||
           c == 0x2028 || c == 0x2029 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A) || c == 0xFEFF;
}

std::u16string Trim(const std::u16string& text)
{
    size_t start = 0;
    size_t end = text.size();
    while (start < end && IsSpace(text[start]))
        ++start;
    while (end > start && IsSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}
} // namespace

void UnescapeLineBreaks(std::u16string& text)
{
    std::u16string::size_type at = text.find(kEscapedLineBreak);
    if (at == std::u16string::npos)
        return;
    std::u16string out;
    out.reserve(text.size());
    std::u16string::size_type from = 0;
    for (; at != std::u16string::npos; at = text.find(kEscapedLineBreak, from))
    {
        out.append(text, from, at - from);
        out += u'\n';
        // Moves past both characters of the escape; the search continues in the source text, so
        // inserted breaks are never examined again.
        from = at + 2;
    }
    out.append(text, from, std::u16string::npos);
    text.swap(out);
}

bool RecordReader::ReadLine(bool skipControl, std::u16string& line)
{
    line.clear();
    if (skipControl)
        while (m_Position < m_Size && m_Data[m_Position] < 32)
            ++m_Position;
    if (m_Position >= m_Size)
    {
        m_Position = m_Size;
        return false;
    }
    size_t end = m_Position;
    while (end < m_Size && m_Data[end] != 10 && m_Data[end] != 13)
        ++end;
    AppendUtf8(m_Data + m_Position, end - m_Position, line);
    // Consumes one terminator byte. After a CR LF pair's CR, the LF is still unread, and a
    // following call with skipControl passes over it.
    m_Position = end < m_Size ? end + 1 : m_Size;
    return true;
}

bool RecordReader::ReadRecord(std::vector<std::u16string>& fields)
{
    fields.clear();
    std::u16string text;
    std::u16string physical;
    bool inQuotes = false;
    size_t fieldStart = 0;
    while (true)
    {
        // Control bytes are skipped only between records; inside quotes, blank lines and leading
        // tabs belong to the field.
        if (!ReadLine(!inQuotes, physical))
            return false;
        UnescapeLineBreaks(physical);
        size_t scanFrom = 0;
        if (inQuotes)
        {
            // A quoted field goes on over the line break. The text before it holds no closing
            // quote, so the scan resumes with the new line (each byte is scanned once).
            text += u'\n';
            scanFrom = text.size();
            text += physical;
        }
        else
        {
            text.swap(physical);
            fieldStart = 0;
        }
        for (size_t i = scanFrom; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c == u'"')
            {
                if (!inQuotes)
                {
                    inQuotes = true;
                    fieldStart = i + 1;
                }
                else if (i + 1 == text.size())
                {
                    fields.push_back(CollapseQuotes(text, fieldStart, i));
                    return true;
                }
                else if (text[i + 1] == u'"')
                    ++i;
                else
                {
                    fields.push_back(CollapseQuotes(text, fieldStart, i));
                    inQuotes = false;
                    // The comma after a closing quote is swallowed here, or the comma branch would
                    // add an empty field. For "a,b",c the fields are a,b and c.
                    if (text[i + 1] == u',')
                        ++i;
                    fieldStart = i + 1;
                }
            }
            else if (c == u',' && !inQuotes)
            {
                fields.emplace_back(text, fieldStart, i - fieldStart);
                fieldStart = i + 1;
            }
        }
        if (fieldStart >= text.size())
            return true;
        if (!inQuotes)
        {
            fields.emplace_back(text, fieldStart, std::u16string::npos);
            return true;
        }
    }
}

std::vector<std::pair<std::u16string, std::u16string>> RecordReader::ReadKeyValues()
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    std::map<std::u16string, size_t> slots;
    std::u16string line;
    while (CanRead() && ReadLine(true, line))
    {
        if (line.compare(0, 2, kCommentPrefix) == 0)
            continue;
        // Only the first equals sign splits the line, so a=b=c has the value b=c.
        const std::u16string::size_type equals = line.find(u'=');
        if (equals == std::u16string::npos || equals == 0 || equals + 1 == line.size())
            continue;
        std::u16string key = Trim(line.substr(0, equals));
        std::u16string value = Trim(line.substr(equals + 1));
        // Unescaping follows trimming, so escaped breaks at either end of a value survive.
        UnescapeLineBreaks(value);
        // The map holds indices, which stay valid as entries grows. With a=1, b=2, a=3 the result
        // is a=3, b=2: the later value takes the first position.
        auto [slot, added] = slots.emplace(key, entries.size());
        if (added)
            entries.emplace_back(std::move(key), std::move(value));
        else
            entries[slot->second].second = std::move(value);
    }
    return entries;
}

// The output is cleared first, so a failed read leaves an empty table.
bool ReadTable(const uint8_t* data, size_t size, TableText& table)
{
    table.languages.clear();
    table.rows.clear();
    if (data == nullptr || size == 0)
        return false;
    RecordReader reader(data, size);
    std::vector<std::u16string> fields;
    if (!reader.ReadRecord(fields) || fields.size() < 2)
        return false;
    // Rows keep their key at index 0, so languages[n] matches column n + 1. Row lengths are not
    // checked against the header; test the size before indexing.
    table.languages.assign(fields.begin() + 1, fields.end());
    while (reader.ReadRecord(fields) && !fields.empty())
        table.rows.push_back(fields);
    return true;
}
} // namespace SkarrowLocalization
