#include "Tools/qorvgen/DeclarationLexer.h"
#include <cerrno>
#include <cstdlib>

namespace qorv::gen
{

namespace
{

// Names are ASCII: letters, '_' and (after the first) digits. Other characters appear only in
// strings and comments.
bool IsIdentifierStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool IsIdentifierPart(unsigned char c)
{
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Lexer
{
public:
    explicit Lexer(std::string_view source) : m_Source(source) {}

    TokenList Run()
    {
        TokenList list;
        list.tokens.reserve(m_Source.size() / 4 + 16);
        m_List = &list;
        bool adjacent = false;
        for (;;)
        {
            adjacent = !SkipSpace() && !list.tokens.empty();
            Token t;
            t.line = m_Line;
            t.column = Column();
            t.adjacent = adjacent;
            if (m_Pos >= m_Source.size())
            {
                t.kind = TokenKind::kEnd;
                list.tokens.push_back(std::move(t));
                break;
            }
            Next(t);
            list.tokens.push_back(std::move(t));
            if (list.tokens.back().kind == TokenKind::kError)
                break; // the parser reports it; nothing after it is trusted
        }
        if (list.tokens.back().kind != TokenKind::kEnd)
        {
            Token end;
            end.line = m_Line;
            end.column = Column();
            list.tokens.push_back(end);
        }
        // Error and string tokens point into `messages`; fix their views now that the list no
        // longer grows.
        size_t message = 0;
        for (Token& token : list.tokens)
            if (token.kind == TokenKind::kError || token.kind == TokenKind::kString)
                token.text = list.messages[message++];
        return list;
    }

private:
    int32_t Column() const { return static_cast<int32_t>(m_Pos - m_LineStart) + 1; }

    char At(size_t offset = 0) const
    {
        return m_Pos + offset < m_Source.size() ? m_Source[m_Pos + offset] : '\0';
    }

    // Skips white space and comments; returns true when anything was skipped.
    bool SkipSpace()
    {
        const size_t start = m_Pos;
        while (m_Pos < m_Source.size())
        {
            const char c = m_Source[m_Pos];
            if (c == '\n')
            {
                ++m_Pos;
                ++m_Line;
                m_LineStart = m_Pos;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
                ++m_Pos;
            else if (c == '/' && At(1) == '/')
            {
                while (m_Pos < m_Source.size() && m_Source[m_Pos] != '\n')
                    ++m_Pos;
            }
            else if (c == '/' && At(1) == '*')
            {
                m_Pos += 2;
                while (m_Pos < m_Source.size() && !(m_Source[m_Pos] == '*' && At(1) == '/'))
                {
                    if (m_Source[m_Pos] == '\n')
                    {
                        m_LineStart = m_Pos + 1;
                        ++m_Line;
                    }
                    ++m_Pos;
                }
                m_Pos = m_Pos < m_Source.size() ? m_Pos + 2 : m_Pos;
            }
            else if (static_cast<unsigned char>(c) == 0xEF && At(1) == '\xBB' && At(2) == '\xBF')
                m_Pos += 3; // byte-order mark
            else
                break;
        }
        return m_Pos != start;
    }

    void Fail(Token& t, std::string message)
    {
        t.kind = TokenKind::kError;
        m_List->messages.push_back(std::move(message));
    }

    void Next(Token& t)
    {
        const size_t start = m_Pos;
        const unsigned char c = static_cast<unsigned char>(m_Source[m_Pos]);
        if (c == '@' && At(1) == '"')
        {
            ++m_Pos;
            return VerbatimString(t, start);
        }
        if (IsIdentifierStart(c) || (c == '@' && IsIdentifierStart(static_cast<unsigned char>(At(1)))))
        {
            const size_t nameStart = c == '@' ? m_Pos + 1 : m_Pos;
            m_Pos = nameStart;
            while (m_Pos < m_Source.size() && IsIdentifierPart(static_cast<unsigned char>(m_Source[m_Pos])))
                ++m_Pos;
            t.kind = TokenKind::kIdentifier;
            t.text = m_Source.substr(nameStart, m_Pos - nameStart);
            return;
        }
        if (IsDigit(static_cast<char>(c)) || (c == '.' && IsDigit(At(1))))
            return Number(t, start);
        if (c == '"')
            return String(t, start);
        if (c == '\'')
            return Char(t, start);
        static constexpr std::string_view kPunctuation = "{}()[]<>,;:.=?*&|~-+!^/%";
        if (kPunctuation.find(static_cast<char>(c)) != std::string_view::npos)
        {
            ++m_Pos;
            t.kind = TokenKind::kPunctuation;
            t.text = m_Source.substr(start, 1);
            return;
        }
        ++m_Pos;
        if (c >= 0x80)
        {
            static constexpr char kHex[] = "0123456789ABCDEF";
            return Fail(t,
                        std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xF] +
                            " outside a string or comment: names are made of ASCII letters, digits and '_'");
        }
        Fail(t, c >= 0x20 && c < 0x7F ? std::string("unexpected character '") + static_cast<char>(c) + "'"
                                      : "unexpected byte " + std::to_string(c));
    }

    void Number(Token& t, size_t start)
    {
        bool real = false;
        if (At() == '0' && (At(1) == 'x' || At(1) == 'X'))
        {
            m_Pos += 2;
            uint64_t value = 0;
            bool overflow = false, any = false;
            while (HexValue(At()) >= 0)
            {
                overflow |= value >> 60 != 0;
                value = value * 16 + static_cast<uint64_t>(HexValue(At()));
                ++m_Pos;
                any = true;
            }
            if (!any)
                return Fail(t, "hexadecimal number without digits");
            if (overflow)
                return Fail(t, "integer constant is too large");
            t.integer = value;
        }
        else
        {
            while (IsDigit(At()))
                ++m_Pos;
            if (At() == '.' && IsDigit(At(1)))
            {
                real = true;
                ++m_Pos;
                while (IsDigit(At()))
                    ++m_Pos;
            }
            if ((At() == 'e' || At() == 'E') &&
                (IsDigit(At(1)) || ((At(1) == '+' || At(1) == '-') && IsDigit(At(2)))))
            {
                real = true;
                m_Pos += 2;
                while (IsDigit(At()))
                    ++m_Pos;
            }
            const std::string digits(m_Source.substr(start, m_Pos - start));
            if (real || At() == 'f' || At() == 'F' || At() == 'd' || At() == 'D' || At() == 'm' ||
                At() == 'M')
            {
                t.kind = TokenKind::kReal;
                t.real = strtod(digits.c_str(), nullptr);
                const char s = At();
                if (s == 'f' || s == 'F' || s == 'd' || s == 'D' || s == 'm' || s == 'M')
                {
                    t.floatSuffix = s == 'f' || s == 'F';
                    t.decimalSuffix = s == 'm' || s == 'M';
                    ++m_Pos;
                }
                return Finish(t, start);
            }
            errno = 0;
            t.integer = strtoull(digits.c_str(), nullptr, 10);
            if (errno == ERANGE)
                return Fail(t, "integer constant is too large");
        }
        t.kind = TokenKind::kInteger;
        for (int i = 0; i < 2; ++i)
        {
            if ((At() == 'u' || At() == 'U') && !t.unsignedSuffix)
            {
                t.unsignedSuffix = true;
                ++m_Pos;
            }
            else if ((At() == 'l' || At() == 'L') && !t.longSuffix)
            {
                t.longSuffix = true;
                ++m_Pos;
            }
        }
        Finish(t, start);
    }

    void Finish(Token& t, size_t start)
    {
        if (IsIdentifierPart(static_cast<unsigned char>(At())))
            return Fail(t, "invalid suffix on a number");
        t.text = m_Source.substr(start, m_Pos - start);
    }

    // Reads one escape after the backslash; returns false (and fails the token) when it is bad.
    bool Escape(Token& t, uint32_t& cp)
    {
        const char e = At();
        ++m_Pos;
        switch (e)
        {
        case 'n':
            cp = '\n';
            return true;
        case 't':
            cp = '\t';
            return true;
        case 'r':
            cp = '\r';
            return true;
        case '0':
            cp = 0;
            return true;
        case 'a':
            cp = 7;
            return true;
        case 'b':
            cp = 8;
            return true;
        case 'f':
            cp = 12;
            return true;
        case 'v':
            cp = 11;
            return true;
        case '\\':
            cp = '\\';
            return true;
        case '\'':
            cp = '\'';
            return true;
        case '"':
            cp = '"';
            return true;
        case 'u':
        {
            cp = 0;
            for (int i = 0; i < 4; ++i)
            {
                const int h = HexValue(At());
                if (h < 0)
                {
                    Fail(t, "\\u needs four hexadecimal digits");
                    return false;
                }
                cp = cp * 16 + static_cast<uint32_t>(h);
                ++m_Pos;
            }
            return true;
        }
        default:
            Fail(t, "unknown escape sequence");
            return false;
        }
    }

    void String(Token& t, size_t start)
    {
        ++m_Pos;
        std::string value;
        while (At() != '"')
        {
            if (m_Pos >= m_Source.size() || At() == '\n')
                return Fail(t, "unterminated string");
            if (At() == '\\')
            {
                ++m_Pos;
                uint32_t cp = 0;
                if (!Escape(t, cp))
                    return;
                AppendUtf8(value, cp);
            }
            else
                value += m_Source[m_Pos++];
        }
        ++m_Pos;
        (void)start;
        t.kind = TokenKind::kString;
        m_List->messages.push_back(std::move(value));
    }

    void VerbatimString(Token& t, size_t start)
    {
        ++m_Pos;
        std::string value;
        for (;;)
        {
            if (m_Pos >= m_Source.size())
                return Fail(t, "unterminated string");
            if (At() == '"')
            {
                if (At(1) != '"')
                    break;
                ++m_Pos;
            }
            else if (At() == '\n')
            {
                ++m_Line;
                m_LineStart = m_Pos + 1;
            }
            value += m_Source[m_Pos++];
        }
        ++m_Pos;
        (void)start;
        t.kind = TokenKind::kString;
        m_List->messages.push_back(std::move(value));
    }

    void Char(Token& t, size_t start)
    {
        ++m_Pos;
        uint32_t cp = 0;
        if (At() == '\\')
        {
            ++m_Pos;
            if (!Escape(t, cp))
                return;
        }
        else if (m_Pos < m_Source.size() && At() != '\'' && At() != '\n')
        {
            const unsigned char c = static_cast<unsigned char>(At());
            if (c >= 0x80)
                return Fail(t, "character constants outside ASCII are written as '\\uXXXX'");
            cp = c;
            ++m_Pos;
        }
        else
            return Fail(t, "empty character constant");
        if (At() != '\'')
            return Fail(t, "unterminated character constant");
        ++m_Pos;
        t.kind = TokenKind::kChar;
        t.integer = cp;
        t.text = m_Source.substr(start, m_Pos - start);
    }

    std::string_view m_Source;
    size_t m_Pos = 0;
    size_t m_LineStart = 0;
    int32_t m_Line = 1;
    TokenList* m_List = nullptr;
};

} // namespace

TokenList Tokenize(std::string_view source)
{
    return Lexer(source).Run();
}

} // namespace qorv::gen
