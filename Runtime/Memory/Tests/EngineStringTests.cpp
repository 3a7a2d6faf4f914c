/*
 * Checks where EngineString keeps its characters (inline, on the heap or in an external buffer)
 * and that edits give the same text as std::string. Most tests build a text with Pattern, apply
 * one edit to both kinds of string and compare them through Str. Pointer and capacity checks then
 * tell whether a buffer was kept, adopted or replaced. Edits whose source lies inside the string
 * itself get the closest attention, because a reallocation or a moved tail could destroy the
 * source before it is read.
 */
#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Builds from size() rather than strlen, so embedded zeros, as in EditPositionsAndCounts, are
// compared too.
std::string Str(const EngineString& s)
{
    return std::string(s.c_str(), s.size());
}

// True while the characters are kept inside the string object.
bool IsInline(const EngineString& s)
{
    // Inline characters live in the object's own bytes, so their address falls within sizeof(s) of
    // its start.
    const char* object = reinterpret_cast<const char*>(&s);
    return s.c_str() >= object && s.c_str() < object + sizeof(s);
}

// Printable text of the given length whose characters differ from their neighbours.
std::string Pattern(size_t length, char first = 'a')
{
    std::string text(length, ' ');
    // Runs through 26 consecutive characters and repeats, so text copied from an offset wrong by
    // less than 26 shows as a mismatch.
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(first + i % 26);
    return text;
}

void ExpectTerminated(const EngineString& s)
{
    EXPECT_EQ(s.c_str()[s.size()], '\0');
}
} // namespace

TEST(EngineString, ShortTextsStayInlineAndLongerOnesMoveToTheHeap)
{
    struct Case
    {
        size_t constructed; // characters given to the constructor
        size_t appended;    // single characters appended afterwards
        bool inlineAfter;
        size_t capacity;
    };
    // Construction takes exactly the needed capacity once 15 is exceeded, so 16 characters give
    // 16. Appending doubles: 15 + 1 gives 30, 16 + 1 gives 32, and the sixteenth append to an
    // empty string also lands on 30.
    const Case cases[] = {
        {0, 0, true, 15},   {15, 0, true, 15},  {16, 0, false, 16},
        {40, 0, false, 40}, {14, 1, true, 15},  {15, 1, false, 30}, // appending doubles from 15
        {16, 1, false, 32}, {0, 16, false, 30},
    };
    for (const Case& c : cases)
    {
        std::string expected = Pattern(c.constructed);
        EngineString s(expected.c_str(), kMemTest);
        for (size_t i = 0; i < c.appended; ++i)
        {
            s += 'z';
            expected += 'z';
        }
        SCOPED_TRACE(testing::Message() << c.constructed << " + " << c.appended);
        EXPECT_EQ(IsInline(s), c.inlineAfter);
        EXPECT_EQ(s.capacity(), c.capacity);
        EXPECT_EQ(Str(s), expected);
        EXPECT_EQ(s.get_memory_label(), kMemTest);
        ExpectTerminated(s);
    }
}

TEST(EngineString, AppendingReallocatesALogarithmicNumberOfTimes)
{
    EngineString s;
    size_t changes = 0, capacity = s.capacity();
    for (int i = 0; i < 2000; ++i)
    {
        s += static_cast<char>('a' + i % 26);
        // Adds 1 when the capacity differs from the previous step, so changes counts
        // reallocations.
        changes += s.capacity() != capacity;
        capacity = s.capacity();
    }
    EXPECT_EQ(s.size(), 2000u);
    EXPECT_EQ(capacity, 3840u); // 15 doubled eight times
    EXPECT_EQ(changes, 8u);
}

