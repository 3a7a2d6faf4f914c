// The reader and writer of Skarrow.Json (GameJson.h).
#include "Managed/Skarrow/Data/GameJson.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Managed/Skarrow/Framework/KeyedTextHash.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/KeyedTextComparer.h"

namespace SkarrowGameJson
{
namespace
{
using ObjectList = System_Collections_Generic_List_1_Object_t;
using ObjectMap = System_Collections_Generic_Dictionary_2_String_Object_t;

// --- Reading -------------------------------------------------------------------------------------

enum class Token
{
    End,
    ObjectStart,
    ObjectEnd,
    ArrayStart,
    ArrayEnd,
    Colon,
    Comma,
    String,
    Number,
    True,
    False,
    Null,
};

// The four white-space characters of JSON.
bool IsWhiteSpace(int32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// White space, the structural characters and the quotation mark end a bare word or a number.
struct WordBreaks
{
    bool table[128] = {};
    constexpr WordBreaks()
    {
        for (char c : {' ', '\t', '\n', '\r', '{', '}', '[', ']', ',', ':', '"'})
            table[int(c)] = true;
    }
};
constexpr WordBreaks kWordBreaks;
inline bool IsWordBreak(char16_t c)
{
    return c < 128 && kWordBreaks.table[c];
}

int32_t HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A signed 64-bit decimal integer with an optional leading "-" and nothing else.
bool ParseWholeNumber(std::u16string_view word, int64_t& value)
{
    size_t i = 0;
    const bool negative = !word.empty() && word[0] == u'-';
    if (negative)
        ++i;
    if (i == word.size())
        return false;
    // Accumulated negatively, so that the lowest value fits.
    int64_t total = 0;
    for (; i < word.size(); ++i)
    {
        const char16_t c = word[i];
        if (c < u'0' || c > u'9')
            return false;
        const int64_t digit = c - u'0';
        if (total < (INT64_MIN + digit) / 10)
            return false;
        total = total * 10 - digit;
    }
    if (!negative && total == INT64_MIN)
        return false;
    value = negative ? total : -total;
    return true;
}

// Makes the reader's lists and maps in the layout of the core library's List<object> and
// Dictionary<string, object> (GenericCollections.h) with the array classes resolved once per read,
// and inserts members by comparing key texts directly. A map made here takes the keyed text
// comparer, since its keys come from outside: its hash is the comparer's, computed here without
// the interface call, so later lookups through the collection's operations find every member, and
// no choice of keys makes them share a bucket.
class TreeBuilder
{
public:
    explicit TreeBuilder(const SkarrowJson::PlainClasses& classes)
        : m_ListClass(classes.list), m_MapClass(classes.map), m_Items(ArrayClassOf(classes.list, "_items")),
          m_Ints(ArrayClassOf(classes.map, "_hashes")), m_Keys(ArrayClassOf(classes.map, "_keys")),
          m_Values(ArrayClassOf(classes.map, "_values"))
    {
    }

    // A list of the elements, with room for them alone.
    ObjectList* MakeList(QorvObject* const* elements, int32_t count)
    {
        ObjectList* list = qorv::codegen::New<ObjectList>(m_ListClass);
        list->_items = qorv::vm::Array::New(m_Items, count);
        if (count > 0)
            std::memcpy(&qorv::vm::Array::Element<QorvObject*>(list->_items, 0), elements,
                        sizeof(QorvObject*) * size_t(count));
        list->_size = count;
        return list;
    }

    // A map of the (key, value) pairs in their order, a repeated key keeping its first place
    // and its last value.
    ObjectMap* MakeMap(QorvObject* const* pairs, int32_t count)
    {
        ObjectMap* map = qorv::codegen::New<ObjectMap>(m_MapClass);
        map->_comparer = reinterpret_cast<decltype(map->_comparer)>(Skarrow_KeyedTextComparer_get_Shared(nullptr));
        Allocate(map, count < 3 ? 3 : count);
        for (int32_t i = 0; i < count; ++i)
            Set(map, reinterpret_cast<QorvString*>(pairs[2 * i]), pairs[2 * i + 1]);
        return map;
    }

    // A key already there keeps its place and takes the new value.
    void Set(ObjectMap* map, QorvString* key, QorvObject* value)
    {
        const std::u16string_view text = qorv::codegen::StringView(key);
        const int32_t hash = SkarrowKeyedText::Hash(text);
        const int32_t buckets = qorv::vm::Array::GetLength(map->_buckets);
        for (int32_t entry = Int(map->_buckets, hash % buckets) - 1; entry >= 0;
             entry = Int(map->_next, entry) - 1)
            if (Int(map->_hashes, entry) == hash && qorv::codegen::StringView(Key(map, entry)) == text)
            {
                qorv::vm::Array::Element<QorvObject*>(map->_values, size_t(entry)) = value;
                ++map->_version;
                return;
            }
        if (map->_count == qorv::vm::Array::GetLength(map->_keys))
            Grow(map);
        Append(map, hash, key, value);
        ++map->_version;
    }

private:
    static QorvClass* ArrayClassOf(QorvClass* klass, const char* field)
    {
        return qorv::vm::Class::GetArrayClass(qorv::corlib::ArrayFieldElementClass(klass, field), 1);
    }
    static int32_t& Int(QorvArray* array, int32_t index)
    {
        return qorv::vm::Array::Element<int32_t>(array, size_t(index));
    }
    static QorvString* Key(ObjectMap* map, int32_t entry)
    {
        return qorv::vm::Array::Element<QorvString*>(map->_keys, size_t(entry));
    }
    void Allocate(ObjectMap* map, int32_t capacity)
    {
        map->_buckets = qorv::vm::Array::New(m_Ints, capacity);
        map->_next = qorv::vm::Array::New(m_Ints, capacity);
        map->_hashes = qorv::vm::Array::New(m_Ints, capacity);
        map->_keys = qorv::vm::Array::New(m_Keys, capacity);
        map->_values = qorv::vm::Array::New(m_Values, capacity);
        map->_count = 0;
        map->_removed = 0;
    }
    // The reader never removes, so every entry is live: twice the entries (at least 3).
    void Grow(ObjectMap* map)
    {
        QorvArray* hashes = map->_hashes;
        QorvArray* keys = map->_keys;
        QorvArray* values = map->_values;
        const int32_t count = map->_count;
        Allocate(map, count * 2 < 3 ? 3 : count * 2);
        for (int32_t entry = 0; entry < count; ++entry)
            Append(map, Int(hashes, entry), qorv::vm::Array::Element<QorvString*>(keys, size_t(entry)),
                   qorv::vm::Array::Element<QorvObject*>(values, size_t(entry)));
    }
    static void Append(ObjectMap* map, int32_t hash, QorvString* key, QorvObject* value)
    {
        const int32_t entry = map->_count++;
        const int32_t bucket = hash % qorv::vm::Array::GetLength(map->_buckets);
        Int(map->_hashes, entry) = hash;
        qorv::vm::Array::Element<QorvString*>(map->_keys, size_t(entry)) = key;
        qorv::vm::Array::Element<QorvObject*>(map->_values, size_t(entry)) = value;
        Int(map->_next, entry) = Int(map->_buckets, bucket);
        Int(map->_buckets, bucket) = entry + 1;
    }

    QorvClass* m_ListClass;
    QorvClass* m_MapClass;
    QorvClass* m_Items;
    QorvClass* m_Ints;
    QorvClass* m_Keys;
    QorvClass* m_Values;
};

// A decimal number with a point and an optional exponent, in the invariant format; false for
// anything else and for values out of the double range.
bool ParseFraction(std::u16string_view word, double& value)
{
    char ascii[64];
    if (word.size() >= sizeof(ascii))
        return qorv::corlib::ParseReal(word, value) && std::isfinite(value);
    for (size_t i = 0; i < word.size(); ++i)
    {
        if (word[i] > 127)
            return false;
        ascii[i] = char(word[i]);
    }
    const auto [end, error] = std::from_chars(ascii, ascii + word.size(), value);
    return error == std::errc() && end == ascii + word.size() && std::isfinite(value);
}

class Reader
{
public:
    Reader(std::u16string_view text, const SkarrowJson::PlainClasses& classes)
        : m_Text(text), m_Classes(classes), m_Builder(classes),
          m_True(qorv::codegen::Box(classes.boolean, true)),
          m_False(qorv::codegen::Box(classes.boolean, false)),
          m_KeyCache(qorv::vm::Array::NewFromElementClass(classes.string, kKeyCacheSize)),
          m_Scratch(qorv::vm::Array::New(classes.objects, 256))
    {
    }

    QorvObject* Document()
    {
        QorvObject* value = ValueOfToken(NextToken(), 0);
        return m_Status == ReadStatus::Value ? value : nullptr;
    }
    ReadStatus Status() const { return m_Status; }

private:
    bool Stopped() const { return m_Status != ReadStatus::Value; }
    QorvObject* Stop(ReadStatus status)
    {
        if (!Stopped())
            m_Status = status;
        return nullptr;
    }
    int32_t Peek() const { return m_Position < m_Text.size() ? int32_t(m_Text[m_Position]) : -1; }
    int32_t Take() { return m_Position < m_Text.size() ? int32_t(m_Text[m_Position++]) : -1; }

    void SkipWhiteSpace()
    {
        while (IsWhiteSpace(Peek()))
            ++m_Position;
    }
    // The characters up to the next word break or the end of the text (consumed).
    std::u16string_view Word()
    {
        const size_t start = m_Position;
        while (m_Position < m_Text.size() && !IsWordBreak(m_Text[m_Position]))
            ++m_Position;
        return m_Text.substr(start, m_Position - start);
    }

    Token NextToken()
    {
        if (Peek() < 0)
            return Token::End;
        SkipWhiteSpace();
        const int32_t c = Peek();
        switch (c)
        {
        case -1:
            Stop(ReadStatus::EndOfText);
            return Token::End;
        case u'{':
            return Token::ObjectStart;
        case u'[':
            return Token::ArrayStart;
        case u':':
            return Token::Colon;
        case u'"':
            return Token::String;
        case u'}':
            ++m_Position;
            return Token::ObjectEnd;
        case u']':
            ++m_Position;
            return Token::ArrayEnd;
        case u',':
            ++m_Position;
            return Token::Comma;
        default:
            break;
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return Token::Number;
        const std::u16string_view word = Word();
        if (word == u"false")
            return Token::False;
        if (word == u"true")
            return Token::True;
        if (word == u"null")
            return Token::Null;
        return Token::End;
    }

    QorvObject* ValueOfToken(Token token, int32_t depth)
    {
        if (Stopped())
            return nullptr;
        switch (token)
        {
        case Token::ObjectStart:
            return Object(depth + 1);
        case Token::ArrayStart:
            return Array(depth + 1);
        case Token::String:
            return reinterpret_cast<QorvObject*>(String(false));
        case Token::Number:
            return Number();
        // Boxed booleans are never changed, so one of each serves the whole tree.
        case Token::True:
            return m_True;
        case Token::False:
            return m_False;
        default:
            return nullptr;
        }
    }

    // At the "{". An End token makes the whole object absent; so does a key not followed by a
    // colon. The key is read from the next unread character, whatever it is. Members wait on the
    // scratch stack until the closing brace, so the map is made once at its final size.
    QorvObject* Object(int32_t depth)
    {
        if (depth > kMaxDepth)
            return Stop(ReadStatus::TooDeep);
        ++m_Position;
        const ScratchMark mark(*this);
        for (;;)
        {
            const Token token = NextToken();
            if (Stopped() || token == Token::End)
                return nullptr;
            if (token == Token::Comma)
                continue;
            if (token == Token::ObjectEnd)
                return reinterpret_cast<QorvObject*>(
                    m_Builder.MakeMap(&Scratch(mark.base), (m_ScratchTop - mark.base) / 2));
            QorvString* key = String(true);
            if (Stopped())
                return nullptr;
            if (NextToken() != Token::Colon || Stopped())
                return nullptr;
            ++m_Position;
            Push(reinterpret_cast<QorvObject*>(key));
            QorvObject* value = ValueOfToken(NextToken(), depth);
            if (Stopped())
                return nullptr;
            Push(value);
        }
    }

    // At the "[". A token that yields no value (a stray "}") adds a null element; a colon where an
    // element is expected is consumed and makes the whole array absent.
    QorvObject* Array(int32_t depth)
    {
        if (depth > kMaxDepth)
            return Stop(ReadStatus::TooDeep);
        ++m_Position;
        const ScratchMark mark(*this);
        for (;;)
        {
            const Token token = NextToken();
            if (Stopped())
                return nullptr;
            switch (token)
            {
            case Token::Comma:
                continue;
            case Token::ArrayEnd:
                return reinterpret_cast<QorvObject*>(
                    m_Builder.MakeList(&Scratch(mark.base), m_ScratchTop - mark.base));
            case Token::End:
                return nullptr;
            case Token::Colon:
                ++m_Position;
                return nullptr;
            default:
                break;
            }
            QorvObject* value = ValueOfToken(token, depth);
            if (Stopped())
                return nullptr;
            Push(value);
        }
    }

    // The scratch stack: a managed object[] (the collector sees it through this reader on the
    // stack) holding the elements and members of the lists and maps being read, innermost last.
    // A mark drops what its list or map pushed when it ends, whichever way it ends.
    struct ScratchMark
    {
        explicit ScratchMark(Reader& reader) : owner(reader), base(reader.m_ScratchTop) {}
        ~ScratchMark()
        {
            for (int32_t i = base; i < owner.m_ScratchTop; ++i)
                owner.Scratch(i) = nullptr;
            owner.m_ScratchTop = base;
        }
        Reader& owner;
        int32_t base;
    };
    QorvObject*& Scratch(int32_t index)
    {
        return qorv::vm::Array::Element<QorvObject*>(m_Scratch, size_t(index));
    }
    void Push(QorvObject* value)
    {
        const int32_t capacity = qorv::vm::Array::GetLength(m_Scratch);
        if (m_ScratchTop == capacity)
        {
            QorvArray* grown = qorv::vm::Array::New(m_Scratch->object.klass, capacity * 2);
            std::memcpy(&qorv::vm::Array::Element<QorvObject*>(grown, 0), &Scratch(0),
                        sizeof(QorvObject*) * size_t(capacity));
            m_Scratch = grown;
        }
        Scratch(m_ScratchTop++) = value;
    }

    // Consumes the opening character; a string cut off by the end of the text is what was read.
    // Member keys repeat from record to record: one string per key text is kept in a managed
    // array (which the collector sees through this reader on the stack) and handed out again.
    QorvString* String(bool key)
    {
        // A key read behind a stray token may find the text already ended.
        if (m_Position < m_Text.size())
            ++m_Position;
        // Most texts hold no escape: they are made straight from the input.
        const size_t start = m_Position;
        size_t end = start;
        while (end < m_Text.size() && m_Text[end] != u'"' && m_Text[end] != u'\\')
            ++end;
        if (end < m_Text.size() && m_Text[end] == u'"')
        {
            m_Position = end + 1;
            return Made(m_Text.substr(start, end - start), key);
        }
        m_Buffer.assign(m_Text.substr(start, end - start));
        m_Position = end;
        for (;;)
        {
            const int32_t c = Take();
            if (c < 0 || c == u'"')
                break;
            if (c != u'\\')
            {
                m_Buffer.push_back(char16_t(c));
                continue;
            }
            const int32_t escape = Take();
            if (escape < 0)
                break;
            switch (escape)
            {
            case u'b':
                m_Buffer.push_back(u'\b');
                break;
            case u'f':
                m_Buffer.push_back(u'\f');
                break;
            case u'n':
                m_Buffer.push_back(u'\n');
                break;
            case u'r':
                m_Buffer.push_back(u'\r');
                break;
            case u't':
                m_Buffer.push_back(u'\t');
                break;
            case u'"':
            case u'\\':
            case u'/':
                m_Buffer.push_back(char16_t(escape));
                break;
            case u'u':
            {
                if (m_Text.size() - m_Position < 4)
                {
                    m_Position = m_Text.size();
                    Stop(ReadStatus::CutEscape);
                    return nullptr;
                }
                uint32_t code = 0;
                for (size_t i = 0; i < 4; ++i)
                {
                    const int32_t digit = HexDigit(m_Text[m_Position + i]);
                    if (digit < 0)
                    {
                        Stop(ReadStatus::BadEscape);
                        return nullptr;
                    }
                    code = code * 16 + uint32_t(digit);
                }
                m_Position += 4;
                m_Buffer.push_back(char16_t(code));
                break;
            }
            default:
                // Any other escape is dropped with its backslash.
                break;
            }
        }
        return Made(m_Buffer, key);
    }

    QorvString* Made(std::u16string_view text, bool key)
    {
        if (!key || text.size() > kKeyCacheLength)
            return qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
        uint32_t slot = 2166136261u;
        for (char16_t c : text)
            slot = (slot ^ c) * 16777619u;
        QorvString*& cached = qorv::vm::Array::Element<QorvString*>(m_KeyCache, slot % kKeyCacheSize);
        if (cached == nullptr || qorv::codegen::StringView(cached) != text)
            cached = qorv::vm::String::NewUtf16(text.data(), int32_t(text.size()));
        return cached;
    }

    // A word without "." is a whole number (0 when it is none), one with "." a double (0.0 when it
    // does not parse or is out of range).
    QorvObject* Number()
    {
        const std::u16string_view word = Word();
        if (word.find(u'.') == std::u16string_view::npos)
        {
            int64_t value = 0;
            if (!ParseWholeNumber(word, value))
                value = 0;
            return qorv::codegen::Box(m_Classes.int64, value);
        }
        double value = 0.0;
        if (!ParseFraction(word, value))
            value = 0.0;
        return qorv::codegen::Box(m_Classes.doubleClass, value);
    }

    static constexpr int32_t kKeyCacheSize = 251;
    static constexpr size_t kKeyCacheLength = 32;

    std::u16string_view m_Text;
    const SkarrowJson::PlainClasses& m_Classes;
    TreeBuilder m_Builder;
    QorvObject* m_True;
    QorvObject* m_False;
    QorvArray* m_KeyCache;
    QorvArray* m_Scratch;
    int32_t m_ScratchTop = 0;
    size_t m_Position = 0;
    ReadStatus m_Status = ReadStatus::Value;
    std::u16string m_Buffer;
};

// --- Writing -------------------------------------------------------------------------------------

// How a class is written when it is a list or a map: the fields of the core library's List<T> and
// ArrayList (`_items`, `_size`) and Dictionary<TKey, TValue> (`_keys`, `_values`, `_hashes`,
// `_count`), looked up once per class.
struct ContainerLayout
{
    QorvClass* klass = nullptr;
    enum Kind
    {
        None,
        List,
        Map
    } kind = None;
    int32_t items = -1, size = -1, keys = -1, values = -1, hashes = -1, count = -1;
};

int32_t FieldOffset(QorvClass* klass, const char* name)
{
    QorvField* field = qorv::vm::Class::GetFieldFromName(klass, name);
    return field != nullptr ? qorv::vm::Field::GetOffset(field) : -1;
}

bool InCollectionsNamespace(QorvClass* klass)
{
    const char* space = qorv::vm::Class::GetNamespace(klass);
    return std::strcmp(space, "System.Collections.Generic") == 0 ||
           std::strcmp(space, "System.Collections") == 0;
}

// The name of the member of the boxed enumeration value; empty when no member has the value.
std::string_view EnumMemberName(QorvObject* value)
{
    QorvClass* klass = value->klass;
    const uint32_t size = std::min<uint32_t>(qorv::vm::Class::GetValueSize(klass), 8);
    uint8_t boxed[8] = {};
    std::memcpy(boxed, qorv::vm::Object::Unbox(value), size);
    void* cursor = nullptr;
    while (QorvField* field = qorv::vm::Class::GetFields(klass, &cursor))
    {
        if (qorv::vm::Field::IsInstance(field) || !qorv::vm::Field::IsLiteral(field))
            continue;
        uint8_t member[8] = {};
        if (qorv::vm::Field::GetDefaultValue(field, member) && std::memcmp(member, boxed, size) == 0)
            return qorv::vm::Field::GetName(field);
    }
    return {};
}

template <class T> T FieldAt(QorvObject* object, int32_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<uint8_t*>(object) + offset, sizeof(T));
    return value;
}

class Writer
{
public:
    Writer(const SkarrowJson::PlainClasses& classes, std::u16string& out) : m_Classes(classes), m_Out(out) {}

    bool Value(QorvObject* value, int32_t depth)
    {
        if (value == nullptr)
        {
            Ascii("null");
            return true;
        }
        QorvClass* klass = value->klass;
        if (klass == m_Classes.string)
        {
            Text(qorv::codegen::StringView(reinterpret_cast<QorvString*>(value)));
            return true;
        }
        if (klass == m_Classes.boolean)
        {
            Ascii(qorv::codegen::Unbox<bool>(value, klass) ? "true" : "false");
            return true;
        }
        if (klass->rank == 1)
            return ArrayValue(reinterpret_cast<QorvArray*>(value), depth + 1);
        const ContainerLayout& layout = LayoutOf(klass);
        if (layout.kind == ContainerLayout::List)
            return ListValue(value, layout, depth + 1);
        if (layout.kind == ContainerLayout::Map)
            return MapValue(value, layout, depth + 1);
        if (klass == m_Classes.charClass)
        {
            const char16_t c = qorv::codegen::Unbox<char16_t>(value, klass);
            Text(std::u16string_view(&c, 1));
            return true;
        }
        Other(value);
        return true;
    }

private:
    void Ascii(std::string_view text)
    {
        for (char c : text)
            m_Out.push_back(char16_t(c));
    }
    void Append(std::u16string_view text) { m_Out.append(text); }
    void Integer(int64_t value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value);
        Ascii(std::string_view(digits, size_t(result.ptr - digits)));
    }
    void Unsigned(uint64_t value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof(digits), value);
        Ascii(std::string_view(digits, size_t(result.ptr - digits)));
    }
    // The general format with 7 or 15 significant digits; JSON has no text for the non-finite.
    void Real(double value, bool single)
    {
        if (!std::isfinite(value))
        {
            Ascii("null");
            return;
        }
        Append(qorv::corlib::FormatReal(value, u"", single));
    }

