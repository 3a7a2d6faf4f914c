/*
 * Reads an XML property list in one forward pass and builds a tree of PropertyListValue.
 * ReadPropertyListFile loads the bytes and hands them to ParsePropertyList, which runs a Parser
 * over them. Document handles what surrounds the root, Value calls itself for nested containers,
 * and Tag and Content read the pieces. The parsing methods share one cursor, m_At, and pass
 * failure up by returning false, with the first message kept in m_Error.
 */
#include "Platform/Shell/PropertyList.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include "Runtime/Logging/Check.h"

namespace
{
// Works on the caller's buffer without copying it, so that buffer must outlive the parser. The
// text needs no terminating zero, because reads are checked against m_End. One object parses one
// document, as neither the cursor nor the error is reset.
class Parser
{
public:
    Parser(const char* text, size_t length) : m_Text(text), m_End(text + length), m_At(text) {}

    bool Document(PropertyListValue& out)
    {
        SkipMisc();
        if (!StartsWith("<plist"))
            return Fail("no <plist> element");
        m_At += 6;
        // The byte after the name must end it, so an element named plists is refused. Attributes
        // are then skipped unread.
        if (m_At < m_End && *m_At != '>' && *m_At != ' ' && *m_At != '\t' && *m_At != '\r' && *m_At != '\n')
            return Fail("no <plist> element");
        if (!SkipPast(">"))
            return Fail("unterminated <plist> tag");
        SkipSpace();
        // The root has depth 1, so it counts towards kPropertyListMaxDepth.
        if (!Value(out, 1))
            return false;
        SkipSpace();
        if (!Consume("</plist>"))
            return Fail("expected </plist>");
        SkipMisc();
        if (m_At != m_End)
            return Fail("text after </plist>");
        return true;
    }

    const std::string& Error() const { return m_Error; }

private:
    // Keeps only the first message, with the zero-based offset of the cursor at that moment. The
    // result is false so that callers can fail in a single return statement.
    bool Fail(const char* what)
    {
        if (m_Error.empty())
            m_Error = std::string(what) + " at byte " + std::to_string(m_At - m_Text);
        return false;
    }

    bool StartsWith(const char* prefix) const
    {
        const size_t length = std::strlen(prefix);
        // Comparing lengths first keeps memcmp inside the buffer. The difference cannot be
        // negative, because m_At never passes m_End.
        return size_t(m_End - m_At) >= length && std::memcmp(m_At, prefix, length) == 0;
    }
    bool Consume(const char* prefix)
    {
        if (!StartsWith(prefix))
            return false;
        m_At += std::strlen(prefix);
        return true;
    }
    bool SkipPast(const char* marker)
    {
        const size_t length = std::strlen(marker);
        for (; size_t(m_End - m_At) >= length; ++m_At)
            if (std::memcmp(m_At, marker, length) == 0)
            {
                m_At += length;
                return true;
            }
        // With no marker left the cursor goes to the end, so SkipSpace and SkipMisc, which ignore
        // the result, still stop looping.
        m_At = m_End;
        return false;
    }
    void SkipSpace()
    {
        while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\r' || *m_At == '\n'))
            ++m_At;
        while (StartsWith("<!--"))
        {
            SkipPast("-->");
            while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\r' || *m_At == '\n'))
                ++m_At;
        }
    }
    // Space, comments, the XML declaration and the document type.
    void SkipMisc()
    {
        for (;;)
        {
            SkipSpace();
            if (StartsWith("<?"))
                SkipPast("?>");
            else if (StartsWith("<!DOCTYPE"))
                SkipPast(">");
            else
                return;
        }
    }

    // "<name>" or "<name/>": the name, and whether it was empty.
    bool Tag(std::string& name, bool& empty)
    {
        // Without this test a closing tag would give an empty name and the misleading message
        // "unterminated tag".
        if (StartsWith("</"))
            return Fail("unexpected closing tag");
        if (!Consume("<"))
            return Fail("expected an element");
        const char* start = m_At;
        while (m_At < m_End && *m_At != '>' && *m_At != '/' && *m_At != ' ')
            ++m_At;
        name.assign(start, m_At);
        while (m_At < m_End && *m_At == ' ')
            ++m_At;
        // Only spaces may stand between the name and the end of the tag, so a value element with
        // attributes fails at the next test.
        empty = Consume("/");
        if (!Consume(">"))
            return Fail("unterminated tag");
        return true;
    }

