// The type-name parser (TypeNameParser.h). Blanks (spaces and tabs) are skipped between tokens.
// A name ends at any of '"', '&', '*', '+', ',', '.', '=', '[', ']' and the backquote; an
// assembly name ends at the same characters except '.'. A backslash takes the following character
// into the name and stays in the stored text.
#include "Libraries/libqorv/vm/TypeNameParser.h"
#include <cstring>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/ObjectRecords.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::vm
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool EndsName(char c, bool assembly)
{
    switch (c)
    {
    case '"':
    case '&':
    case '*':
    case '+':
    case ',':
    case '=':
    case '[':
    case ']':
    case '`':
        return true;
    case '.':
        return !assembly;
    default:
        return false;
    }
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Four dot-separated decimal numbers, each at most 65535; false leaves `info` untouched.
bool ParseVersion(std::string_view text, QorvTypeNameParseInfo& info)
{
    uint16_t parts[4] = {};
    size_t at = 0;
    for (int part = 0; part < 4; ++part)
    {
        if (part > 0)
        {
            if (at >= text.size() || text[at] != '.')
                return false;
            ++at;
        }
        uint32_t value = 0;
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        {
            value = value * 10 + static_cast<uint32_t>(text[at] - '0');
            if (value > 0xFFFF)
                return false;
            ++at;
        }
        if (at == start)
            return false;
        parts[part] = static_cast<uint16_t>(value);
    }
    if (at != text.size())
        return false;
    info.versionMajor = parts[0];
    info.versionMinor = parts[1];
    info.versionBuild = parts[2];
    info.versionRevision = parts[3];
    return true;
}

} // namespace

TypeNameParser::TypeNameParser(QorvTypeNameParseInfo& info, std::string_view text, bool partial)
    : TypeNameParser(info, text, partial, 0)
{
}

TypeNameParser::TypeNameParser(QorvTypeNameParseInfo& info, std::string_view text, bool partial,
                               int32_t depth)
    : m_Info(info), m_Begin(text.data()), m_Cursor(text.data()), m_End(text.data() + text.size()),
      m_Partial(partial), m_Depth(depth)
{
}

void TypeNameParser::SkipBlanks()
{
    while (!AtEnd() && IsBlank(Peek()))
        ++m_Cursor;
}

bool TypeNameParser::ScanName(bool assembly, std::string_view& name)
{
    const char* start = m_Cursor;
    while (!AtEnd() && !EndsName(Peek(), assembly))
    {
        if (Peek() == '\\')
        {
            ++m_Cursor;
            if (AtEnd())
                return false;
        }
        ++m_Cursor;
    }
    // Blanks before the terminating character belong to the space between tokens.
    name = TrimTrailingBlanks(std::string_view(start, static_cast<size_t>(m_Cursor - start)));
    return !name.empty();
}

// At a backquote: the backquote and its decimal digits; adds them to `arity`.
bool TypeNameParser::ScanArity(uint32_t& arity)
{
    ++m_Cursor;
    uint32_t value = 0;
    const char* digits = m_Cursor;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
    {
        value = value * 10 + static_cast<uint32_t>(Peek() - '0');
        if (value > kMaxArity)
            return false;
        ++m_Cursor;
    }
    if (m_Cursor == digits)
        return false;
    arity += value;
    return arity <= kMaxArity;
}

bool TypeNameParser::ParseTypeName(uint32_t& arity)
{
    const char* start = m_Cursor;
    const char* lastDot = nullptr;
    const char* end = nullptr;
    std::string_view part;
    for (;;)
    {
        if (!ScanName(false, part))
            return false;
        end = part.data() + part.size();
        if (AtEnd() || Peek() != '.')
            break;
        lastDot = m_Cursor;
        ++m_Cursor;
    }
    if (!AtEnd() && Peek() == '`')
    {
        if (!ScanArity(arity))
            return false;
        end = m_Cursor;
    }
    if (lastDot != nullptr)
    {
        m_Info.typeNamespace.assign(start, lastDot);
        m_Info.typeName.assign(lastDot + 1, end);
    }
    else
    {
        m_Info.typeNamespace.clear();
        m_Info.typeName.assign(start, end);
    }
    return true;
}

bool TypeNameParser::ParseNestedNames(uint32_t& arity)
{
    while (!AtEnd() && Peek() == '+')
    {
        ++m_Cursor;
        const char* start = m_Cursor;
        std::string_view name;
        if (!ScanName(false, name))
            return false;
        const char* end = name.data() + name.size();
        if (!AtEnd() && Peek() == '`')
        {
            if (!ScanArity(arity))
                return false;
            end = m_Cursor;
        }
        m_Info.nestedNames.emplace_back(start, end);
    }
    return true;
}

// At a '[': whether it opens an array specifier ("[]", "[,", "[*") rather than generic arguments.
bool TypeNameParser::OpensArraySpecifier() const
{
    const char* next = m_Cursor + 1;
    if (next < m_End && IsBlank(*next))
        ++next;
    return next < m_End && (*next == ']' || *next == ',' || *next == '*');
}

bool TypeNameParser::ParseGenericArguments(uint32_t arity)
{
    if (m_Depth >= kMaxGenericDepth)
        return false;
    ++m_Cursor;
    SkipBlanks();
    if (AtEnd())
        return false;
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
            return false;
        const bool bracketed = Peek() == '[';
        if (bracketed)
            ++m_Cursor;
        QorvTypeNameParseInfo& argument = m_Info.genericArguments.emplace_back();
        TypeNameParser nested(argument, std::string_view(m_Cursor, static_cast<size_t>(m_End - m_Cursor)),
                              true, m_Depth + 1);
        if (!nested.Parse(bracketed))
            return false;
        m_Cursor += nested.Cursor();
        SkipBlanks();
        if (bracketed)
        {
            if (AtEnd() || Peek() != ']')
                return false;
            ++m_Cursor;
            SkipBlanks();
        }
        if (AtEnd())
            return false;
        if (Peek() == ']')
        {
            ++m_Cursor;
            break;
        }
        if (Peek() != ',')
            return false;
        ++m_Cursor;
    }
    return m_Info.genericArguments.size() == arity;
}