TEST(EngineString, ShrinkToFitReturnsShortTextsInline)
{
    EngineString s(Pattern(40).c_str());
    // Cuts the text to 5 characters; the edit keeps the heap buffer, and only ShrinkToFit brings
    // the text back inline.
    ASSERT_TRUE(s.Replace(5, EngineString::npos, nullptr, 0));
    EXPECT_FALSE(IsInline(s));
    ASSERT_TRUE(s.ShrinkToFit());
    EXPECT_TRUE(IsInline(s));
    EXPECT_EQ(Str(s), "abcde");

    EngineString longer(Pattern(40).c_str());
    longer.Reserve(100);
    ASSERT_TRUE(longer.ShrinkToFit());
    EXPECT_EQ(longer.capacity(), 40u);
    EXPECT_EQ(Str(longer), Pattern(40));
}

TEST(EngineString, ExternalCharactersAreReferredToAndNeverFreed)
{
    // Stack characters: freeing them would be refused with a logged error (or abort).
    LogCapture log;
    char external[] = "external characters, not owned";
    const size_t length = sizeof(external) - 1;
    {
        EngineString s(kMemTest);
        ASSERT_TRUE(s.AssignExternal(external, length));
        EXPECT_TRUE(s.is_external());
        EXPECT_EQ(s.c_str(), external);
        EXPECT_EQ(s.capacity(), length);
        // as_const selects the const operator[]; the non-const one copies the characters first, as
        // the "write" case of the next test shows.
        EXPECT_EQ(std::as_const(s)[0], 'e'); // reading does not copy
        EXPECT_TRUE(s.is_external());

        EngineString copy(s);
        EXPECT_FALSE(copy.is_external());
        EXPECT_NE(copy.c_str(), external);
        EXPECT_EQ(Str(copy), external);

        // Moving hands over the reference, so unlike the copy above it keeps pointing at the
        // external characters.
        EngineString moved(std::move(s));
        EXPECT_EQ(moved.c_str(), external);
    }
    EXPECT_STREQ(external, "external characters, not owned");
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;

    // Characters without a terminator at `length` are copied, so c_str() stays terminated.
    char unterminated[] = "abcdef";
    EngineString s;
    // The character at index 3 is 'd', not a terminator, so referring to the buffer would make
    // c_str() run on past "abc".
    ASSERT_TRUE(s.AssignExternal(unterminated, 3));
    EXPECT_FALSE(s.is_external());
    EXPECT_STREQ(s.c_str(), "abc");
}

TEST(EngineString, ModifyingAnExternalStringFirstMakesItsOwnCopy)
{
    struct Case
    {
        const char* name;
        std::function<void(EngineString&)> edit;
        std::function<void(std::string&)> model;
    };
    // Each edit is paired with the same change on a std::string. Reserving the current size
    // changes no text but must still detach the string. In the self insert the source points into
    // the external buffer: for "short" it inserts "ort" and gives "ortshort".
    const Case cases[] = {
        {"append", [](EngineString& s) { s += "!"; }, [](std::string& s) { s += "!"; }},
        {"replace", [](EngineString& s) { s.Replace(0, 1, "J", 1); },
         [](std::string& s) { s.replace(0, 1, "J"); }},
        {"write", [](EngineString& s) { s[1] = '#'; }, [](std::string& s) { s[1] = '#'; }},
        {"shrink", [](EngineString& s) { s.Resize(3); }, [](std::string& s) { s.resize(3); }},
        {"grow", [](EngineString& s) { s.Resize(s.size() + 20); },
         [](std::string& s) { s.resize(s.size() + 20); }},
        {"reserve", [](EngineString& s) { s.Reserve(s.size()); }, [](std::string&) {}},
        {"erase", [](EngineString& s) { s.Replace(1, 2, nullptr, 0); },
         [](std::string& s) { s.erase(1, 2); }},
        {"self insert", [](EngineString& s) { s.Replace(0, 0, s.c_str() + 2, 3); },
         [](std::string& s) { s.insert(0, s.substr(2, 3)); }},
    };
    LogCapture log;
    for (const char* text : {"short", "a longer external text"})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << " on \"" << text << "\"");
            std::string buffer(text);
            const std::string original = buffer;
            EngineString s(kMemTest);
            ASSERT_TRUE(s.AssignExternal(buffer.c_str(), buffer.size()));
            std::string expected = original;
            c.edit(s);
            c.model(expected);
            EXPECT_FALSE(s.is_external());
            EXPECT_NE(s.c_str(), buffer.c_str());
            EXPECT_EQ(Str(s), expected);
            ExpectTerminated(s);
            EXPECT_EQ(buffer, original);
        }
    }

    char external[] = "dropped";
    EngineString s;
    s.AssignExternal(external, 7);
    // Clearing must drop the reference rather than write a terminator into external, which is
    // compared afterwards.
    s.clear();
    EXPECT_FALSE(s.is_external());
    EXPECT_TRUE(s.empty());
    s = "reassigned";
    EXPECT_STREQ(external, "dropped");
    EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().message;
}

