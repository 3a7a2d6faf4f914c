// The value serializer's JSON reader and writer (JsonText.h).
#include "Managed/Skarrow/Data/JsonText.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/GenericInstances.h"

namespace SkarrowJson
{
namespace
{
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectListOps = qorv::corlib::ListOps<ObjectList, QorvObject*>;
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;
using ObjectMapOps = qorv::corlib::DictionaryOps<ObjectMap, QorvString*, QorvObject*>;

// --- Reading -------------------------------------------------------------------------------------

class Reader
{
public:
    // Keeps a view of the text and a reference to the classes, so both must outlive the reader.
    // One reader serves one document, because nothing sets the position or the failure flag back.
    Reader(std::u16string_view text, const PlainClasses& classes) : m_Text(text), m_Classes(classes) {}

    // Reads one value and then insists that only white space follows it. The text "1 2" stops at
    // index 2, where the second number begins. A null result alone proves nothing, since the
    // literal null gives the same pointer; ask Failed().
    QorvObject* Document()
    {
        SkipSpace();
        QorvObject* value = Value(0);
        if (m_Failed)
            return nullptr;
        SkipSpace();
        if (m_Position != m_Text.size())
            return Fail();
        return value;
    }
    bool Failed() const { return m_Failed; }
    // Meaningful as an error index only after a failure, when the position rests on the character
    // that was refused or at the end of the text.
    int32_t Position() const { return int32_t(m_Position); }

private:
    // Raises the flag and leaves m_Position alone, so the position at the time of the call becomes
    // the reported one. It returns null so that a reading method can write "return Fail()". The
    // flag is never lowered, and callers have to unwind as soon as they see it.
    QorvObject* Fail()
    {
        m_Failed = true;
        return nullptr;
    }
    bool AtEnd() const { return m_Position >= m_Text.size(); }
    // Gives a NUL at the end of the text, which matches no token, so the callers can test
    // characters without a bounds check of their own.
    char16_t Peek() const { return AtEnd() ? u'\0' : m_Text[m_Position]; }
    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\n' || Peek() == u'\r'))
            ++m_Position;
    }
    // Moves on only when the whole word matches. A misspelt "trux" is therefore reported at its
    // "t". What follows the word is left to the caller: in "truex" the word is taken and the "x"
    // is then refused.
    bool Literal(std::u16string_view word)
    {
        if (m_Text.substr(m_Position, word.size()) != word)
            return false;
        m_Position += word.size();
        return true;
    }

    // Chooses the reader from the first character alone; leading white space has to be skipped
    // beforehand. The depth counts the containers already open around this value, and only objects
    // and arrays add to it. Null with the flag down is a real JSON null.
    QorvObject* Value(int32_t depth)
    {
        switch (Peek())
        {
        case u'{':
            return Object(depth + 1);
        case u'[':
            return Array(depth + 1);
        case u'"':
            return reinterpret_cast<QorvObject*>(String());
        case u't':
            return Literal(u"true") ? qorv::codegen::Box(m_Classes.boolean, true) : Fail();
        case u'f':
            return Literal(u"false") ? qorv::codegen::Box(m_Classes.boolean, false) : Fail();
        case u'n':
            return Literal(u"null") ? nullptr : Fail();
        // Whatever starts no other token lands here, the end of the text included, and Number()
        // refuses it unless it begins with a minus sign or a digit.
        default:
            return Number();
        }
    }

