// System.NumberFormatter: the constant tables of number formatting (read-only, made on first use).
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::NumberFormatter
{

namespace
{

// For a double whose biased exponent is e (value = integer mantissa m × 2^(e − 1075)):
// tensExponent[e] is the smallest k with 10^k ≥ 2^(e − 1075), and mantissaBits[e] is
// 2^(e − 1075) / 10^k in 63-bit fixed point (at most 2^63), so value = m × mantissaBits[e] × 2^−63 × 10^k.
struct FormatterTables
{
    uint64_t mantissaBits[2048];
    int32_t tensExponent[2048];
    char16_t digitLower[16];
    char16_t digitUpper[16];
    int64_t tenPowers[19];
    int32_t decHexDigits[100];

    FormatterTables()
    {
        const long double log10Of2 = 0.301029995663981195213738894724493027L;
        for (int32_t e = 0; e < 2048; ++e)
        {
            const int32_t binary = e - 1075;
            const auto k = static_cast<int32_t>(std::ceil(static_cast<long double>(binary) * log10Of2));
            const long double ratio = std::exp2l(static_cast<long double>(binary)) / std::pow(10.0L, k);
            tensExponent[e] = k;
            mantissaBits[e] = static_cast<uint64_t>(std::ldexp(ratio, 63) + 0.5L);
        }
        const char* lower = "0123456789abcdef";
        const char* upper = "0123456789ABCDEF";
        for (int i = 0; i < 16; ++i)
        {
            digitLower[i] = static_cast<char16_t>(lower[i]);
            digitUpper[i] = static_cast<char16_t>(upper[i]);
        }
        // 10^0 to 10^18; the next power does not fit 64 bits, so it is never formed.
        tenPowers[0] = 1;
        for (int i = 1; i < 19; ++i)
            tenPowers[i] = tenPowers[i - 1] * 10;
        for (int32_t i = 0; i < 100; ++i)
            decHexDigits[i] = ((i / 10) << 4) | (i % 10);
    }
};

// Made once on the C++ heap and kept: the collector scans static data for references, and these
// tables hold no references, only tens of kilobytes of words that could look like them.
const FormatterTables& Tables()
{
    static const FormatterTables* const tables = new FormatterTables();
    return *tables;
}

} // namespace

void GetFormatterTables(uint64_t** mantissaBitsTable, int32_t** tensExponentTable, char16_t** digitLowerTable,
                        char16_t** digitUpperTable, int64_t** tenPowersList, int32_t** decHexDigits)
{
    // Handed out for reading only.
    auto& tables = const_cast<FormatterTables&>(Tables());
    *mantissaBitsTable = tables.mantissaBits;
    *tensExponentTable = tables.tensExponent;
    *digitLowerTable = tables.digitLower;
    *digitUpperTable = tables.digitUpper;
    *tenPowersList = tables.tenPowers;
    *decHexDigits = tables.decHexDigits;
}

} // namespace qorv::icalls::mscorlib::System::NumberFormatter