TEST(EngineString, AppendingAStringToItself)
{
    // Inline to inline, inline to heap, heap growth below and above the stack-copy size.
    for (size_t length : {5u, 10u, 15u, 16u, 1500u, 2100u})
    {
        std::string expected = Pattern(length);
        EngineString s(expected.c_str());
        // Source and destination are the same buffer, so the length and characters must survive
        // its replacement. Starting from 5, the lengths run 10, 20 and 39.
        s.append(s);
        expected += expected;
        EXPECT_EQ(Str(s), expected) << length;
        s += s;
        expected += expected;
        EXPECT_EQ(Str(s), expected) << length;
        s.append(s.c_str() + 1); // a suffix of itself through strlen
        expected += expected.substr(1);
        EXPECT_EQ(Str(s), expected) << length;
        ExpectTerminated(s);
    }
}

TEST(EngineString, ReplacingWithPartsOfItselfAcrossReallocation)
{
    struct Case
    {
        size_t length, position, count, sourceOffset, sourceLength;
    };
    // The new length is length - count + sourceLength: the first case gives 10 - 1 + 10 = 19 and
    // leaves the inline buffer, the sixth gives 3000 - 50 + 2990 = 5940.
    const Case cases[] = {
        {10, 2, 1, 0, 10},           // inline -> heap, source is the whole string
        {15, 0, 0, 5, 10},           // insert at the front from the middle
        {40, 10, 5, 0, 40},          // heap grows, source covers the replaced range
        {40, 30, 10, 20, 20},        // tail shrinks, source overlaps the moved tail
        {1900, 10, 100, 0, 1900},    // stack copy, grows
        {3000, 100, 50, 10, 2990},   // temporary-memory copy, grows
        {3000, 0, 3000, 1000, 2000}, // whole string replaced by its own middle
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.position << " " << c.count << " "
                                        << c.sourceOffset << " " << c.sourceLength);
        std::string expected = Pattern(c.length);
        EngineString s(expected.c_str());
        size_t capacityBefore = s.capacity();
        ASSERT_TRUE(s.Replace(c.position, c.count, s.c_str() + c.sourceOffset, c.sourceLength));
        expected.replace(c.position, c.count, expected.substr(c.sourceOffset, c.sourceLength));
        EXPECT_EQ(Str(s), expected);
        ExpectTerminated(s);
        // The last case ends with 2000 characters in a buffer for 3000, so growth is expected only
        // where the result did not fit.
        if (expected.size() > capacityBefore)
        {
            EXPECT_GT(s.capacity(), capacityBefore);
        }
    }
}

