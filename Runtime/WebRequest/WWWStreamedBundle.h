#pragma once
// What a legacy download needs of the asset-bundle module to stream an asset bundle while it
// arrives: a loader made for the download's URL once its first bytes carry an archive signature,
// fed each block as it arrives and the end, and asked whether the bundle is ready. The download
// owns its loader's one reference and releases it when it is destroyed.
//
// Thread rules: create, feed and setPriority run on the download's connection thread (one at a
// time); isDone, wait and release on any thread.
#include <cstddef>
#include <cstdint>

struct WWWStreamedBundleHooks
{
    // A loader that converts the bundle under the given thread priority; null when it cannot be made.
    void* (*create)(const char* url, int32_t threadPriority) = nullptr;
    // The next bytes; done tells that no more follow (the bytes may then be empty).
    void (*feed)(void* loader, const uint8_t* bytes, size_t length, bool done) = nullptr;
    bool (*isDone)(void* loader) = nullptr;
    void (*setPriority)(void* loader, int32_t threadPriority) = nullptr;
    // Blocks until the loader has finished with the bytes fed so far and their end.
    void (*wait)(void* loader) = nullptr;
    void (*release)(void* loader) = nullptr;
};
