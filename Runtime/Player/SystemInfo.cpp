/*
 * Answers questions about the device's system, processor, memory and advertising settings, mostly
 * by passing on what the platform layer reports. Physical memory is worked out from one of two
 * sources and cached.
 */
#include "Runtime/Player/SystemInfo.h"
#include <atomic>
#include <climits>
#include "Platform/Device/DeviceInfo.h"

namespace
{
// 0 until computed. Computing twice on a race gives the same answer.
std::atomic<int32_t> s_PhysicalMemoryMB{0};

int32_t ClampMB(uint64_t megabytes)
{
    return megabytes > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(megabytes);
}
} // namespace

EngineString GetOperatingSystemText()
{
    EngineString text = DeviceSystemName();
    text += " ";
    text += DeviceSystemVersion();
    return text;
}

EngineString GetProcessorTypeText()
{
    EngineString architecture;
    if (!DeviceProcessorArchitecture(architecture))
        return EngineString("UNKNOWN");
    return architecture;
}

int32_t GetProcessorFrequencyMHz()
{
    return 0;
}

int32_t GetProcessorCount()
{
    return DeviceProcessorCount();
}

int32_t ComputePhysicalMemoryMB(const uint64_t* hardwareBytes, const uint64_t* virtualMemoryPages,
                                uint64_t pageSize)
{
    // The hardware figure wins over the page count; shifting by 20 turns 1073741824 bytes into
    // 1024 MB.
    if (hardwareBytes != nullptr)
        return ClampMB(*hardwareBytes >> 20);
    if (virtualMemoryPages != nullptr && pageSize != 0)
    {
        // Bytes could overflow 64 bits only for absurd counts; megabytes cannot.
        const uint64_t pagesPerMB = (uint64_t(1) << 20) / pageSize;
        // With 4096-byte pages, 256 make a megabyte, so 131072 pages give 512. Pages larger than a
        // megabyte make the divisor 0 and are multiplied out instead.
        return ClampMB(pagesPerMB != 0 ? *virtualMemoryPages / pagesPerMB
                                       : (*virtualMemoryPages * pageSize) >> 20);
    }
    return 0;
}

int32_t GetPhysicalMemoryMB()
{
    int32_t megabytes = s_PhysicalMemoryMB.load(std::memory_order_relaxed);
    if (megabytes != 0)
        return megabytes;
    uint64_t bytes;
    DeviceVirtualMemoryStatistics statistics;
    if (DeviceHardwareMemoryBytes(bytes))
    {
        megabytes = ComputePhysicalMemoryMB(&bytes, nullptr, 0);
    }
    else if (DeviceVirtualMemory(statistics))
    {
        const uint64_t pages =
            statistics.freePages + statistics.activePages + statistics.inactivePages + statistics.wiredPages;
        megabytes = ComputePhysicalMemoryMB(nullptr, &pages, statistics.pageSize);
    }
    // If both queries fail, 0 is stored, which reads as not computed, so the next call tries
    // again. Relaxed order is enough because no other data depends on this value.
    s_PhysicalMemoryMB.store(megabytes, std::memory_order_relaxed);
    return megabytes;
}

int32_t EstimateGraphicsMemoryMB(int32_t physicalMemoryMB)
{
    if (physicalMemoryMB <= 0)
        return 0;
    // Rounds up to a power of two, then takes a quarter: 1000 gives 1024 and so 256, while 1025
    // gives 2048 and so 512. The 64-bit type is needed because INT32_MAX rounds up to 2147483648.
    uint64_t rounded = 1;
    while (rounded < uint64_t(physicalMemoryMB))
        rounded <<= 1;
    return int32_t(rounded / 4);
}

EngineString GetAdvertisingIdentifier()
{
    return DeviceAdvertisingIdentifier();
}

bool IsAdvertisingTrackingEnabled()
{
    return DeviceAdvertisingTrackingEnabled();
}