TEST(EngineString, RandomSelfReferencingEditsMatchAStandardString)
{
    EngineString s("seed", kMemTest);
    std::string model = "seed";
    uint32_t seed = 777;
    auto next = [&](uint32_t bound)
    {
        seed = seed * 1664525u + 1013904223u;
        return bound == 0 ? 0u : (seed >> 8) % bound;
    };
    for (int step = 0; step < 3000; ++step)
    {
        uint32_t length = static_cast<uint32_t>(model.size());
        uint32_t position = next(length + 1);
        // Removals reach at most 63 characters while the text is short; past 4000 they can take
        // nearly all of it, which curbs growth. Counts beyond the end are cut by both strings.
        uint32_t count = next(length > 4000 ? length : 64);
        uint32_t offset = next(length + 1);
        uint32_t sourceLength = next(length - offset + 1);
        if (next(4) == 0)
        {
            // About one edit in four brings in new capital letters; the others only rearrange,
            // repeat or remove what is there.
            std::string outside = Pattern(next(2500), 'A');
            ASSERT_TRUE(s.Replace(position, count, outside.c_str(), outside.size()));
            model.replace(position, count, outside);
        }
        else
        {
            ASSERT_TRUE(s.Replace(position, count, s.c_str() + offset, sourceLength));
            model.replace(position, count, model.substr(offset, sourceLength));
        }
        ASSERT_EQ(Str(s), model) << "step " << step;
        ASSERT_EQ(s.c_str()[s.size()], '\0');
    }
}

TEST(EngineString, EditPositionsAndCounts)
{
    EngineString s("abcdef");
    ASSERT_TRUE(s.Replace(2, 100, "X", 1)); // the count is cut at the end
    EXPECT_EQ(Str(s), "abX");
    ASSERT_TRUE(s.Replace(3, 5, "YZ", 2)); // at the end: an append
    EXPECT_EQ(Str(s), "abXYZ");

    LogCapture log;
    EXPECT_FALSE(s.Replace(6, 0, "Q", 1)); // past the end: refused
    EXPECT_TRUE(log.Contains("EngineString position 6 is past the end of a string of 5 characters"));
    EXPECT_EQ(Str(s), "abXYZ");
    // Position 5 equals the size and gives an empty string; 6 is past it and throws.
    EXPECT_THROW(s.substr(6), std::out_of_range);
    EXPECT_EQ(Str(s.substr(5)), "");

    ASSERT_TRUE(s.Replace(1, 1, nullptr, 2)); // a null source inserts zeros
    // The explicit length is needed because a plain literal would end at the first zero.
    EXPECT_EQ(Str(s), std::string("a\0\0XYZ", 6));
}

TEST(EngineString, RefusesLengthsBeyondTheLimitWithoutWrapping)
{
    LogCapture log;
    EngineString s(Pattern(20).c_str());
    const char* before = s.c_str();
    const char one[] = "x";

    EXPECT_FALSE(s.Reserve(EngineString::kMaxLength + 1));
    EXPECT_FALSE(s.Resize(EngineString::kMaxLength + 1));
    // Lengths whose sum with the current length would wrap: refused before the source is read.
    EXPECT_FALSE(s.Replace(0, 0, one, SIZE_MAX));
    // Replacing 5 of 20 characters keeps 15, and 15 + kMaxLength - 14 is one over the limit, so
    // the check must use the length of the result.
    EXPECT_FALSE(s.Replace(0, 5, one, EngineString::kMaxLength - 14));
    // 20 + SIZE_MAX - 10 would wrap to 9, which looks small enough, so the sum must not be trusted
    // before the check.
    EXPECT_THROW(s.append(one, SIZE_MAX - 10), std::length_error);
    EXPECT_THROW(s.assign(one, EngineString::kMaxLength + 1), std::length_error);
    EXPECT_THROW({ EngineString tooLong(one, SIZE_MAX); }, std::length_error);
    EXPECT_EQ(s.c_str(), before);
    EXPECT_EQ(Str(s), Pattern(20));
    // Four refusals by return value and three by exception, each logged once.
    EXPECT_EQ(log.Count(kLogTypeError), 7u);
    EXPECT_TRUE(log.Contains("EngineString cannot hold 2147483648 characters"));
}

