#include "Platform/Device/DeviceGeneration.h"
#include <cstring>
#include "Platform/Device/DeviceInfo.h"

namespace
{
struct ModelEntry
{
    const char* model;
    int32_t generation;
};

constexpr ModelEntry kModels[] = {
    {"iPhone3,1", kDeviceGenerationiPhone4},  {"iPhone3,2", kDeviceGenerationiPhone4},
    {"iPhone3,3", kDeviceGenerationiPhone4},  {"iPhone4,1", kDeviceGenerationiPhone4S},
    {"iPhone5,1", kDeviceGenerationiPhone5},  {"iPhone5,2", kDeviceGenerationiPhone5},
    {"iPhone5,3", kDeviceGenerationiPhone5C}, {"iPhone5,4", kDeviceGenerationiPhone5C},
    {"iPhone6,1", kDeviceGenerationiPhone5S}, {"iPhone6,2", kDeviceGenerationiPhone5S},
    {"iPhone7,2", kDeviceGenerationiPhone6},  {"iPhone7,1", kDeviceGenerationiPhone6Plus},
    {"iPad2,1", kDeviceGenerationiPad2},      {"iPad2,2", kDeviceGenerationiPad2},
    {"iPad2,3", kDeviceGenerationiPad2},      {"iPad2,4", kDeviceGenerationiPad2},
    {"iPad3,1", kDeviceGenerationiPad3},      {"iPad3,2", kDeviceGenerationiPad3},
    {"iPad3,3", kDeviceGenerationiPad3},      {"iPad3,4", kDeviceGenerationiPad4},
    {"iPad3,5", kDeviceGenerationiPad4},      {"iPad3,6", kDeviceGenerationiPad4},
    {"iPad4,1", kDeviceGenerationiPadAir},    {"iPad4,2", kDeviceGenerationiPadAir},
    {"iPad2,5", kDeviceGenerationiPadMini1},  {"iPad2,6", kDeviceGenerationiPadMini1},
    {"iPad2,7", kDeviceGenerationiPadMini1},  {"iPad4,4", kDeviceGenerationiPadMini2},
    {"iPad4,5", kDeviceGenerationiPadMini2},  {"iPod5,1", kDeviceGenerationiPodTouch5},
    {"i386", kDeviceGenerationSimulator},     {"x86_64", kDeviceGenerationSimulator},
};
} // namespace

int32_t DeviceGenerationForModel(const char* model)
{
    if (model == nullptr)
        return kDeviceGenerationUnknown;
    for (const ModelEntry& entry : kModels)
        if (std::strcmp(entry.model, model) == 0)
            return entry.generation;
    return kDeviceGenerationUnknown;
}

int32_t DeviceGeneration()
{
    static const int32_t s_Generation = DeviceGenerationForModel(DeviceHardwareModel().c_str());
    return s_Generation;
}
