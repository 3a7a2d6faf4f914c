// The model rules behind the device generation and the tests' stand-in model.
#include <gtest/gtest.h>
#include "Platform/Device/DeviceGeneration.h"
#include "Platform/Device/DeviceInfo.h"

namespace DeviceGenerationTests
{
TEST(DeviceGeneration, ModelsMapByPrefixAndNumber)
{
    struct Case
    {
        const char* model;
        int32_t generation;
    };
    // The number after the comma can decide the result: "iPhone7,2" gives 21 but "iPhone7,1" gives
    // 22. A model of a known family without an entry of its own gets that family's catch-all:
    // 10001 for iPhone, 10002 for iPad, 10003 for iPod. "iPad5," with nothing after the comma is
    // such a case. Names outside the three families, the empty text and null give 0.
    const Case cases[] = {
        {"iPhone2,1", 3},     {"iPhone2,2", 10001}, {"iPhone3,3", 8},    {"iPhone4,1", 11},   {"iPhone5,1", 13},
        {"iPhone5,2", 13},    {"iPhone5,4", 17},    {"iPhone6,2", 18},   {"iPhone7,2", 21},   {"iPhone7,1", 22},
        {"iPhone8,1", 25},    {"iPhone8,2", 26},    {"iPhone8,4", 29},   {"iPhone9,3", 31},   {"iPhone9,4", 32},
        {"iPhone10,1", 10001}, {"iPod4,1", 9},      {"iPod4,2", 10003},  {"iPod5,1", 14},     {"iPod7,1", 33},
        {"iPad2,4", 10},      {"iPad2,5", 15},      {"iPad3,3", 12},     {"iPad3,4", 16},     {"iPad4,3", 19},
        {"iPad4,4", 20},      {"iPad4,6", 20},      {"iPad4,7", 23},     {"iPad5,1", 28},     {"iPad5,3", 24},
        {"iPad5,", 10002},    {"iPad6,8", 27},      {"iPad6,3", 30},     {"iPad6,5", 10002},  {"x86_64", 0},
        {"Standard PC", 0},   {"", 0},              {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << (c.model ? c.model : "(null)");
}

TEST(DeviceGeneration, TheRunningDeviceIsItsModelsCodeAndTestsCanStandInAnother)
{
    const int32_t own = DeviceGenerationForModel(DeviceHardwareModel().c_str());
    EXPECT_EQ(DeviceGeneration(), own);
    SetDeviceHardwareModelForTests("iPhone3,1");
    EXPECT_EQ(DeviceHardwareModel(), "iPhone3,1");
    EXPECT_EQ(DeviceGeneration(), 8);
    SetDeviceHardwareModelForTests("iPad6,7");
    EXPECT_EQ(DeviceGeneration(), 27);
    SetDeviceHardwareModelForTests(nullptr);
    EXPECT_FALSE(DeviceHardwareModelForTestsIsSet());
    EXPECT_EQ(DeviceGeneration(), own);
}
} // namespace DeviceGenerationTests
