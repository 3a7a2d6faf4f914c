// The version tables' text forms and the one-step file replacement (ContentIndex.h).
#include "Managed/Skarrow/Presentation/ContentIndex.h"
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace SkarrowContentIndex
{
namespace
{
// Empty pieces are kept and the result has at least one piece: "a-3," split at "," gives "a-3" and
// "", and an empty text gives one empty piece. The parsers below count the pieces, so dropping the
// empty ones would let "a--3" pass as a and 3.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The whole text must be one number that fits 32 bits: "12" and "+12" pass, while "", "12 " and
// "2147483648" fail.
bool ParseVersion(const std::string& text, int32_t& version)
{
    if (text.empty())
        return false;
    const char* begin = text.data();
    // std::from_chars takes no leading plus sign, so it is stepped over here.
    if (*begin == '+')
        ++begin;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(begin, end, version);
    // Comparing ptr with end refuses trailing text; from_chars alone would take "12x" as 12.
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

// Adds one parsed pair to the table, or says why it is skipped.
void AddChecked(Table& table, const std::string& name, const std::string& versionText, bool lastWins,
                std::vector<std::string>& problems)
{
    std::string reason;
    int32_t version = 0;
    if (!IsSafeName(name, reason))
    {
        problems.push_back("the entry \"" + name + "\" is skipped: " + reason);
        return;
    }
    if (!ParseVersion(versionText, version))
    {
        problems.push_back("the entry \"" + name + "\" is skipped: its version \"" + versionText +
                           "\" is not a whole number");
        return;
    }
    const int32_t index = Find(table, name);
    if (index < 0)
    {
        table.emplace_back(name, version);
        return;
    }
    // ParseVersionList passes true and ParseIndex false. The entry keeps the place of its first
    // occurrence, so the list "a:3;b:7;a:5" becomes a 5, b 7.
    if (lastWins)
    {
        table[size_t(index)].second = version;
        return;
    }
    problems.push_back("the entry \"" + name + "\" occurs again and is skipped");
}
} // namespace

bool IsSafeName(const std::string& name, std::string& reason)
{
    if (name.empty())
    {
        reason = "the name is empty";
        return false;
    }
    for (unsigned char c : name)
    {
        if (c < 0x20 || c == 0x7f)
        {
            reason = "the name holds a control character";
            return false;
        }
        if (c == '/' || c == '\\')
        {
            reason = "the name holds a path separator";
            return false;
        }
        // A "-" in a name would split its index piece into three parts, as in "a-b-3", and
        // ParseIndex would drop the entry silently; a "," would cut the piece in two.
        if (c == '-' || c == ',')
        {
            reason = "the name holds a separator of the version index";
            return false;
        }
    }
    // The search also refuses two dots inside a name, such as "a..b", while "a.b" passes; a single
    // "." needs its own test.
    if (name == "." || name == ".." || name.find("..") != std::string::npos)
    {
        reason = "the name holds a \"..\" segment";
        return false;
    }
    return true;
}

// The table a 3, b 7 gives "a-3,b-7,", and an empty table gives an empty text, which ParseIndex
// reads back as an empty table.
std::string FormatIndex(const Table& table)
{
    std::string text;
    for (const auto& [name, version] : table)
        text += name + "-" + std::to_string(version) + ",";
    return text;
}

Table ParseIndex(const std::string& text, std::vector<std::string>& problems)
{
    Table table;
    for (const std::string& piece : Split(text, ','))
    {
        const std::vector<std::string> parts = Split(piece, '-');
        if (parts.size() != 2)
            continue;
        AddChecked(table, parts[0], parts[1], false, problems);
    }
    return table;
}

Table ParseVersionList(const std::string& text, std::vector<std::string>& problems)
{
    Table table;
    // Split returns one empty part for an empty text, which would otherwise be reported as a bad
    // entry.
    if (text.empty())
        return table;
    for (const std::string& part : Split(text, ';'))
    {
        const std::vector<std::string> pieces = Split(part, ':');
        if (pieces.size() != 2)
        {
            problems.push_back("the version list part \"" + part + "\" is not name:version and is skipped");
            continue;
        }
        AddChecked(table, pieces[0], pieces[1], true, problems);
    }
    return table;
}

namespace
{
// A forward-only reader for ParseTableJson. It holds a reference, so the text must outlive it.
// When String or Scalar fails, at may already stand inside the value, so the caller gives up on
// the text instead of trying another form.
struct JsonCursor
{
    const std::string& text;
    size_t at = 0;
    void Skip()
    {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Take(char c)
    {
        Skip();
        if (at < text.size() && text[at] == c)
        {
            ++at;
            return true;
        }
        return false;
    }
    // A JSON string; escapes other than \uXXXX keep the escaped character.
    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        out.clear();
        // The loop ends at the closing quote or at the end of the text; the Take after it tells
        // the two apart, so an unterminated string fails.
        while (at < text.size() && text[at] != '"')
        {
            char c = text[at++];
            if (c == '\\')
            {
                if (at >= text.size())
                    return false;
                c = text[at++];
                if (c == 'u')
                {
                    // Four digits must remain, or from_chars would be given a range beyond the end
                    // of the text.
                    if (at + 4 > text.size())
                        return false;
                    unsigned value = 0;
                    const auto result = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
                    if (result.ptr != text.data() + at + 4)
                        return false;
                    at += 4;
                    c = value < 0x80 ? char(value) : '?';
                }
                else if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            out += c;
        }
        return Take('"');
    }
    // A value's text up to the next "," or "}" outside strings (no nesting is taken).
    bool Scalar(std::string& out)
    {
        Skip();
        // The opening quote is put back in front so that ParseVersion refuses a number given as a
        // string.
        if (at < text.size() && text[at] == '"')
            return String(out) && (out = "\"" + out, true);
        const size_t start = at;
        while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != '{' && text[at] != '[')
            ++at;
        // A nested object or array fails the member and with it the whole table.
        if (at < text.size() && (text[at] == '{' || text[at] == '['))
            return false;
        out = text.substr(start, at - start);
        while (!out.empty() &&
               (out.back() == ' ' || out.back() == '\t' || out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return !out.empty();
    }
};
} // namespace

// A fault in the structure empties the table, while a bad member only loses itself:
// {"a":1,"b":"x","c":2} gives a 1 and c 2 with one line in problems.
bool ParseTableJson(const std::string& text, Table& table, std::vector<std::string>& problems)
{
    table.clear();
    JsonCursor cursor{text};
    if (!cursor.Take('{'))
    {
        problems.push_back("the table is not a JSON object");
        return false;
    }
    if (cursor.Take('}'))
    {
        cursor.Skip();
        if (cursor.at == text.size())
            return true;
        problems.push_back("the table has text after its object");
        table.clear();
        return false;
    }
    for (;;)
    {
        std::string name, value;
        if (!cursor.String(name) || !cursor.Take(':') || !cursor.Scalar(value))
        {
            problems.push_back("the table is not a flat JSON object of names and numbers");
            table.clear();
            return false;
        }
        std::string reason;
        int32_t version = 0;
        if (!IsSafeName(name, reason))
            problems.push_back("the member \"" + name + "\" is skipped: " + reason);
        else if (!ParseVersion(value, version))
            problems.push_back("the member \"" + name + "\" is skipped: " + value + " is not a whole number");
        else if (Find(table, name) >= 0)
            problems.push_back("the member \"" + name + "\" occurs again and is skipped");
        else
            table.emplace_back(name, version);
        // After a comma the loop needs another member, so {"a":1,} is refused as a whole.
        if (cursor.Take(','))
            continue;
        if (cursor.Take('}'))
            break;
        problems.push_back("the table is not a flat JSON object of names and numbers");
        table.clear();
        return false;
    }
    cursor.Skip();
    if (cursor.at != text.size())
    {
        problems.push_back("the table has text after its object");
        table.clear();
        return false;
    }
    return true;
}

int32_t Find(const Table& table, const std::string& name)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first == name)
            return int32_t(i);
    return -1;
}

bool ReplaceFile(const std::string& path, const void* bytes, size_t size, std::string& error)
{
    // The temporary file lies in the folder of path because rename replaces a file in one step
    // only within one file system. A leftover of an interrupted write is truncated by "wb".
    const std::string temporary = path + "-partial";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        error = temporary + " cannot be created: " + std::strerror(errno);
        return false;
    }
    // With size 0 nothing is read from bytes, so it may be null, and path becomes an empty file.
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    // fflush hands the stdio buffer to the system and fsync asks for it to reach the storage. Both
    // come before the rename, since a power loss could otherwise leave path naming incomplete
    // content.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // The file is closed even after a failed write, so the handle does not leak, and a failed
    // close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed)
    {
        error = temporary + " cannot be written: " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = temporary + " cannot replace " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
} // namespace SkarrowContentIndex
