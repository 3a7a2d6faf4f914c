#pragma once
// DateTime: an 8-byte time stamp of seconds since 1970 (UTC) with a 16-bit fraction, as file
// modification times are reported. The seconds are a signed 48-bit number split into a 16-bit
// high part and a 32-bit low part. The zero value means "unknown".
#include <cstdint>
#include <ctime>

struct DateTime
{
    uint16_t highSeconds = 0; // bits 32-47 of the seconds, the sign included
    uint16_t fraction = 0;    // 1/65536 seconds
    uint32_t lowSeconds = 0;  // bits 0-31 of the seconds

    static DateTime FromTimeT(time_t seconds)
    {
        DateTime time;
        time.highSeconds = uint16_t(uint64_t(int64_t(seconds)) >> 32);
        time.lowSeconds = uint32_t(uint64_t(int64_t(seconds)));
        return time;
    }
    // Whole seconds since 1970.
    int64_t Seconds() const { return int64_t(uint64_t(int64_t(int16_t(highSeconds))) << 32 | lowSeconds); }
    bool IsZero() const { return highSeconds == 0 && fraction == 0 && lowSeconds == 0; }

    friend bool operator==(const DateTime& a, const DateTime& b)
    {
        return a.highSeconds == b.highSeconds && a.fraction == b.fraction && a.lowSeconds == b.lowSeconds;
    }
};
static_assert(sizeof(DateTime) == 8, "a time stamp is 8 bytes");
