#pragma once
// Device information that the engine's platform services read: processor count and architecture,
// the running system's name and version, screen density, memory figures and the advertising
// identifier. On Linux they come from sysconf, uname and /proc/meminfo; the screen density and
// the advertising identifier are settings (a headless player has neither).
//
// Thread rules: the queries may be called from any thread; the setters at start-up or in tests.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

// Processors online, at least 1; computed once.
int32_t DeviceProcessorCount();
// "Linux" and the kernel release.
EngineString DeviceSystemName();
EngineString DeviceSystemVersion();
// The machine architecture of the running process ("x86_64"); false when unknown.
bool DeviceProcessorArchitecture(EngineString& architecture);

// The user-visible name of the device: the host name.
EngineString DeviceName();
// The hardware model identifier: the machine's product name from its firmware tables
// (/sys/devices/virtual/dmi/id/product_name), else the machine architecture.
EngineString DeviceHardwareModel();
// The tests' stand-in device: DeviceHardwareModel (and so DeviceGeneration) answers this
// identifier (at most 63 bytes) until nullptr restores the machine's.
void SetDeviceHardwareModelForTests(const char* model);
bool DeviceHardwareModelForTestsIsSet();
// The device's identifier for this application's vendor, computed once: a UUID text
// ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case hex) derived one way from the machine id
// (/etc/machine-id) and the vendor's name, so the machine id itself never leaves the device. Empty
// when the system has no machine id.
EngineString DeviceVendorIdentifier();
// The UUID text of the derivation above from a given machine id text (tests).
EngineString VendorIdentifierFromMachineID(const char* machineID, size_t length);

// Dots per inch of the screen; default 326, the density of the 1136 x 640 screens the game is made
// for.
float DeviceDPI();
void SetDeviceDPI(float dotsPerInch);

// Empty identifier and tracking off until set.
EngineString DeviceAdvertisingIdentifier();
bool DeviceAdvertisingTrackingEnabled();
void SetDeviceAdvertisingIdentifier(const char* identifier, bool trackingEnabled);

// Installed memory in bytes; false when the system does not tell.
bool DeviceHardwareMemoryBytes(uint64_t& bytes);

struct DeviceVirtualMemoryStatistics
{
    uint64_t pageSize = 0;
    uint64_t freePages = 0;
    uint64_t activePages = 0;
    uint64_t inactivePages = 0;
    // Pages the system cannot page out (locked and unevictable).
    uint64_t wiredPages = 0;
};

// The system's page counts; false when they cannot be read.
bool DeviceVirtualMemory(DeviceVirtualMemoryStatistics& statistics);
// Reads the counts from the text of /proc/meminfo (kB values of "MemFree", "Active", "Inactive"
// and "Unevictable") in pages of pageSize bytes. False when a line is missing or malformed.
bool ParseMeminfo(const char* text, size_t length, uint64_t pageSize,
                  DeviceVirtualMemoryStatistics& statistics);
