// The model table behind the device generation.
#include <gtest/gtest.h>
#include "Platform/Device/DeviceGeneration.h"
#include "Platform/Device/DeviceInfo.h"

namespace
{
TEST(DeviceGeneration, ModelsMapThroughTheTable)
{
    struct Case
    {
        const char* model;
        int32_t generation;
    };
    const Case cases[] = {
        {"iPhone5,2", kDeviceGenerationiPhone5}, {"iPhone7,1", kDeviceGenerationiPhone6Plus},
        {"iPad4,4", kDeviceGenerationiPadMini2}, {"x86_64", kDeviceGenerationSimulator},
        {"iPhone5", kDeviceGenerationUnknown},   {"", kDeviceGenerationUnknown},
        {nullptr, kDeviceGenerationUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << (c.model ? c.model : "(null)");
}

TEST(DeviceGeneration, TheRunningDeviceIsItsModelsCode)
{
    EXPECT_EQ(DeviceGeneration(), DeviceGenerationForModel(DeviceHardwareModel().c_str()));
}
} // namespace
