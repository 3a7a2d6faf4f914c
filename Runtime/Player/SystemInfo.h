#pragma once
// System information for the script API and the hardware statistics: the operating system, the
// processor, the memory, and the advertising identifier, from the device layer (DeviceInfo.h).
//
// Thread rules: any thread.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// "<system name> <system version>".
EngineString GetOperatingSystemText();
// The running process's architecture, or "UNKNOWN".
EngineString GetProcessorTypeText();
// This platform does not report it: 0.
int32_t GetProcessorFrequencyMHz();
int32_t GetProcessorCount();

// Installed memory in MB, computed once: the hardware figure, or when that is unavailable the sum
// of free, active, inactive and wired pages.
int32_t GetPhysicalMemoryMB();
// The same computation from given figures (a figure not available is passed as null). 0 when
// neither is available.
int32_t ComputePhysicalMemoryMB(const uint64_t* hardwareBytes, const uint64_t* virtualMemoryPages,
                                uint64_t pageSize);
// The physical memory rounded up to a power of two, divided by 4.
int32_t EstimateGraphicsMemoryMB(int32_t physicalMemoryMB);

EngineString GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
