#pragma once
// The device generation: a code for the device model, from the hardware model identifier through
// a table of the models the game knows ("iPhone5,2" is an iPhone 5). A model outside the table is
// kDeviceGenerationUnknown; a host that reports only its architecture ("x86_64", "i386") counts as
// the simulator.
//
// Thread rules: any thread.
#include <cstdint>

enum DeviceGenerationCode : int32_t
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationiPhone4 = 8,
    kDeviceGenerationiPhone4S = 9,
    kDeviceGenerationiPhone5 = 10,
    kDeviceGenerationiPhone5C = 11,
    kDeviceGenerationiPhone5S = 12,
    kDeviceGenerationiPhone6 = 13,
    kDeviceGenerationiPhone6Plus = 14,
    kDeviceGenerationiPad2 = 20,
    kDeviceGenerationiPad3 = 21,
    kDeviceGenerationiPad4 = 22,
    kDeviceGenerationiPadAir = 23,
    kDeviceGenerationiPadMini1 = 30,
    kDeviceGenerationiPadMini2 = 31,
    kDeviceGenerationiPodTouch5 = 40,
    kDeviceGenerationSimulator = 50,
};

// The code of the running device, computed once from DeviceHardwareModel.
int32_t DeviceGeneration();
// The code of a hardware model identifier: a table entry matches the identifier exactly.
int32_t DeviceGenerationForModel(const char* model);
