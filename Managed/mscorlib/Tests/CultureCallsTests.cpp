// The culture calls: cultures by identifier, by name and from the process locale, their date-time
// and number formats, and the constant tables of number formatting.
#include <gtest/gtest.h>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System.Globalization/CultureData.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "mscorlib/CultureInfo.h"
#include "mscorlib/DateTimeFormatInfo.h"
#include "mscorlib/NumberFormatInfo.h"
#include "mscorlib/NumberFormatter.h"
#include "TestSupport/ScriptRuntime/ScriptRuntimeTest.h"

// Checks the native side of the culture classes, from the raw lookup tables up to the managed
// objects filled from them. The table test walks the entries without a runtime; the fixture tests
// allocate a CultureInfo, let a construct call fill it by identifier, name or process locale, and
// then have its date-time or number format built. That order matters, because the format calls
// work from what the culture lookup stored in the object. The last test checks the constant number
// formatting tables arithmetically instead of against a copy of them.
void QorvRegisterProgram();

namespace qorv::corlib::test
{

namespace
{

using Culture = System_Globalization_CultureInfo_t;

// A null string gets a visible marker, so a field that was never filled can't pass for an empty
// text.
std::string Utf8(const QorvString* s)
{
    return s == nullptr ? std::string("<null>") : utils::StringUtils::Utf16ToUtf8(s->chars, s->length);
}

// A null array gives an empty list, so a missing array shows up as a failed size or content check
// instead of a crash. Calling front() on the result still needs a non-empty array.
std::vector<std::string> Strings(QorvArray* array)
{
    std::vector<std::string> out;
    for (int32_t i = 0; array != nullptr && i < array->maxLength; ++i)
        out.push_back(Utf8(vm::Array::Element<QorvString*>(array, static_cast<size_t>(i))));
    return out;
}

std::vector<int32_t> Ints(QorvArray* array)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; array != nullptr && i < array->maxLength; ++i)
        out.push_back(vm::Array::Element<int32_t>(array, static_cast<size_t>(i)));
    return out;
}

class CultureCallsTest : public qorv::test::ScriptRuntimeTest
{
protected:
    CultureCallsTest() : ScriptRuntimeTest(MSCORLIB_METADATA, &QorvRegisterProgram) {}

    // Makes just the object; a construct call has to fill it before its culture fields mean
    // anything.
    static Culture* NewCulture()
    {
        QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, "System.Globalization", "CultureInfo");
        return reinterpret_cast<Culture*>(vm::Object::New(klass));
    }

    // Null means that the lookup failed. The name is passed on unchanged, so callers must give it
    // in lower case to find a culture.
    static Culture* ByName(const char* name)
    {
        Culture* culture = NewCulture();
        return System_Globalization_CultureInfo_construct_internal_locale_from_name(
                   culture, vm::String::New(name), nullptr)
                   ? culture
                   : nullptr;
    }
};

