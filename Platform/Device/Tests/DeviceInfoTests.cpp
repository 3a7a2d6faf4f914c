/*
 * Tests the device queries in two ways. Parsing and identifier derivation get fixed input, so
 * exact results can be checked. Queries about the running machine are held only to what holds on
 * any host, such as at least one processor and some memory. The advertising identifier is
 * process-wide state, which its test sets and then clears.
 */
#include <gtest/gtest.h>
#include <cctype>
#include <cstring>
#include <string>
#include "Platform/Device/DeviceInfo.h"

TEST(DeviceInfoTests, MeminfoGivesPageCounts)
{
    // The kB figures become pages by way of the page size: 400000 kB * 1024 / 4096 = 100000 free
    // pages, and in the same way 1200000 kB gives 300000, 800000 kB gives 200000 and 4096 kB gives
    // 1024.
    const char text[] = "MemTotal:       16000000 kB\n"
                        "MemFree:          400000 kB\n"
                        "Active(anon):     100000 kB\n"
                        "Active:          1200000 kB\n"
                        "Inactive:         800000 kB\n"
                        "Unevictable:        4096 kB\n";
    DeviceVirtualMemoryStatistics statistics;
    ASSERT_TRUE(ParseMeminfo(text, strlen(text), 4096, statistics));
    EXPECT_EQ(statistics.pageSize, 4096u);
    EXPECT_EQ(statistics.freePages, 100000u);
    EXPECT_EQ(statistics.activePages, 300000u); // "Active(anon)" is not "Active"
    EXPECT_EQ(statistics.inactivePages, 200000u);
    // The wired count comes from the "Unevictable" line.
    EXPECT_EQ(statistics.wiredPages, 1024u);
}

TEST(DeviceInfoTests, MalformedMeminfoIsRefused)
{
    const char* cases[] = {
        "",
        "MemFree: 1 kB\nActive: 2 kB\nInactive: 3 kB\n",                    // a line missing
        "MemFree: x kB\nActive: 2 kB\nInactive: 3 kB\nUnevictable: 0 kB\n", // not a number
        "MemFree: 99999999999999999999999 kB\nActive: 2 kB\nInactive: 3 kB\nUnevictable: 0 kB\n", // too large
        "MemFree:",                                                                               // cut short
    };
    for (const char* text : cases)
    {
        DeviceVirtualMemoryStatistics statistics;
        EXPECT_FALSE(ParseMeminfo(text, strlen(text), 4096, statistics)) << text;
    }
    DeviceVirtualMemoryStatistics statistics;
    // All four needed lines are present, so the refusals below come from the other arguments. A
    // length of 10 leaves just "MemFree: 1", without the unit and the remaining lines.
    const char good[] = "MemFree: 1 kB\nActive: 2 kB\nInactive: 3 kB\nUnevictable: 0 kB\n";
    EXPECT_FALSE(ParseMeminfo(good, strlen(good), 0, statistics)) << "page size 0";
    // The length bounds the text: a value past it is not read.
    EXPECT_FALSE(ParseMeminfo(good, 10, 4096, statistics));
}

TEST(DeviceInfoTests, ThisMachineAnswers)
{
    EXPECT_GE(DeviceProcessorCount(), 1);
    EXPECT_FALSE(DeviceSystemName().empty());
    uint64_t bytes = 0;
    EXPECT_TRUE(DeviceHardwareMemoryBytes(bytes));
    EXPECT_GT(bytes, 0u);
    DeviceVirtualMemoryStatistics statistics;
    EXPECT_TRUE(DeviceVirtualMemory(statistics));
    // Only the sum is checked, since a single count may be zero on some machine.
    EXPECT_GT(statistics.freePages + statistics.activePages + statistics.inactivePages, 0u);
}

TEST(DeviceInfoTests, AdvertisingIdentifierIsASetting)
{
    SetDeviceAdvertisingIdentifier("6D92078A-8246-4BA4-AE5B-76104861E7DC", true);
    EXPECT_STREQ(DeviceAdvertisingIdentifier().c_str(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_TRUE(DeviceAdvertisingTrackingEnabled());
    // Null clears the identifier to an empty text, and the tracking flag is replaced by the same
    // call.
    SetDeviceAdvertisingIdentifier(nullptr, false);
    EXPECT_TRUE(DeviceAdvertisingIdentifier().empty());
    EXPECT_FALSE(DeviceAdvertisingTrackingEnabled());
}

// The vendor identifier is a UUID text derived one way from the machine id: the same id gives the
// same text, another id another, and the text does not contain the id.
TEST(DeviceInfoTests, VendorIdentifiersAreUUIDsDerivedFromTheMachineID)
{
    // 32 hexadecimal digits. The length is passed separately, and sizeof counts the terminating
    // zero, hence the subtraction of 1.
    const char machine[] = "0123456789abcdef0123456789abcdef";
    const EngineString identifier = VendorIdentifierFromMachineID(machine, sizeof(machine) - 1);
    ASSERT_EQ(identifier.size(), 36u);
    for (size_t i = 0; i < identifier.size(); ++i)
    {
        const char c = identifier.c_str()[i];
        // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        EXPECT_EQ(c == '-', dash) << i;
        if (!dash)
        {
            // Lower-case letters fail here: the text must use A to F. The cast is needed because
            // isdigit is undefined for negative char values.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << i;
        }
    }
    EXPECT_EQ(identifier, VendorIdentifierFromMachineID(machine, sizeof(machine) - 1));
    // One digit less, 31 instead of 32, must already change the result.
    EXPECT_NE(identifier, VendorIdentifierFromMachineID(machine, sizeof(machine) - 2));
    EXPECT_EQ(std::string(identifier.c_str()).find("0123456789"), std::string::npos);
    const EngineString device = DeviceVendorIdentifier();
    // A machine may yield no identifier, so empty is accepted, but a text of another length is
    // not.
    EXPECT_TRUE(device.empty() || device.size() == 36u);
    EXPECT_EQ(device, DeviceVendorIdentifier()) << "computed once";
    EXPECT_FALSE(DeviceName().empty());
}