    // Entered at the opening brace. Each round reads a key, a colon and a value, then either a
    // comma, which demands another key, or the closing brace.
    QorvObject* Object(int32_t depth)
    {
        // Tested before the brace is consumed, so the failure points at the brace that went too
        // deep. With a limit of 256, the 257th nested container is the first one refused.
        if (depth > kMaxDepth)
            return Fail();
        ++m_Position;
        ObjectMap* map = ObjectMapOps::New(m_Classes.map, 0, nullptr);
        SkipSpace();
        // The empty object is settled here, because the loop below requires a key. That is also
        // why "{\"a\":1,}" fails at the closing brace: a comma leads back to the demand for a
        // quote.
        if (Peek() == u'}')
        {
            ++m_Position;
            return reinterpret_cast<QorvObject*>(map);
        }
        for (;;)
        {
            SkipSpace();
            if (Peek() != u'"')
                return Fail();
            QorvString* key = String();
            if (m_Failed)
                return nullptr;
            SkipSpace();
            if (Peek() != u':')
                return Fail();
            ++m_Position;
            SkipSpace();
            QorvObject* value = Value(depth);
            // The flag has to be tested, not the pointer: a null value is legal and must still be
            // stored under its key.
            if (m_Failed)
                return nullptr;
            // A repeated key keeps its last value.
            ObjectMapOps::Set(map, key, value);
            SkipSpace();
            if (Peek() == u',')
            {
                ++m_Position;
                continue;
            }
            if (Peek() != u'}')
                return Fail();
            ++m_Position;
            return reinterpret_cast<QorvObject*>(map);
        }
    }

    // The same scheme as Object() without keys. Entered at the opening bracket; after a comma
    // another value must come, so "[1,]" fails at the closing bracket, which Number() cannot read.
    QorvObject* Array(int32_t depth)
    {
        if (depth > kMaxDepth)
            return Fail();
        ++m_Position;
        ObjectList* list = ObjectListOps::New(m_Classes.list);
        SkipSpace();
        if (Peek() == u']')
        {
            ++m_Position;
            return reinterpret_cast<QorvObject*>(list);
        }
        for (;;)
        {
            SkipSpace();
            QorvObject* value = Value(depth);
            // Without this test a failed element would be added to the list as if it were a null.
            if (m_Failed)
                return nullptr;
            ObjectListOps::Add(list, value);
            SkipSpace();
            if (Peek() == u',')
            {
                ++m_Position;
                continue;
            }
            if (Peek() != u']')
                return Fail();
            ++m_Position;
            return reinterpret_cast<QorvObject*>(list);
        }
    }

    // The value 0 to 15 of a hexadecimal digit in either case, or -1 for other characters: "b"
    // gives 98 - 97 + 10 = 11.
    static int HexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    // At the opening quote; the position of a failure is that of the offending character.
    QorvString* String()
    {
        ++m_Position;
        // The buffer is a member shared by successive strings, so what the previous one left has
        // to go first.
        m_Buffer.clear();
        for (;;)
        {
            if (AtEnd())
            {
                Fail();
                return nullptr;
            }
            const char16_t c = m_Text[m_Position];
            if (c == u'"')
            {
                ++m_Position;
                return qorv::vm::String::NewUtf16(m_Buffer.data(), int32_t(m_Buffer.size()));
            }
            // Raw control characters, line breaks among them, are not allowed inside a JSON
            // string; they must come as escapes.
            if (c < 0x20)
            {
                Fail();
                return nullptr;
            }
            if (c != u'\\')
            {
                m_Buffer.push_back(c);
                ++m_Position;
                continue;
            }
            // Steps over the backslash to the escape letter. If the text ends here, Peek() gives
            // NUL, which falls to the default case and fails.
            ++m_Position;
            const char16_t escape = Peek();
            char16_t plain = 0;
            switch (escape)
            {
            case u'"':
                plain = u'"';
                break;
            case u'\\':
                plain = u'\\';
                break;
            case u'/':
                plain = u'/';
                break;
            case u'b':
                plain = u'\b';
                break;
            case u'f':
                plain = u'\f';
                break;
            case u'n':
                plain = u'\n';
                break;
            case u'r':
                plain = u'\r';
                break;
            case u't':
                plain = u'\t';
                break;
            case u'u':
            {
                uint32_t code = 0;
                for (size_t i = 1; i <= 4; ++i)
                {
                    const int digit = m_Position + i < m_Text.size() ? HexDigit(m_Text[m_Position + i]) : -1;
                    if (digit < 0)
                    {
                        m_Position += i;
                        Fail();
                        return nullptr;
                    }
                    code = code * 16 + uint32_t(digit);
                }
                // Stops on the last digit, because the common step after the switch moves one
                // further. One escape gives one UTF-16 unit; a character outside the basic plane
                // arrives as two escapes whose units simply stand side by side, and pairing is not
                // checked.
                m_Position += 4;
                plain = char16_t(code);
                break;
            }
            default:
                Fail();
                return nullptr;
            }
            m_Buffer.push_back(plain);
            ++m_Position;
        }
    }