TEST(EngineString, CopiesAndMovesKeepLabelsWithTheirBuffers)
{
    // Thirty characters exceed the inline 15, so the buffers are on the heap and their addresses
    // show whether one was adopted or copied.
    const std::string text = Pattern(30);
    EngineString source(text.c_str(), kMemTest);

    EngineString copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemTest);
    EXPECT_NE(copy.c_str(), source.c_str());
    EXPECT_EQ(copy.capacity(), 30u);

    EngineString assigned(kMemAudio);
    assigned = source;
    EXPECT_EQ(assigned.get_memory_label(), kMemAudio);
    EXPECT_EQ(Str(assigned), text);

    // Same label: the buffer is adopted.
    EngineString sameLabel(kMemTest);
    const char* buffer = copy.c_str();
    sameLabel = std::move(copy);
    EXPECT_EQ(sameLabel.c_str(), buffer);

    // Another label: copied, so a temporary-label buffer never outlives its scope in `assigned`.
    EngineString temporary(text.c_str(), kMemTempAlloc);
    buffer = temporary.c_str();
    assigned = std::move(temporary);
    EXPECT_NE(assigned.c_str(), buffer);
    EXPECT_EQ(assigned.get_memory_label(), kMemAudio);
    EXPECT_EQ(Str(assigned), text);

    const char* adopted = sameLabel.c_str();
    EngineString constructed(std::move(sameLabel));
    EXPECT_EQ(constructed.c_str(), adopted);
    EXPECT_EQ(constructed.get_memory_label(), kMemTest);
    EXPECT_TRUE(sameLabel.empty());

    // Labels are exchanged with the buffers, so each one is still freed under its own label.
    constructed.swap(assigned);
    EXPECT_EQ(constructed.get_memory_label(), kMemAudio);
    EXPECT_EQ(assigned.get_memory_label(), kMemTest);
}

TEST(EngineString, CompareFindAndSubstr)
{
    struct Order
    {
        const char* a;
        const char* b;
        int sign;
    };
    // A prefix sorts before the longer text. The byte 0xff sorts after 'a', so characters compare
    // as unsigned; as a signed value it would be -1 and come first.
    const Order orders[] = {
        {"", "", 0},       {"abc", "abc", 0}, {"ab", "abc", -1},
        {"abd", "abc", 1}, {"\xff", "a", 1},  {"B", "a", -1},
    };
    for (const Order& o : orders)
    {
        EngineString a(o.a), b(o.b);
        int sign = a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
        EXPECT_EQ(sign, o.sign) << o.a << " vs " << o.b;
        EXPECT_EQ(a == b, o.sign == 0);
        EXPECT_EQ(a < b, o.sign < 0);
        EXPECT_EQ(a == o.b, o.sign == 0);
    }

    struct Find
    {
        const char* needle;
        size_t from;
        size_t expected;
    };
    // The text has 22 characters. An empty needle is found at its start position even at 22, but
    // not at 23; "mats" matches three characters at 19 and then runs out of text.
    const EngineString hay("the cat sat on the mat");
    const Find finds[] = {
        {"the", 0, 0},
        {"the", 1, 15},
        {"at", 0, 5},
        {"mat", 0, 19},
        {"mats", 0, EngineString::npos},
        {"", 4, 4},
        {"", 22, 22},
        {"", 23, EngineString::npos},
        {"t", 22, EngineString::npos},
    };
    for (const Find& f : finds)
        EXPECT_EQ(hay.find(f.needle, f.from), f.expected) << f.needle << " from " << f.from;
    EXPECT_EQ(hay.find('s'), 8u);
    EXPECT_EQ(hay.find('z'), EngineString::npos);

    EngineString sub = hay.substr(4, 3);
    EXPECT_EQ(sub, "cat");
    EXPECT_EQ(Str(hay.substr(19, 100)), "mat");
    EXPECT_EQ(Str(EngineString("ab") + EngineString("cd") + "ef"), "abcdef");
}