bool TypeNameParser::ParseModifiers()
{
    SkipBlanks();
    while (!AtEnd() && Peek() == '*')
    {
        m_Info.modifiers.push_back(QorvTypeNameParseInfo::kPointer);
        ++m_Cursor;
        SkipBlanks();
    }
    while (!AtEnd() && Peek() == '[' && OpensArraySpecifier())
    {
        ++m_Cursor;
        int32_t rank = 1;
        for (;;)
        {
            SkipBlanks();
            if (AtEnd())
                return false;
            const char c = Peek();
            ++m_Cursor;
            if (c == ']')
                break;
            if (c == ',')
            {
                if (++rank > kMaxArrayRank)
                    return false;
            }
            else if (c == '*')
                m_Info.modifiers.push_back(QorvTypeNameParseInfo::kBoundedNextArray);
            else
                return false;
        }
        m_Info.modifiers.push_back(rank);
        SkipBlanks();
    }
    if (!AtEnd() && Peek() == '&')
    {
        m_Info.modifiers.push_back(QorvTypeNameParseInfo::kByReference);
        ++m_Cursor;
        SkipBlanks();
    }
    return true;
}

bool TypeNameParser::ParseAssemblyName()
{
    SkipBlanks();
    std::string_view name;
    if (!ScanName(true, name))
        return false;
    m_Info.assemblyName.assign(name);
    ParseProperties();
    return true;
}

// Pairs of ", Key=Value"; the value runs to the next ',' or ']'. A pair that is not understood
// (unknown key, malformed version, token of another length) is consumed and ends the list; a key
// without '=' or a value leaves the cursor at its comma. Either way the text that remains makes a
// non-partial parse fail.
void TypeNameParser::ParseProperties()
{
    for (;;)
    {
        SkipBlanks();
        if (AtEnd() || Peek() != ',')
            return;
        const char* comma = m_Cursor;
        ++m_Cursor;
        SkipBlanks();
        std::string_view key;
        if (!ScanName(false, key) || AtEnd() || Peek() != '=')
        {
            m_Cursor = comma;
            return;
        }
        ++m_Cursor;
        SkipBlanks();
        const char* valueStart = m_Cursor;
        while (!AtEnd() && Peek() != ',' && Peek() != ']')
            ++m_Cursor;
        const std::string_view value =
            TrimTrailingBlanks(std::string_view(valueStart, static_cast<size_t>(m_Cursor - valueStart)));
        if (value.empty())
        {
            m_Cursor = comma;
            return;
        }
        if (key == "Version")
        {
            if (!ParseVersion(value, m_Info))
                return;
        }
        else if (key == "Culture")
            m_Info.culture.assign(value);
        else if (key == "PublicKey")
        {
            if (value != "null")
                m_Info.publicKey.assign(value);
        }
        else if (key == "PublicKeyToken")
        {
            if (value == "null")
                m_Info.publicKeyToken[0] = 0;
            else if (value.size() == 16)
            {
                std::memcpy(m_Info.publicKeyToken, value.data(), 16);
                m_Info.publicKeyToken[16] = 0;
            }
            else
                return;
        }
        else
            return;
    }
}

bool TypeNameParser::Finish() const
{
    const char* at = m_Cursor;
    while (at < m_End && IsBlank(*at))
        ++at;
    return at == m_End || m_Partial;
}

bool TypeNameParser::Parse(bool acceptAssembly)
{
    m_AcceptAssembly = acceptAssembly;
    SkipBlanks();
    if (AtEnd())
        return false;
    uint32_t arity = 0;
    if (!ParseTypeName(arity) || !ParseNestedNames(arity))
        return false;
    SkipBlanks();
    if (!AtEnd() && Peek() == '[' && !OpensArraySpecifier())
    {
        if (!ParseGenericArguments(arity))
            return false;
    }
    if (!ParseModifiers())
        return false;
    if (m_AcceptAssembly)
    {
        SkipBlanks();
        if (!AtEnd() && Peek() == ',')
        {
            ++m_Cursor;
            SkipBlanks();
            if (AtEnd() || !ParseAssemblyName())
                return false;
        }
    }
    return Finish();
}

bool TypeNameParser::ParseAssembly()
{
    SkipBlanks();
    if (AtEnd() || !ParseAssemblyName())
        return false;
    return Finish();
}

std::string TypeNameParser::QualifyTypeName(std::string_view name, std::string_view assemblyName)
{
    QorvTypeNameParseInfo info;
    TypeNameParser parser(info, name, false);
    std::string out(name);
    if (parser.Parse(true) && info.assemblyName.empty())
    {
        out += ", ";
        out += assemblyName;
    }
    return out;
}

QorvString* TypeNameParser::QualifyTypeName(QorvString* name, const char* assemblyName)
{
    if (name == nullptr || assemblyName == nullptr)
        return name;
    const std::string text = utils::StringUtils::Utf16ToUtf8(name->chars, name->length);
    const std::string qualified = QualifyTypeName(text, assemblyName);
    if (qualified.size() == text.size())
        return name;
    return String::NewLen(qualified.data(), static_cast<uint32_t>(qualified.size()));
}

} // namespace qorv::vm