    // Walks the JSON number grammar first and converts afterwards, since std::from_chars alone
    // would also take forms that JSON forbids, such as "01" or "1.". A number with neither
    // fraction nor exponent becomes an Int64 if it fits, otherwise a Double.
    QorvObject* Number()
    {
        const size_t start = m_Position;
        bool integral = true;
        if (Peek() == u'-')
            ++m_Position;
        if (!(Peek() >= u'0' && Peek() <= u'9'))
            return Fail();
        // A leading zero stands alone. In "01" the number ends after the zero, and the "1" is then
        // refused by whoever called, as it is neither a separator nor a closing character.
        if (Peek() == u'0')
            ++m_Position;
        else
            while (Peek() >= u'0' && Peek() <= u'9')
                ++m_Position;
        if (Peek() == u'.')
        {
            integral = false;
            ++m_Position;
            if (!(Peek() >= u'0' && Peek() <= u'9'))
                return Fail();
            while (Peek() >= u'0' && Peek() <= u'9')
                ++m_Position;
        }
        if (Peek() == u'e' || Peek() == u'E')
        {
            integral = false;
            ++m_Position;
            if (Peek() == u'+' || Peek() == u'-')
                ++m_Position;
            if (!(Peek() >= u'0' && Peek() <= u'9'))
                return Fail();
            while (Peek() >= u'0' && Peek() <= u'9')
                ++m_Position;
        }
        // The scanned range holds nothing but digits, signs, a point and an exponent letter, so
        // narrowing each unit to char loses nothing. std::from_chars needs char input and ignores
        // the locale.
        std::string ascii;
        for (size_t i = start; i < m_Position; ++i)
            ascii.push_back(char(m_Text[i]));
        const char* first = ascii.data();
        const char* last = ascii.data() + ascii.size();
        if (integral)
        {
            int64_t value = 0;
            const auto [end, error] = std::from_chars(first, last, value);
            // An integer outside the Int64 range is not an error: 9223372036854775808 is one too
            // large, so control falls through and the same characters are converted as a Double.
            if (error == std::errc() && end == last)
                return qorv::codegen::Box(m_Classes.int64, value);
        }
        double value = 0;
        const auto [end, error] = std::from_chars(first, last, value);
        if (end != last || (error != std::errc() && error != std::errc::result_out_of_range))
        {
            m_Position = start;
            return Fail();
        }
        return qorv::codegen::Box(m_Classes.doubleClass, value);
    }

    std::u16string_view m_Text;
    const PlainClasses& m_Classes;
    size_t m_Position = 0;
    bool m_Failed = false;
    std::u16string m_Buffer;
};

// --- Writing -------------------------------------------------------------------------------------

class Writer
{
public:
    // Holds the classes and the output by reference, so both must outlive the writer. Text is
    // appended to what the output already contains.
    Writer(const PlainClasses& classes, bool indent, std::u16string& out)
        : m_Classes(classes), m_Indent(indent), m_Out(out)
    {
    }

