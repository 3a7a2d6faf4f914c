// System.Decimal: parsing of digit strings, addition, multiplication, division, comparison,
// rounding to integers, rescaling and conversions, on 96-bit magnitudes with a decimal scale.
// Intermediates are exact (up to 384 bits); a result is rounded once, half to even.
#include "Libraries/libqorv/icalls/mscorlib/System/Decimal.h"
#include <algorithm>
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls
{

namespace
{

constexpr int32_t kMaxScale = 28;
constexpr uint32_t kSignBit = 0x80000000u;
constexpr uint32_t kPowers10[10] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};

// An unsigned integer of twelve 32-bit words, least significant first.
struct Wide
{
    static constexpr int kWords = 12;
    uint32_t w[kWords] = {};

    static Wide Of(const DecimalValue& d)
    {
        Wide x;
        x.w[0] = d.lo;
        x.w[1] = d.mid;
        x.w[2] = d.hi;
        return x;
    }
    static Wide Of(unsigned __int128 value)
    {
        Wide x;
        for (int i = 0; i < 4; ++i)
            x.w[i] = static_cast<uint32_t>(value >> (32 * i));
        return x;
    }
    bool IsZero() const
    {
        for (uint32_t word : w)
            if (word != 0)
                return false;
        return true;
    }
    bool Fits96() const
    {
        for (int i = 3; i < kWords; ++i)
            if (w[i] != 0)
                return false;
        return true;
    }
    int BitLength() const
    {
        for (int i = kWords - 1; i >= 0; --i)
            if (w[i] != 0)
                return 32 * i + (32 - __builtin_clz(w[i]));
        return 0;
    }
    bool Odd() const { return (w[0] & 1) != 0; }
    // False when the product leaves the twelve words.
    bool MulSmall(uint32_t factor)
    {
        uint64_t carry = 0;
        for (uint32_t& word : w)
        {
            const uint64_t product = static_cast<uint64_t>(word) * factor + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        return carry == 0;
    }
    bool MulPow10(int32_t exponent)
    {
        for (; exponent > 0; exponent -= 9)
            if (!MulSmall(kPowers10[std::min(exponent, 9)]))
                return false;
        return true;
    }
    uint32_t DivSmall(uint32_t divisor)
    {
        uint64_t remainder = 0;
        for (int i = kWords - 1; i >= 0; --i)
        {
            const uint64_t part = (remainder << 32) | w[i];
            w[i] = static_cast<uint32_t>(part / divisor);
            remainder = part % divisor;
        }
        return static_cast<uint32_t>(remainder);
    }
    void AddOne()
    {
        for (uint32_t& word : w)
            if (++word != 0)
                break;
    }
    void Add(const Wide& other)
    {
        uint64_t carry = 0;
        for (int i = 0; i < kWords; ++i)
        {
            const uint64_t sum = static_cast<uint64_t>(w[i]) + other.w[i] + carry;
            w[i] = static_cast<uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    // Requires *this >= other.
    void Sub(const Wide& other)
    {
        int64_t borrow = 0;
        for (int i = 0; i < kWords; ++i)
        {
            const int64_t difference = static_cast<int64_t>(w[i]) - other.w[i] - borrow;
            w[i] = static_cast<uint32_t>(difference);
            borrow = difference < 0 ? 1 : 0;
        }
    }
    static int Compare(const Wide& a, const Wide& b)
    {
        for (int i = kWords - 1; i >= 0; --i)
            if (a.w[i] != b.w[i])
                return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }
    void ShiftLeftOne()
    {
        for (int i = kWords - 1; i > 0; --i)
            w[i] = (w[i] << 1) | (w[i - 1] >> 31);
        w[0] <<= 1;
    }
    static Wide Multiply(const Wide& a, const Wide& b)
    {
        Wide product;
        for (int i = 0; i < kWords; ++i)
        {
            uint64_t carry = 0;
            for (int j = 0; i + j < kWords; ++j)
            {
                const uint64_t sum = static_cast<uint64_t>(a.w[i]) * b.w[j] + product.w[i + j] + carry;
                product.w[i + j] = static_cast<uint32_t>(sum);
                carry = sum >> 32;
            }
        }
        return product;
    }
    // Quotient into *this, remainder answered; divisor not zero.
    Wide DivMod(const Wide& divisor)
    {
        Wide quotient, remainder;
        for (int bit = BitLength() - 1; bit >= 0; --bit)
        {
            remainder.ShiftLeftOne();
            remainder.w[0] |= (w[bit / 32] >> (bit % 32)) & 1;
            if (Compare(remainder, divisor) >= 0)
            {
                remainder.Sub(divisor);
                quotient.w[bit / 32] |= 1u << (bit % 32);
            }
        }
        *this = quotient;
        return remainder;
    }
};

Wide Pow10(int32_t exponent)
{
    Wide x;
    x.w[0] = 1;
    x.MulPow10(exponent);
    return x;
}

// The quotient rounded half to even: up when 2r > f, or 2r = f and the quotient is odd.
void RoundQuotient(Wide& quotient, const Wide& remainder, const Wide& divisor)
{
    Wide twice = remainder;
    twice.ShiftLeftOne();
    const int order = Wide::Compare(twice, divisor);
    if (order > 0 || (order == 0 && quotient.Odd()))
        quotient.AddOne();
}

int32_t ScaleOf(const DecimalValue& d)
{
    return static_cast<int32_t>((d.flags >> 16) & 0xFF);
}

bool Negative(const DecimalValue& d)
{
    return (d.flags & kSignBit) != 0;
}

bool ValidScale(const DecimalValue& d)
{
    return ScaleOf(d) <= kMaxScale;
}

void Store(DecimalValue* out, const Wide& magnitude, int32_t scale, bool negative)
{
    if (magnitude.IsZero())
    {
        *out = DecimalValue{};
        return;
    }
    out->lo = magnitude.w[0];
    out->mid = magnitude.w[1];
    out->hi = magnitude.w[2];
    out->flags = (static_cast<uint32_t>(scale) << 16) | (negative ? kSignBit : 0);
}

// Drops the fewest trailing digits, rounding once, so that the scale is at most 28 and the
// magnitude fits 96 bits, then stores; overflow (code 2) when even scale 0 does not fit.
int32_t FitAndStore(DecimalValue* out, const Wide& magnitude, int32_t scale, bool negative)
{
    int32_t drop = std::max(0, scale - kMaxScale);
    const int bits = magnitude.BitLength();
    if (bits > 97)
        drop = std::max(drop, static_cast<int32_t>((static_cast<int64_t>(bits) - 97) * 30103 / 100000));
    for (;; ++drop)
    {
        if (drop > scale)
            return kDecimalOverflow;
        Wide quotient = magnitude;
        if (drop > 0)
        {
            const Wide divisor = Pow10(drop);
            const Wide remainder = quotient.DivMod(divisor);
            RoundQuotient(quotient, remainder, divisor);
        }
        if (quotient.Fits96())
        {
            Store(out, quotient, scale - drop, negative);
            return kDecimalOk;
        }
    }
}

// The magnitudes of a and b at their common (larger) scale.
void Align(const DecimalValue& a, const DecimalValue& b, Wide& ma, Wide& mb, int32_t& scale)
{
    ma = Wide::Of(a);
    mb = Wide::Of(b);
    const int32_t sa = ScaleOf(a), sb = ScaleOf(b);
    scale = std::max(sa, sb);
    ma.MulPow10(scale - sa);
    mb.MulPow10(scale - sb);
}

// Signed sum of two aligned magnitudes: the magnitude and whether it is negative.
void SignedAdd(Wide ma, bool na, const Wide& mb, bool nb, Wide& sum, bool& negative)
{
    if (na == nb)
    {
        ma.Add(mb);
        sum = ma;
        negative = na;
        return;
    }
    if (Wide::Compare(ma, mb) >= 0)
    {
        ma.Sub(mb);
        sum = ma;
        negative = na;
    }
    else
    {
        sum = mb;
        sum.Sub(ma);
        negative = nb;
    }
}

int32_t CompareValues(const DecimalValue& a, const DecimalValue& b)
{
    Wide ma, mb;
    int32_t scale = 0;
    Align(a, b, ma, mb, scale);
    const bool za = ma.IsZero(), zb = mb.IsZero();
    if (za && zb)
        return 0;
    const bool na = Negative(a) && !za, nb = Negative(b) && !zb;
    if (na != nb)
        return na ? -1 : 1;
    const int order = Wide::Compare(ma, mb);
    return na ? -order : order;
}

} // namespace

int32_t ParseDecimalDigits(DecimalValue* out, const char16_t* digits, int32_t length, uint32_t point,
                           int32_t sign)
{
    *out = DecimalValue{};
    for (int32_t i = 0; i < length; ++i)
        if (digits[i] < u'0' || digits[i] > u'9')
            return kDecimalOverflow;
    int32_t first = 0;
    while (first < length && digits[first] == u'0')
        ++first;
    if (first == length)
        return kDecimalOk;
    // Keep at most 29 significant digits and at most 28 after the point; fewer when the kept
    // value does not fit 96 bits. Every dropped digit takes part in the rounding.
    const int64_t pointAt = point;
    int64_t keep = std::min<int64_t>({length, static_cast<int64_t>(first) + 29, pointAt + kMaxScale});
    for (; keep >= pointAt; --keep)
    {
        unsigned __int128 magnitude = 0;
        for (int64_t i = first; i < keep; ++i)
            magnitude = magnitude * 10 + static_cast<unsigned>(digits[i] - u'0');
        if (keep < length && keep >= 0)
        {
            const int next = digits[keep] - u'0';
            bool later = false;
            for (int64_t i = keep + 1; i < length && !later; ++i)
                later = digits[i] != u'0';
            if (next > 5 || (next == 5 && (later || (magnitude & 1) != 0)))
                ++magnitude;
        }
        if ((magnitude >> 96) == 0)
        {
            Store(out, Wide::Of(magnitude), static_cast<int32_t>(keep - pointAt), sign != 0);
            return kDecimalOk;
        }
    }
    return kDecimalOverflow;
}

} // namespace qorv::icalls

namespace qorv::icalls::mscorlib::System::Decimal
{

namespace
{

DecimalValue& D(void* value)
{
    return *static_cast<DecimalValue*>(value);
}

} // namespace

int32_t string2decimal(void* val, QorvString* sDigits, uint32_t decPos, int32_t sign)
{
    if (sDigits == nullptr)
        RaiseArgumentNull("sDigits");
    return ParseDecimalDigits(&D(val), sDigits->chars, sDigits->length, decPos, sign);
}

// d1 := d1 + d2.
int32_t decimalIncr(void* d1, void* d2)
{
    const DecimalValue a = D(d1), b = D(d2);
    if (!ValidScale(a) || !ValidScale(b))
        return kDecimalBadScale;
    Wide ma, mb, sum;
    int32_t scale = 0;
    bool negative = false;
    Align(a, b, ma, mb, scale);
    SignedAdd(ma, Negative(a), mb, Negative(b), sum, negative);
    return FitAndStore(&D(d1), sum, scale, negative);
}

// pd1 := pd1 × pd2.
int32_t decimalMult(void* pd1, void* pd2)
{
    const DecimalValue a = D(pd1), b = D(pd2);
    if (!ValidScale(a) || !ValidScale(b))
        return kDecimalBadScale;
    const Wide product = Wide::Multiply(Wide::Of(a), Wide::Of(b));
    return FitAndStore(&D(pd1), product, ScaleOf(a) + ScaleOf(b), Negative(a) != Negative(b));
}

// pc := pa ÷ pb: exact at the smallest scale from (scale of a − scale of b) that holds it,
// otherwise rounded at the largest scale up to 28 that fits. Equal operands give 1 exactly.
int32_t decimalDiv(void* pc, void* pa, void* pb)
{
    const DecimalValue a = D(pa), b = D(pb);
    if (!ValidScale(a) || !ValidScale(b))
        return kDecimalBadScale;
    if (CompareValues(a, b) == 0)
    {
        D(pc) = DecimalValue{0, 0, 1, 0};
        return kDecimalOk;
    }
    DecimalValue flipped = a;
    flipped.flags ^= kSignBit;
    if (CompareValues(flipped, b) == 0)
    {
        D(pc) = DecimalValue{kSignBit, 0, 1, 0};
        return kDecimalOk;
    }
    const Wide divisor = Wide::Of(b);
    if (divisor.IsZero())
        return kDecimalDivideByZero;
    const Wide dividend = Wide::Of(a);
    if (dividend.IsZero())
        return kDecimalOk;
    const bool negative = Negative(a) != Negative(b);
    const int32_t sa = ScaleOf(a), sb = ScaleOf(b);
    // Value at scale s: a × 10^(s + sb − sa) / b.
    auto quotientAt = [&](int32_t s, Wide& remainder)
    {
        Wide numerator = dividend;
        Wide denominator = divisor;
        const int32_t exponent = s + sb - sa;
        if (exponent >= 0)
            numerator.MulPow10(exponent);
        else
            denominator.MulPow10(-exponent);
        remainder = numerator.DivMod(denominator);
        return std::make_pair(numerator, denominator);
    };
    for (int32_t s = std::max(0, sa - sb); s <= kMaxScale; ++s)
    {
        Wide remainder;
        auto [quotient, denominator] = quotientAt(s, remainder);
        if (!quotient.Fits96())
            break;
        if (remainder.IsZero())
        {
            Store(&D(pc), quotient, s, negative);
            return kDecimalOk;
        }
    }
    for (int32_t s = kMaxScale; s >= 0; --s)
    {
        Wide remainder;
        auto [quotient, denominator] = quotientAt(s, remainder);
        RoundQuotient(quotient, remainder, denominator);
        if (quotient.Fits96())
        {
            Store(&D(pc), quotient, s, negative);
            return kDecimalOk;
        }
    }
    return kDecimalOverflow;
}

int32_t decimalCompare(void* d1, void* d2)
{
    return CompareValues(D(d1), D(d2));
}

// To scale 0, truncating; with the floor flag a negative value with a fraction goes one down.
void decimalFloorAndTrunc(void* pd, int32_t floorFlag)
{
    DecimalValue& d = D(pd);
    const int32_t scale = ScaleOf(d);
    if (scale == 0 || scale > kMaxScale)
        return;
    Wide magnitude = Wide::Of(d);
    bool fraction = false;
    for (int32_t remaining = scale; remaining > 0; remaining -= 9)
        fraction = magnitude.DivSmall(kPowers10[std::min(remaining, 9)]) != 0 || fraction;
    if (floorFlag != 0 && Negative(d) && fraction)
        magnitude.AddOne();
    d.lo = magnitude.w[0];
    d.mid = magnitude.w[1];
    d.hi = magnitude.w[2];
    d.flags &= kSignBit;
}

// The scale becomes scale − exp; outside 0..28 the magnitude is rescaled (rounding) to fit.
int32_t decimalSetExponent(void* pd, int32_t exp)
{
    DecimalValue& d = D(pd);
    if (!ValidScale(d))
        return kDecimalBadScale;
    const int64_t scale = static_cast<int64_t>(ScaleOf(d)) - exp;
    if (scale >= 0 && scale <= kMaxScale)
    {
        d.flags = (d.flags & kSignBit) | (static_cast<uint32_t>(scale) << 16);
        return kDecimalOk;
    }
    Wide magnitude = Wide::Of(d);
    if (magnitude.IsZero())
    {
        d = DecimalValue{};
        return kDecimalOk;
    }
    if (scale < 0)
    {
        // A non-zero 96-bit magnitude times 10^29 or more never fits.
        if (scale < -kMaxScale - 1 || !magnitude.MulPow10(static_cast<int32_t>(-scale)) ||
            !magnitude.Fits96())
            return kDecimalOverflow;
        Store(&d, magnitude, 0, Negative(d));
        return kDecimalOk;
    }
    // Below 10^29, so divided by 10^30 or more it rounds to zero.
    if (scale > 2 * kMaxScale + 1)
    {
        d = DecimalValue{};
        return kDecimalOk;
    }
    return FitAndStore(&d, magnitude, static_cast<int32_t>(scale), Negative(d));
}

namespace
{

// The magnitude divided by 10^scale in steps of at most 10^9, each truncating; the last step's
// remainder alone rounds the result (half to even).
unsigned __int128 IntegerPart(const DecimalValue& d)
{
    unsigned __int128 magnitude =
        (static_cast<unsigned __int128>(d.hi) << 64) | (static_cast<unsigned __int128>(d.mid) << 32) | d.lo;
    uint32_t remainder = 0, divisor = 1;
    for (int32_t remaining = ScaleOf(d); remaining > 0; remaining -= 9)
    {
        divisor = kPowers10[std::min(remaining, 9)];
        remainder = static_cast<uint32_t>(magnitude % divisor);
        magnitude /= divisor;
    }
    const uint64_t twice = 2ull * remainder;
    if (divisor > 1 && (twice > divisor || (twice == divisor && (magnitude & 1) != 0)))
        ++magnitude;
    return magnitude;
}

} // namespace

int32_t decimal2UInt64(void* val, uint64_t* result)
{
    const DecimalValue& d = D(val);
    if (!ValidScale(d))
        return kDecimalBadScale;
    const unsigned __int128 magnitude = IntegerPart(d);
    if ((magnitude >> 64) != 0 || (magnitude != 0 && Negative(d)))
        return kDecimalOverflow;
    *result = static_cast<uint64_t>(magnitude);
    return kDecimalOk;
}

int32_t decimal2Int64(void* val, int64_t* result)
{
    const DecimalValue& d = D(val);
    if (!ValidScale(d))
        return kDecimalBadScale;
    const unsigned __int128 magnitude = IntegerPart(d);
    constexpr unsigned __int128 kLimit = static_cast<unsigned __int128>(1) << 63;
    if ((magnitude >> 64) != 0)
        return kDecimalOverflow;
    if (Negative(d))
    {
        if (magnitude > kLimit)
            return kDecimalOverflow;
        *result = static_cast<int64_t>(0 - static_cast<uint64_t>(magnitude));
        return kDecimalOk;
    }
    if (magnitude >= kLimit)
        return kDecimalOverflow;
    *result = static_cast<int64_t>(magnitude);
    return kDecimalOk;
}

// The magnitude (shifted up by 32 bits) is normalised and divided by 5^i per step of the scale,
// counting the binary exponent; the top 64 bits are rounded at bit 10 into the 52-bit fraction.
double decimal2double(void* val)
{
    const DecimalValue& d = D(val);
    unsigned __int128 reg =
        ((static_cast<unsigned __int128>(d.hi) << 64) | (static_cast<unsigned __int128>(d.mid) << 32) | d.lo)
        << 32;
    if (reg == 0)
        return 0.0;
    constexpr unsigned __int128 kTop = static_cast<unsigned __int128>(1) << 127;
    int32_t x = 0;
    auto normalise = [&]
    {
        while ((reg & kTop) == 0)
        {
            reg <<= 1;
            ++x;
        }
    };
    for (int32_t scale = std::min(ScaleOf(d), kMaxScale); scale > 0;)
    {
        normalise();
        const int32_t i = std::min(scale, 9);
        uint32_t power = 1;
        for (int32_t k = 0; k < i; ++k)
            power *= 5;
        reg /= power;
        x += i;
        scale -= i;
    }
    normalise();
    uint64_t top = static_cast<uint64_t>(reg >> 64);
    const uint64_t rounded = top + 0x400;
    if (rounded < top)
    {
        top = (rounded >> 1) | (1ull << 63);
        --x;
    }
    else
        top = rounded;
    const uint64_t exponent = static_cast<uint64_t>(1118 - x);
    const uint64_t bits =
        (Negative(d) ? (1ull << 63) : 0) | (exponent << 52) | ((top >> 11) & ((1ull << 52) - 1));
    double result = 0;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace qorv::icalls::mscorlib::System::Decimal
