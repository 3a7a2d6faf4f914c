/*
 * Turns a hardware model identifier into the engine's generation number. DeviceGenerationForModel
 * asks the table first and falls back to a code for the family, then to unknown. DeviceGeneration
 * feeds it the running device's model and caches that answer, except while a tests' model is set.
 */
#include "Platform/Device/DeviceGeneration.h"
#include <cstdlib>
#include <cstring>
#include "Platform/Device/DeviceInfo.h"

namespace DeviceGenerationTable
{
// -1 after a prefix that the table names without a rule for its number.
constexpr int32_t kNoMatch = -1;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The decimal number right after the prefix; 0 when none follows.
int32_t NumberAfter(const char* text, const char* prefix)
{
    const char* at = text + std::strlen(prefix);
    int32_t n = 0;
    // The bound is tested before each digit, so at most six digits are taken and n ends at 999999
    // or less, which cannot overflow. Further digits are ignored.
    for (; *at >= '0' && *at <= '9' && n < 100000; ++at)
        n = n * 10 + (*at - '0');
    return n;
}

// The first matching rule wins. Prefixes ending in a comma cover a whole major number without
// catching longer ones: "iPhone3," does not match "iPhone30,1".
int32_t FromTable(const char* m)
{
    if (std::strcmp(m, "iPhone2,1") == 0)
        return 3;
    if (StartsWith(m, "iPhone3,"))
        return 8;
    if (StartsWith(m, "iPhone4,"))
        return 11;
    if (StartsWith(m, "iPhone5,"))
        return NumberAfter(m, "iPhone5,") < 3 ? 13 : 17;
    if (StartsWith(m, "iPhone6,"))
        return 18;
    if (StartsWith(m, "iPhone7,2"))
        return 21;
    if (StartsWith(m, "iPhone7,1"))
        return 22;
    if (StartsWith(m, "iPhone8,1"))
        return 25;
    if (StartsWith(m, "iPhone8,2"))
        return 26;
    if (StartsWith(m, "iPhone8,4"))
        return 29;
    if (StartsWith(m, "iPhone9,1") || StartsWith(m, "iPhone9,3"))
        return 31;
    if (StartsWith(m, "iPhone9,2") || StartsWith(m, "iPhone9,4"))
        return 32;
    if (std::strcmp(m, "iPod4,1") == 0)
        return 9;
    if (StartsWith(m, "iPod5,"))
        return 14;
    if (StartsWith(m, "iPod7,"))
        return 33;
    if (StartsWith(m, "iPad2,"))
        return NumberAfter(m, "iPad2,") < 5 ? 10 : 15;
    if (StartsWith(m, "iPad3,"))
        return NumberAfter(m, "iPad3,") < 4 ? 12 : 16;
    if (StartsWith(m, "iPad4,"))
    {
        const int32_t n = NumberAfter(m, "iPad4,");
        // Numbers below 4 give 19, 4 to 6 give 20, and 7 upwards give 23.
        return n < 4 ? 19 : (n <= 6 ? 20 : 23);
    }
    if (StartsWith(m, "iPad5,"))
    {
        const int32_t n = NumberAfter(m, "iPad5,");
        // A missing number reads as 0 and finds no rule here, so the caller answers with the iPad
        // family code.
        return n == 1 || n == 2 ? 28 : (n >= 3 ? 24 : kNoMatch);
    }
    if (StartsWith(m, "iPad6,"))
    {
        const int32_t n = NumberAfter(m, "iPad6,");
        return n == 7 || n == 8 ? 27 : (n == 3 || n == 4 ? 30 : kNoMatch);
    }
    return kNoMatch;
}
} // namespace DeviceGenerationTable

int32_t DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    const int32_t generation = DeviceGenerationTable::FromTable(model);
    if (generation != DeviceGenerationTable::kNoMatch)
        return generation;
    // Reached only when the table has no rule: "iPhone1,1" ends here as 10001.
    if (DeviceGenerationTable::StartsWith(model, "iPhone"))
        return kDeviceGenerationUnknownIPhone;
    if (DeviceGenerationTable::StartsWith(model, "iPad"))
        return kDeviceGenerationUnknownIPad;
    if (DeviceGenerationTable::StartsWith(model, "iPod"))
        return kDeviceGenerationUnknownIPod;
    return kDeviceGenerationUnknown;
}

int32_t DeviceGeneration()
{
    // Returning before the static is touched keeps the tests' model out of the cached value and
    // lets each call follow a newly set model. The temporary string lives until the call has
    // finished, so its c_str pointer stays valid.
    if (DeviceHardwareModelForTestsIsSet())
        return DeviceGenerationForModel(DeviceHardwareModel().c_str());
    static const int32_t s_Generation = DeviceGenerationForModel(DeviceHardwareModel().c_str());
    return s_Generation;
}