// Every entry is found again by its identifier and by its name, so both lookups' sort orders
// hold; every format index names an existing format.
TEST(CultureTablesTest, EveryEntryIsFoundByIdentifierAndByName)
{
    using namespace qorv::icalls::tables;
    for (int32_t i = 0; i < kCultureCount; ++i)
    {
        const CultureEntry& entry = kCultures[i];
        SCOPED_TRACE(entry.names[kCultureName]);
        // Comparing addresses also rules out duplicates: if two entries shared an identifier, the
        // lookup could return just one of them and the other would fail here.
        EXPECT_EQ(FindCulture(entry.culture), &entry);
        std::string lowered = entry.names[kCultureName];
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        for (char& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(FindCulture(lowered.c_str()), &entry);
        // Just the upper bounds are checked here, since an index may be negative where a culture
        // has no format of that kind.
        EXPECT_LT(entry.dateTimeIndex, kDateTimeFormatCount);
        EXPECT_LT(entry.numberIndex, kNumberFormatCount);
        // The links to the specific and the parent culture are identifiers, not pointers, so they
        // must resolve through the same lookup.
        EXPECT_NE(FindCulture(entry.specific), nullptr);
        EXPECT_NE(FindCulture(entry.parent), nullptr);
        // An entry that names itself as its specific culture is a specific one and needs a number
        // format. A neutral entry such as "de" may carry a negative number index.
        if (entry.specific == entry.culture)
        {
            EXPECT_GE(entry.numberIndex, 0) << "a specific culture formats numbers";
        }
    }
    // The explicit uint16_t picks the overload that looks up by identifier.
    EXPECT_EQ(FindCulture(uint16_t{0x1234}), nullptr);
    EXPECT_EQ(FindCulture("en-US"), nullptr) << "the index holds lower-case names, compared byte-wise";
    EXPECT_EQ(FindCulture("zz"), nullptr);
}

TEST_F(CultureCallsTest, CulturesAreCopiedByIdentifierAndByName)
{
    Culture* culture = NewCulture();
    ASSERT_TRUE(
        System_Globalization_CultureInfo_construct_internal_locale_from_lcid(culture, 0x0809, nullptr));
    EXPECT_EQ(Utf8(culture->name), "en-GB");
    EXPECT_EQ(culture->lcid, 0x0809);
    EXPECT_EQ(culture->parent_lcid, 0x0009);
    EXPECT_EQ(culture->specific_lcid, 0x0809);
    EXPECT_EQ(Utf8(culture->englishname), "English (United Kingdom)");
    EXPECT_EQ(Utf8(culture->icu_name), "en_GB");
    EXPECT_EQ(Utf8(culture->iso2lang), "en");
    EXPECT_EQ(Utf8(culture->territory), "GB");
    EXPECT_NE(culture->calendar_data, 0);
    EXPECT_NE(culture->text_info_data, 0);

    // Both failing calls get the same object, so the null name afterwards shows that neither of
    // them wrote to it.
    Culture* missing = NewCulture();
    EXPECT_FALSE(
        System_Globalization_CultureInfo_construct_internal_locale_from_lcid(missing, 0x1234, nullptr));
    EXPECT_FALSE(System_Globalization_CultureInfo_construct_internal_locale_from_lcid(missing, -1, nullptr));
    EXPECT_EQ(missing->name, nullptr) << "nothing copied";

    Culture* french = ByName("fr-fr");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->lcid, 0x040C);
    // The literal is split because a hex escape takes in as many hex digits as follow: without the
    // break, the "a" of "ais" would become part of \xA7.
    EXPECT_EQ(Utf8(french->nativename), "fran\xC3\xA7"
                                        "ais (France)");
    Culture* invariant = ByName("");
    ASSERT_NE(invariant, nullptr);
    EXPECT_EQ(invariant->lcid, 0x7F);
    EXPECT_EQ(ByName("FR-fr"), nullptr) << "the name index compares bytes";
    EXPECT_EQ(ByName("fr-fr-x"), nullptr);
}