    // The text up to "</name>", entities decoded.
    bool Content(const std::string& name, std::string& out)
    {
        const std::string end = "</" + name + ">";
        out.clear();
        while (m_At < m_End && !StartsWith(end.c_str()))
        {
            if (*m_At == '<')
                return Fail("markup inside a text element");
            if (*m_At != '&')
            {
                out.push_back(*m_At++);
                continue;
            }
            const char* semicolon = static_cast<const char*>(std::memchr(m_At, ';', size_t(m_End - m_At)));
            if (semicolon == nullptr)
                return Fail("unterminated entity");
            const std::string entity(m_At + 1, semicolon);
            if (entity == "lt")
                out.push_back('<');
            else if (entity == "gt")
                out.push_back('>');
            else if (entity == "amp")
                out.push_back('&');
            else if (entity == "quot")
                out.push_back('"');
            else if (entity == "apos")
                out.push_back('\'');
            else if (entity.size() > 1 && entity[0] == '#')
            {
                const bool hex = entity[1] == 'x' || entity[1] == 'X';
                char* stop = nullptr;
                // Skips the # and, for hex, the x: entity #x41 is read from 41 in base 16 and
                // gives 65, the letter A. With no digits at all code is 0, which the next test
                // refuses along with values above the Unicode range.
                const unsigned long code = std::strtoul(entity.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
                if (*stop != '\0' || code == 0 || code > 0x10FFFF)
                    return Fail("bad character reference");
                AppendUtf8(uint32_t(code), out);
            }
            else
                return Fail("unknown entity");
            // Moved only after decoding, so an entity error gives the position of the ampersand.
            m_At = semicolon + 1;
        }
        if (!Consume(end.c_str()))
            return Fail("unterminated element");
        return true;
    }

    // Writes a code point in one to four bytes: in the longer forms the first byte carries the
    // length mark and the high bits, the others six bits each. 0x20AC takes the three-byte branch
    // and gives E2 82 AC.
    static void AppendUtf8(uint32_t code, std::string& out)
    {
        if (code < 0x80)
            out.push_back(char(code));
        else if (code < 0x800)
        {
            out.push_back(char(0xC0 | (code >> 6)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            out.push_back(char(0xE0 | (code >> 12)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (code >> 18)));
            out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(char(0x80 | (code & 0x3F)));
        }
    }

    // Collects six bits per character and writes three bytes for each group of four. White space
    // is skipped, and after the first = only more = or white space may follow. A false result can
    // leave out partly filled.
    static bool DecodeBase64(const std::string& text, std::string& out)
    {
        out.clear();
        uint32_t bits = 0;
        int count = 0, padding = 0;
        for (const char c : text)
        {
            int value;
            if (c >= 'A' && c <= 'Z')
                value = c - 'A';
            else if (c >= 'a' && c <= 'z')
                value = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                value = c - '0' + 52;
            else if (c == '+')
                value = 62;
            else if (c == '/')
                value = 63;
            else if (c == '=')
            {
                ++padding;
                continue;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            else
                return false;
            if (padding != 0)
                return false;
            bits = (bits << 6) | uint32_t(value);
            if (++count == 4)
            {
                out.push_back(char(bits >> 16));
                out.push_back(char(bits >> 8));
                out.push_back(char(bits));
                bits = 0;
                count = 0;
            }
        }
        // A lone last character holds just six bits, too few for a byte. Missing padding is
        // accepted, since the number of characters left over decides the tail.
        if (count == 1 || padding > 2)
            return false;
        // Two characters hold 12 bits, of which the low 4 are dropped; three hold 18, of which the
        // low 2 are. TWE= gives 19, 22 and 4, so bits is 79236 and the bytes are 77 and 97.
        if (count == 2)
            out.push_back(char(bits >> 4));
        else if (count == 3)
        {
            out.push_back(char(bits >> 10));
            out.push_back(char(bits >> 2));
        }
        return true;
    }

    // Expects the cursor on the opening tag, since Tag skips no space before it, and on success
    // leaves it just after the element. Pass a fresh out, as containers append to it.
    bool Value(PropertyListValue& out, int depth)
    {
        // Tested before the tag is read, so the recursion stops at a fixed depth whatever the
        // input.
        if (depth > kPropertyListMaxDepth)
            return Fail("nesting too deep");
        std::string name;
        bool empty = false;
        if (!Tag(name, empty))
            return false;
        if (name == "dict")
        {
            out.type = PropertyListValue::kDictionary;
            if (empty)
                return true;
            for (;;)
            {
                SkipSpace();
                if (Consume("</dict>"))
                    return true;
                std::string keyTag;
                bool keyEmpty = false;
                if (!Tag(keyTag, keyEmpty))
                    return false;
                if (keyTag != "key")
                    return Fail("expected <key> in a dict");
                std::string key;
                if (!keyEmpty && !Content("key", key))
                    return false;
                SkipSpace();
                if (StartsWith("</dict>"))
                    return Fail("a key without a value");
                PropertyListValue value;
                if (!Value(value, depth + 1))
                    return false;
                // Appends without looking for the key, so repeated ones all stay, and Find sees
                // the first.
                out.entries.push_back(PropertyListEntry{std::move(key), std::move(value)});
            }
        }
        if (name == "array")
        {
            out.type = PropertyListValue::kArray;
            if (empty)
                return true;
            for (;;)
            {
                SkipSpace();
                if (Consume("</array>"))
                    return true;
                PropertyListValue item;
                if (!Value(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
            }
        }
        if (name == "true" || name == "false")
        {
            if (!empty && !Consume(("</" + name + ">").c_str()))
                return Fail("unterminated boolean");
            out.type = PropertyListValue::kBoolean;
            out.boolean = name == "true";
            return true;
        }
        if (name != "string" && name != "integer" && name != "real" && name != "date" && name != "data")
            return Fail(("unknown element <" + name + ">").c_str());
        std::string content;
        // The empty form leaves content blank. That is accepted for string, date and data, but
        // integer and real are refused further down for having no digits.
        if (!empty && !Content(name, content))
            return false;
        if (name == "string")
        {
            out.type = PropertyListValue::kString;
            out.text = std::move(content);
            return true;
        }
        if (name == "date")
        {
            out.type = PropertyListValue::kDate;
            out.text = std::move(content);
            return true;
        }
        if (name == "data")
        {
            out.type = PropertyListValue::kData;
            if (!DecodeBase64(content, out.text))
                return Fail("bad base64 data");
            return true;
        }
        const std::string trimmed = Trim(content);
        char* stop = nullptr;
        // strtoll and strtod set errno on a range error but do not clear it on success, so a stale
        // ERANGE would reject a good number.
        errno = 0;
        if (name == "integer")
        {
            out.type = PropertyListValue::kInteger;
            out.integer = std::strtoll(trimmed.c_str(), &stop, 10);
        }
        else
        {
            out.type = PropertyListValue::kReal;
            out.real = std::strtod(trimmed.c_str(), &stop);
        }
        // The empty test is needed because strtoll stops at once on an empty text, where *stop is
        // already the final zero. 12px fails by stopping at p, and a number out of range fails by
        // ERANGE.
        if (trimmed.empty() || *stop != '\0' || errno == ERANGE)
            return Fail(("bad number in <" + name + ">").c_str());
        return true;
    }

    static std::string Trim(const std::string& text)
    {
        size_t begin = 0, end = text.size();
        while (begin < end && std::strchr(" \t\r\n", text[begin]) != nullptr)
            ++begin;
        while (end > begin && std::strchr(" \t\r\n", text[end - 1]) != nullptr)
            --end;
        return text.substr(begin, end - begin);
    }

    const char* m_Text;
    const char* m_End;
    // Next byte to read, from m_Text up to and including m_End, where nothing is left.
    const char* m_At;
    std::string m_Error;
};
} // namespace

const PropertyListValue* PropertyListValue::Find(const char* key) const
{
    if (type != kDictionary || key == nullptr)
        return nullptr;
    // The result points into entries, so it is valid only until this value is changed or
    // destroyed.
    for (const auto& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

bool ParsePropertyList(const char* text, size_t length, PropertyListValue& out, std::string& error)
{
    if (text == nullptr)
    {
        error = "no text";
        return false;
    }
    Parser parser(text, length);
    // Parsed into a local, because containers fill up as they are read and a late error would
    // otherwise leave half a tree in out.
    PropertyListValue value;
    if (!parser.Document(value))
    {
        error = parser.Error();
        return false;
    }
    out = std::move(value);
    return true;
}

bool ReadPropertyListFile(const char* path, PropertyListValue& out)
{
    if (path == nullptr)
        return false;
    // Binary mode keeps line ends as they are, so the offsets in messages match the file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    SK_REFUSE_UNLESS(ParsePropertyList(text.data(), text.size(), out, error), false,
                     "The property list \"%s\" cannot be read: %s", path, error.c_str());
    return true;
}
