#pragma once
// The device generation: the engine's number for the device model, from the hardware model
// identifier by prefix and the number after its comma ("iPhone5,1" is 13, "iPhone5,4" 17). An
// identifier of a known family outside the table is 10001 (iPhone), 10002 (iPad) or 10003 (iPod);
// any other identifier (a desktop's product name, the simulator's architecture) is 0.
//
// Thread rules: any thread.
#include <cstdint>

enum DeviceGenerationCode : int32_t
{
    kDeviceGenerationUnknown = 0,
    kDeviceGenerationUnknownIPhone = 10001,
    kDeviceGenerationUnknownIPad = 10002,
    kDeviceGenerationUnknownIPod = 10003,
};

// The code of the running device: of DeviceHardwareModel, computed once, or of the tests' model
// while one is set.
int32_t DeviceGeneration();
// The code of a hardware model identifier; 0 for null.
int32_t DeviceGenerationForModel(const char* model);