    // Compares the exact class of the object with the known ones, so a boxed enum or a derived
    // class matches none of them and gives false. The depth is the number of containers around the
    // value and also decides its indentation.
    bool Value(QorvObject* value, int32_t depth)
    {
        if (value == nullptr)
            return Ascii("null");
        QorvClass* klass = value->klass;
        if (klass == m_Classes.string)
            return Text(reinterpret_cast<QorvString*>(value));
        if (klass == m_Classes.boolean)
            return Ascii(qorv::codegen::Unbox<bool>(value, klass) ? "true" : "false");
        // JSON has no character type, so a Char goes out as a string of one unit and comes back as
        // a String.
        if (klass == m_Classes.charClass)
        {
            const char16_t c = qorv::codegen::Unbox<char16_t>(value, klass);
            return Text(std::u16string_view(&c, 1));
        }
        if (klass == m_Classes.int64)
            return Integer(qorv::codegen::Unbox<int64_t>(value, klass));
        if (klass == m_Classes.int32)
            return Integer(qorv::codegen::Unbox<int32_t>(value, klass));
        if (klass == m_Classes.int16)
            return Integer(qorv::codegen::Unbox<int16_t>(value, klass));
        if (klass == m_Classes.sbyte)
            return Integer(qorv::codegen::Unbox<int8_t>(value, klass));
        if (klass == m_Classes.byte)
            return Integer(qorv::codegen::Unbox<uint8_t>(value, klass));
        if (klass == m_Classes.uint16)
            return Integer(qorv::codegen::Unbox<uint16_t>(value, klass));
        if (klass == m_Classes.uint32)
            return Integer(qorv::codegen::Unbox<uint32_t>(value, klass));
        // Kept apart from Integer(), whose parameter is an int64_t: the largest UInt64 would come
        // out there as -1. Its 20 digits fit the buffer.
        if (klass == m_Classes.uint64)
        {
            char digits[24];
            const auto result =
                std::to_chars(digits, digits + sizeof(digits), qorv::codegen::Unbox<uint64_t>(value, klass));
            return Ascii(std::string_view(digits, size_t(result.ptr - digits)));
        }
        if (klass == m_Classes.doubleClass)
            return Real(qorv::codegen::Unbox<double>(value, klass));
        // Unboxed as float so that the float form of Real() is used. A Single holding 0.1 is
        // written "0.1"; widened to double first, it would become "0.10000000149011612".
        if (klass == m_Classes.single)
            return Real(qorv::codegen::Unbox<float>(value, klass));
        if (klass == m_Classes.list || klass == m_Classes.objects || klass == m_Classes.map)
            return Container(value, depth + 1);
        return false;
    }

private:
    // Widens characters one by one, which is right only for ASCII input. The result is always
    // true, so that Value() can return the call directly.
    bool Ascii(std::string_view text)
    {
        for (char c : text)
            m_Out.push_back(char16_t(c));
        return true;
    }
    bool Integer(int64_t value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value);
        return Ascii(std::string_view(digits, size_t(result.ptr - digits)));
    }
    // The shortest text that reads back as the same value; a whole number keeps a ".0" so that it
    // reads back as a number with a fraction.
    template <class F> bool Real(F value)
    {
        // JSON has no notation for NaN or the infinities, so these make the whole write fail.
        if (!std::isfinite(value))
            return false;
        char digits[48];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value);
        const std::string_view text(digits, size_t(result.ptr - digits));
        Ascii(text);
        // Looks for an exponent as well as a point: 5 becomes "5.0", while "1e+20" stays as it is,
        // because Number() already reads an exponent as a Double.
        if (text.find_first_of(".e") == std::string_view::npos)
            Ascii(".0");
        return true;
    }
    bool Text(QorvString* text) { return Text(qorv::codegen::StringView(text)); }
    bool Text(std::u16string_view text)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        m_Out.push_back(u'"');
        for (char16_t c : text)
        {
            if (const char* escape = ShortEscape(c))
                Ascii(escape);
            else if (c < 0x20)
            {
                Ascii("\\u00");
                m_Out.push_back(char16_t(kHex[c >> 4]));
                m_Out.push_back(char16_t(kHex[c & 15]));
            }
            else
                m_Out.push_back(c);
        }
        m_Out.push_back(u'"');
        return true;
    }
    // Two spaces for each level, and nothing at all in compact mode, so callers need not ask which
    // mode is on.
    void LineBreak(int32_t depth)
    {
        if (!m_Indent)
            return;
        m_Out.push_back(u'\n');
        m_Out.append(size_t(depth) * 2, u' ');
    }

    // Lists, object arrays and maps; a container met again inside itself is a cycle.
    bool Container(QorvObject* container, int32_t depth)
    {
        if (depth > kMaxDepth)
            return false;
        // Only the containers on the current path are compared. One that appears twice side by
        // side has been popped by then and is simply written twice. The depth limit keeps this
        // linear search short.
        for (QorvObject* open : m_Open)
            if (open == container)
                return false;
        m_Open.push_back(container);
        const bool written =
            container->klass == m_Classes.map ? Map(container, depth) : Sequence(container, depth);
        // Runs after failures too, so that m_Open again matches the path of the caller.
        m_Open.pop_back();
        return written;
    }
    // Handles both list and object array by reducing them to an array and a count. A list's count
    // comes from _size, since its backing array may be longer than the part in use.
    bool Sequence(QorvObject* container, int32_t depth)
    {
        QorvArray* items = nullptr;
        int32_t count = 0;
        if (container->klass == m_Classes.list)
        {
            auto* list = reinterpret_cast<ObjectList*>(container);
            items = list->_items;
            count = list->_size;
        }
        else
        {
            items = reinterpret_cast<QorvArray*>(container);
            count = qorv::codegen::ArrayLength(items);
        }
        m_Out.push_back(u'[');
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                m_Out.push_back(u',');
            LineBreak(depth);
            if (!Value(qorv::codegen::ArrayElement<QorvObject*>(items, i), depth))
                return false;
        }
        // The closing bracket lines up with the line that opened the container, one level less
        // than its elements. An empty sequence gets no break and stays "[]".
        if (count > 0)
            LineBreak(depth - 1);
        m_Out.push_back(u']');
        return true;
    }
    bool Map(QorvObject* container, int32_t depth)
    {
        auto* map = reinterpret_cast<ObjectMap*>(container);
        m_Out.push_back(u'{');
        bool first = true;
        bool written = true;
        // The callback cannot end the enumeration, so after a failure the written flag turns the
        // remaining calls into empty ones, and the failure is reported once ForEach is done.
        ObjectMapOps::ForEach(map,
                              [&](QorvString* key, QorvObject* value)
                              {
                                  if (!written)
                                      return;
                                  if (!first)
                                      m_Out.push_back(u',');
                                  first = false;
                                  LineBreak(depth);
                                  Text(key);
                                  m_Out.push_back(u':');
                                  if (m_Indent)
                                      m_Out.push_back(u' ');
                                  // Passes this container's own depth; Value() adds one if the
                                  // entry is a container itself.
                                  written = Value(value, depth);
                              });
        if (!written)
            return false;
        if (!first)
            LineBreak(depth - 1);
        m_Out.push_back(u'}');
        return true;
    }

    const PlainClasses& m_Classes;
    bool m_Indent;
    std::u16string& m_Out;
    // The containers being written, outermost first (they stay reachable from the tree's root).
    std::vector<QorvObject*> m_Open;
};
} // namespace

QorvObject* Read(std::u16string_view text, const PlainClasses& classes, int32_t& failPosition)
{
    Reader reader(text, classes);
    QorvObject* tree = reader.Document();
    // The flag decides, not the tree: for the text "null" the tree is null, yet reading succeeded.
    failPosition = reader.Failed() ? reader.Position() : -1;
    return tree;
}

bool Write(QorvObject* tree, const PlainClasses& classes, bool indent, std::u16string& out)
{
    Writer writer(classes, indent, out);
    // Depth 0 means no container is open yet, so a container at the root is level 1, the same
    // count as the reader uses. A tree at the depth limit can thus be written and read back.
    return writer.Value(tree, 0);
}
} // namespace SkarrowJson