    void Text(std::u16string_view text)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        m_Out.push_back(u'"');
        size_t plain = 0;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            if (c >= 32 && c <= 126 && c != u'"' && c != u'\\')
                continue;
            m_Out.append(text.substr(plain, i - plain));
            plain = i + 1;
            if (const char* escape = SkarrowJson::ShortEscape(c))
            {
                Ascii(escape);
                continue;
            }
            // Below 32 and from 127 up, surrogate halves one by one.
            const char16_t escape[6] = {u'\\',
                                        u'u',
                                        char16_t(kHex[(c >> 12) & 15]),
                                        char16_t(kHex[(c >> 8) & 15]),
                                        char16_t(kHex[(c >> 4) & 15]),
                                        char16_t(kHex[c & 15])};
            m_Out.append(escape, 6);
        }
        m_Out.append(text.substr(plain));
        m_Out.push_back(u'"');
    }

    // The eleven numeric kinds unquoted; anything else as the quoted text of its ToString.
    void Other(QorvObject* value)
    {
        QorvClass* klass = value->klass;
        const SkarrowJson::PlainClasses& c = m_Classes;
        if (klass == c.int64)
            Integer(qorv::codegen::Unbox<int64_t>(value, klass));
        else if (klass == c.int32)
            Integer(qorv::codegen::Unbox<int32_t>(value, klass));
        else if (klass == c.int16)
            Integer(qorv::codegen::Unbox<int16_t>(value, klass));
        else if (klass == c.sbyte)
            Integer(qorv::codegen::Unbox<int8_t>(value, klass));
        else if (klass == c.byte)
            Integer(qorv::codegen::Unbox<uint8_t>(value, klass));
        else if (klass == c.uint16)
            Integer(qorv::codegen::Unbox<uint16_t>(value, klass));
        else if (klass == c.uint32)
            Integer(qorv::codegen::Unbox<uint32_t>(value, klass));
        else if (klass == c.uint64)
            Unsigned(qorv::codegen::Unbox<uint64_t>(value, klass));
        else if (klass == c.doubleClass)
            Real(qorv::codegen::Unbox<double>(value, klass), false);
        else if (klass == c.single)
            Real(qorv::codegen::Unbox<float>(value, klass), true);
        else if (IsDecimal(klass))
            Append(qorv::corlib::View(qorv::corlib::ToString(value)));
        else if (qorv::vm::Class::IsEnum(klass) && !EnumMemberName(value).empty())
        {
            // Enumeration values are written as their member's name.
            const std::string_view name = EnumMemberName(value);
            Text(std::u16string(name.begin(), name.end()));
        }
        else
            Text(qorv::corlib::View(qorv::corlib::ToString(value)));
    }
    bool IsDecimal(QorvClass* klass)
    {
        if (m_Decimal == nullptr && std::strcmp(qorv::vm::Class::GetName(klass), "Decimal") == 0 &&
            std::strcmp(qorv::vm::Class::GetNamespace(klass), "System") == 0)
            m_Decimal = klass;
        return m_Decimal == klass;
    }

    const ContainerLayout& LayoutOf(QorvClass* klass)
    {
        for (const ContainerLayout& known : m_Layouts)
            if (known.klass == klass)
                return known;
        ContainerLayout layout;
        layout.klass = klass;
        if (!qorv::vm::Class::IsValueType(klass) && InCollectionsNamespace(klass))
        {
            layout.items = FieldOffset(klass, "_items");
            layout.size = FieldOffset(klass, "_size");
            layout.keys = FieldOffset(klass, "_keys");
            layout.values = FieldOffset(klass, "_values");
            layout.hashes = FieldOffset(klass, "_hashes");
            layout.count = FieldOffset(klass, "_count");
            if (layout.items >= 0 && layout.size >= 0)
                layout.kind = ContainerLayout::List;
            else if (layout.keys >= 0 && layout.values >= 0 && layout.hashes >= 0 && layout.count >= 0)
                layout.kind = ContainerLayout::Map;
        }
        m_Layouts.push_back(layout);
        return m_Layouts.back();
    }

    // The element of an array of any element class, boxed when it is a value.
    static QorvObject* Element(QorvArray* array, int32_t index)
    {
        QorvClass* element = qorv::vm::Class::GetElementClass(array->object.klass);
        if (!qorv::vm::Class::IsValueType(element))
            return qorv::vm::Array::Element<QorvObject*>(array, size_t(index));
        const uint32_t size = qorv::vm::Array::GetElementSize(array->object.klass);
        return qorv::vm::Object::Box(element, qorv::vm::Array::GetElementAddress(array, size, size_t(index)));
    }

    bool Sequence(QorvArray* items, int32_t count, int32_t depth)
    {
        if (depth > kMaxDepth)
            return false;
        m_Out.push_back(u'[');
        for (int32_t i = 0; i < count; ++i)
        {
            if (i > 0)
                m_Out.push_back(u',');
            if (!Value(Element(items, i), depth))
                return false;
        }
        m_Out.push_back(u']');
        return true;
    }
    bool ArrayValue(QorvArray* array, int32_t depth)
    {
        return Sequence(array, qorv::vm::Array::GetLength(array), depth);
    }
    bool ListValue(QorvObject* list, const ContainerLayout& layout, int32_t depth)
    {
        QorvArray* items = FieldAt<QorvArray*>(list, layout.items);
        int32_t size = FieldAt<int32_t>(list, layout.size);
        if (items == nullptr)
            size = 0;
        else if (size > qorv::vm::Array::GetLength(items))
            size = qorv::vm::Array::GetLength(items);
        return Sequence(items, size, depth);
    }
    bool MapValue(QorvObject* map, const ContainerLayout& layout, int32_t depth)
    {
        if (depth > kMaxDepth)
            return false;
        QorvArray* keys = FieldAt<QorvArray*>(map, layout.keys);
        QorvArray* values = FieldAt<QorvArray*>(map, layout.values);
        QorvArray* hashes = FieldAt<QorvArray*>(map, layout.hashes);
        int32_t count = FieldAt<int32_t>(map, layout.count);
        if (keys == nullptr || values == nullptr || hashes == nullptr)
            count = 0;
        else
        {
            count = std::min(count, qorv::vm::Array::GetLength(keys));
            count = std::min(count, qorv::vm::Array::GetLength(values));
            count = std::min(count, qorv::vm::Array::GetLength(hashes));
        }
        m_Out.push_back(u'{');
        bool first = true;
        for (int32_t entry = 0; entry < count; ++entry)
        {
            if (qorv::vm::Array::Element<int32_t>(hashes, size_t(entry)) < 0)
                continue;
            if (!first)
                m_Out.push_back(u',');
            first = false;
            QorvObject* key = Element(keys, entry);
            Text(qorv::corlib::View(qorv::corlib::ToString(key)));
            m_Out.push_back(u':');
            if (!Value(Element(values, entry), depth))
                return false;
        }
        m_Out.push_back(u'}');
        return true;
    }

    const SkarrowJson::PlainClasses& m_Classes;
    std::u16string& m_Out;
    std::vector<ContainerLayout> m_Layouts;
    QorvClass* m_Decimal = nullptr;
};
} // namespace

QorvObject* Read(std::u16string_view text, const SkarrowJson::PlainClasses& classes, ReadStatus& status)
{
    Reader reader(text, classes);
    QorvObject* value = reader.Document();
    status = reader.Status();
    return value;
}

const char* DescribeReadStatus(ReadStatus status)
{
    switch (status)
    {
    case ReadStatus::Value:
        return "read";
    case ReadStatus::TooDeep:
        return "The JSON text is nested deeper than 256 levels.";
    case ReadStatus::EndOfText:
        return "The JSON text ended after white space where a token was expected.";
    case ReadStatus::CutEscape:
        return "The JSON text ended inside a \\u escape.";
    case ReadStatus::BadEscape:
        return "A \\u escape of the JSON text is not followed by four hexadecimal digits.";
    }
    return "";
}

bool Write(QorvObject* value, const SkarrowJson::PlainClasses& classes, std::u16string& out)
{
    Writer writer(classes, out);
    return writer.Value(value, 0);
}
} // namespace SkarrowGameJson
