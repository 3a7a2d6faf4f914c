// Feeds arbitrary bytes to the audio kit as a sound in memory (the kit's container, or anything
// libsndfile reads): it either makes a sound whose subsounds lie inside the bytes or refuses.
// The container's table reader must accept only entries inside the bytes that share none of them.
// An input may describe a large file (Fuzz/FuzzExpand.h, up to 16 MiB: thousands of frames that
// each decode to megabytes), so that decoding past the per-sound bound fails the run on memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Fuzz/FuzzExpand.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/AudioKitContainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    const std::string file = fuzz_expand::Expand(input, inputSize, 16 << 20);
    const uint8_t* data = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    static audiokit::System* s_System = []
    {
        audiokit::System* system = nullptr;
        audiokit::System_Create(&system);
        system->setOutput(audiokit::kOutputNoSoundNRT);
        system->init(4, 0, nullptr);
        return system;
    }();
    std::vector<audiokit::ContainerEntry> entries;
    if (audiokit::ReadSoundContainerTable(data, size, size, entries))
    {
        for (const audiokit::ContainerEntry& entry : entries)
            if (uint64_t(entry.offset) + entry.size > size)
                std::abort();
        std::sort(entries.begin(), entries.end(),
                  [](const audiokit::ContainerEntry& a, const audiokit::ContainerEntry& b)
                  { return a.offset < b.offset; });
        for (size_t n = 1; n < entries.size(); ++n)
            if (uint64_t(entries[n - 1].offset) + entries[n - 1].size > entries[n].offset)
                std::abort();
    }
    audiokit::CreateSoundInfo info;
    info.length = uint32_t(size);
    audiokit::Sound* sound = nullptr;
    if (s_System->createSound(reinterpret_cast<const char*>(data), audiokit::kModeOpenMemory, &info,
                              &sound) == audiokit::kOK)
    {
        audiokit::Channel* channel = nullptr;
        s_System->playSound(0, sound, false, &channel);
        s_System->update();
        sound->release();
        s_System->update();
    }
    return 0;
}
