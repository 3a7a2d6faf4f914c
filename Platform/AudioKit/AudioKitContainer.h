#pragma once
// The kit's multi-sound container: several encoded sounds (each a complete WAV, Ogg, FLAC, Opus
// or MP3 file) in one resource, opened as one sound whose subsounds are the payloads.
//
// Layout, little-endian: the magic "SKSB", u32 version (1), u32 count, then `count` entries of
// {u32 offset, u32 size} (from the container's first byte), then the payloads. A reader refuses a
// table that runs past the bytes, an entry outside them, and a count above kMaxSubsounds.
#include <cstdint>
#include <vector>

namespace audiokit
{
constexpr uint8_t kContainerMagic[4] = {'S', 'K', 'S', 'B'};
constexpr uint32_t kContainerVersion = 1;
constexpr uint32_t kContainerHeaderSize = 12;
constexpr uint32_t kContainerEntrySize = 8;
constexpr uint32_t kMaxSubsounds = 4096;

struct ContainerEntry
{
    uint32_t offset = 0;
    uint32_t size = 0;
};

// Writes a container of the payloads; false when they do not fit in 32-bit offsets.
bool WriteSoundContainer(const std::vector<std::vector<uint8_t>>& payloads, std::vector<uint8_t>& out);
// Reads the table from the container's first `available` bytes (header and table at least) of a
// container of `totalSize` bytes; false (entries cleared) for a corrupt one.
bool ReadSoundContainerTable(const uint8_t* bytes, uint64_t available, uint64_t totalSize,
                             std::vector<ContainerEntry>& entries);
// Whether the bytes start with the container's magic.
bool IsSoundContainer(const uint8_t* bytes, uint64_t size);
} // namespace audiokit