// The process locale's name loses its code set and modifier and is lowered; a neutral culture
// gives way to its specific culture; the two flags are set whether or not a culture was found.
TEST_F(CultureCallsTest, TheCurrentCultureComesFromTheProcessLocale)
{
    struct Case
    {
        const char* locale;
        bool found;
        int32_t lcid;
    };
    // "de_DE.UTF-8@euro" is cut to "de_DE" and matched as "de-de", giving 0x0407. "en" first finds
    // the neutral culture and then moves on to its specific one, 0x0409. "xx_YY.UTF-8" finds
    // nothing, yet both flags are still expected.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", true, 0x0407}, {"de_DE.UTF-8@euro", true, 0x0407},
        {"fr_FR@euro", true, 0x040C},  {"EN_gb", true, 0x0809},
        {"en", true, 0x0409},          {"ja.UTF-8", true, 0x0411},
        {"xx_YY.UTF-8", false, 0},     {"C", false, 0},
    };
    const char* old = std::getenv("LC_ALL");
    // Copied before the loop because setenv may invalidate the pointer that getenv returned;
    // afterwards the old pointer is just compared with null.
    const std::string saved = old != nullptr ? old : "";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        // LC_ALL overrides the other locale variables, so the outcome doesn't depend on how the
        // machine is set up. The last argument replaces a value already there.
        setenv("LC_ALL", c.locale, 1);
        // A new object for each case, so the 0 expected after a failed lookup can't be hidden by
        // an identifier from the case before.
        Culture* culture = NewCulture();
        // The checks in this loop don't end the test on failure, so the restoring of LC_ALL below
        // is still reached.
        EXPECT_EQ(
            System_Globalization_CultureInfo_construct_internal_locale_from_current_locale(culture, nullptr),
            c.found);
        EXPECT_EQ(culture->lcid, c.lcid);
        if (std::strcmp(c.locale, "C") != 0)
        {
            EXPECT_TRUE(culture->m_isReadOnly);
            EXPECT_TRUE(culture->m_useUserOverride);
        }
    }
    // A variable that was not set is removed again rather than left behind as an empty one, so
    // later tests see the environment as it was.
    if (old != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// Generated code reaches a static field through the class's static block: for a class the program
// has not used yet (CultureInfo has no class constructor), that access sets the class up first.
TEST_F(CultureCallsTest, TheStaticBlockOfAClassNotUsedBeforeIsThereOnFirstAccess)
{
    QorvClass* klass = vm::Class::FromName(qorv_defaults.corlib, "System.Globalization", "CultureInfo");
    ASSERT_NE(klass, nullptr);
    // The precondition of the test: looking the class up by name must not have created its static
    // block, or the access below would prove nothing.
    ASSERT_EQ(klass->staticFields, nullptr) << "the class is used before this test";
    auto* statics = System_Globalization_CultureInfo_Statics(klass);
    ASSERT_NE(statics, nullptr);
    // The new block starts out zeroed, so the field reads null until something stores a culture
    // there.
    EXPECT_EQ(statics->invariantCulture, nullptr);
}

// Native callers (format providers, converters) call the culture getters without a method record:
// both give the one invariant culture all the same.
TEST_F(CultureCallsTest, TheCultureGettersNeedNoMethodRecord)
{
    Culture* current = System_Globalization_CultureInfo_get_CurrentCulture(nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->lcid, 0x7F);
    EXPECT_EQ(Utf8(current->name), "");
    // Pointer equality: both getters must hand out one shared object, not two equal cultures.
    EXPECT_EQ(System_Globalization_CultureInfo_get_InvariantCulture(nullptr), current);
}

TEST_F(CultureCallsTest, FormatsAreCopiedFromTheCulturesFormatEntries)
{
    Culture* british = ByName("en-gb");
    ASSERT_NE(british, nullptr);
    // Set before the format is built, because the format takes over the culture's flag at that
    // moment. The German culture below leaves it unset and expects a writable format.
    british->m_isReadOnly = true;
    System_Globalization_CultureInfo_construct_datetime_format(british, nullptr);
    ASSERT_NE(british->dateTimeInfo, nullptr);
    EXPECT_EQ(Utf8(british->dateTimeInfo->shortDatePattern), "dd/MM/yyyy");
    EXPECT_EQ(Utf8(british->dateTimeInfo->amDesignator), "AM");
    // Twelve months and a thirteenth place, which .NET keeps for calendars with thirteen months.
    EXPECT_EQ(Strings(british->dateTimeInfo->monthNames).size(), 13u);
    EXPECT_EQ(Strings(british->dateTimeInfo->monthNames).front(), "January");
    EXPECT_EQ(Strings(british->dateTimeInfo->dayNames).size(), 7u);
    EXPECT_EQ(Strings(british->dateTimeInfo->allLongDatePatterns),
              (std::vector<std::string>{"dd MMMM yyyy", "d MMMM yyyy"}))
        << "a list ends at its first empty place";
    // Days count from Sunday as 0, so 1 is Monday.
    EXPECT_EQ(british->dateTimeInfo->firstDayOfWeek, 1);
    EXPECT_TRUE(british->dateTimeInfo->m_isReadOnly);

    Culture* german = ByName("de-de");
    ASSERT_NE(german, nullptr);
    System_Globalization_CultureInfo_construct_number_format(german, nullptr);
    ASSERT_NE(german->numInfo, nullptr);
    EXPECT_EQ(Utf8(german->numInfo->numberDecimalSeparator), ",");
    EXPECT_EQ(Utf8(german->numInfo->numberGroupSeparator), ".");
    EXPECT_EQ(Utf8(german->numInfo->currencySymbol), "\xE2\x82\xAC");
    // In .NET's numbering, pattern 3 puts the symbol after the amount with a space between them.
    EXPECT_EQ(german->numInfo->currencyPositivePattern, 3);
    EXPECT_EQ(Ints(german->numInfo->numberGroupSizes), (std::vector<int32_t>{3}));
    EXPECT_FALSE(german->numInfo->isReadOnly);

    Culture* neutral = ByName("de");
    ASSERT_NE(neutral, nullptr);
    // The negative index marks the missing format. The construct call must accept it and leave
    // numInfo null instead of indexing the table with it.
    EXPECT_LT(neutral->number_index, 0);
    System_Globalization_CultureInfo_construct_number_format(neutral, nullptr);
    EXPECT_EQ(neutral->numInfo, nullptr) << "a neutral culture has no number format";
}

// value = integer mantissa × mantissa entry × 2^-63 × 10^(exponent entry) for every biased exponent.
TEST_F(CultureCallsTest, NumberFormattingTablesDescribeEachBinaryExponent)
{
    // The call fills these with the addresses of the tables, so nothing is copied.
    uint64_t* mantissa = nullptr;
    int32_t* tens = nullptr;
    char16_t *lower = nullptr, *upper = nullptr;
    int64_t* powers = nullptr;
    int32_t* decHex = nullptr;
    System_NumberFormatter_GetFormatterTables(&mantissa, &tens, &lower, &upper, &powers, &decHex, nullptr);
    ASSERT_NE(mantissa, nullptr);
    EXPECT_EQ(tens[0], -323);
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, the biased exponent at which the
    // integer mantissa counts in units of 2^0. There the entry must describe exactly 1: 2^63 ×
    // 2^-63 × 10^0.
    EXPECT_EQ(tens[1075], 0);
    EXPECT_EQ(mantissa[1075], uint64_t{1} << 63) << "2^0 = 10^0";
    // Samples both ends of the finite range, 1 and 2046, and the two neighbours of 1075, where the
    // scale changes from fractions to whole units.
    for (int32_t e : {1, 100, 1000, 1074, 1076, 1100, 2000, 2046})
    {
        SCOPED_TRACE(e);
        const long double expected = std::ldexp(1.0L, e - 1075);
        const long double described =
            std::ldexp(static_cast<long double>(mantissa[e]), -63) * std::pow(10.0L, tens[e]);
        // The quotient is compared with 1 because the values run from 2^-1074 to 2^971; a fixed
        // tolerance on the values themselves would be meaningless at either end.
        EXPECT_NEAR(static_cast<double>(described / expected), 1.0, 1e-15);
        EXPECT_GT(mantissa[e], (uint64_t{1} << 63) / 10) << "the fraction lies above 0.1";
    }
    // Takes exactly 16 characters, so the digit tables need no terminating zero.
    EXPECT_EQ(std::u16string(lower, 16), u"0123456789abcdef");
    EXPECT_EQ(std::u16string(upper, 16), u"0123456789ABCDEF");
    EXPECT_EQ(powers[0], 1);
    // The index is the power of ten. 10^18 is the largest one that an int64_t holds.
    EXPECT_EQ(powers[18], 1000000000000000000);
    EXPECT_EQ(decHex[0], 0x00);
    // Two decimal digits are packed one to a nibble, so 10 becomes 0x10 (16) and 99 becomes 0x99
    // (153).
    EXPECT_EQ(decHex[10], 0x10);
    EXPECT_EQ(decHex[99], 0x99);
}

} // namespace

} // namespace qorv::corlib::test
