#pragma once
// What a legacy download needs of the asset-bundle module to stream an asset bundle while it
// arrives: a loader made for the download's URL and caching parameters once its first bytes carry
// an archive signature, fed each block as it arrives and the end, and asked whether the bundle is
// ready. The download owns its loader's one reference and releases it when it is destroyed.
//
// Thread rules: create, feed and setPriority run on the download's connection thread (one at a
// time); isDone, errorText, wait and release on any thread.
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Utilities/Hash128.h"

// How a downloaded bundle is kept: with caching, the loader writes it into the asset-bundle cache
// as the entry of the URL and the version hash (GetBundleCacheName), replacing an older entry of
// that name in one step; without, into a temporary folder. A CRC other than 0 must match the
// bundle's, else the bundle is refused. All zeros: not cached, nothing checked.
struct WWWCachingParameters
{
    bool caching = false;
    Hash128 version;
    uint32_t crc = 0;
};

struct WWWStreamedBundleHooks
{
    // A loader that converts the bundle under the given thread priority, keeping it as the caching
    // parameters say; null when it cannot be made.
    void* (*create)(const char* url, const WWWCachingParameters& caching, int32_t threadPriority) = nullptr;
    // The next bytes; done tells that no more follow (the bytes may then be empty).
    void (*feed)(void* loader, const uint8_t* bytes, size_t length, bool done) = nullptr;
    // Done: the bundle is ready, or the loader failed.
    bool (*isDone)(void* loader) = nullptr;
    // Why the loader failed (a refused bundle, a CRC mismatch, a cache failure); empty while it has
    // not failed.
    EngineString (*errorText)(void* loader) = nullptr;
    void (*setPriority)(void* loader, int32_t threadPriority) = nullptr;
    // Blocks until the loader has finished with the bytes fed so far and their end.
    void (*wait)(void* loader) = nullptr;
    void (*release)(void* loader) = nullptr;
};
