// Feeds arbitrary bytes as a received network state to the state stream packer, which reads a
// fixed run of every value kind from the kit's bit stream; what it reads must write and read back
// to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Platform/NetworkKit/KitBitStream.h"
#include "Runtime/Network/StateStreamPacker.h"

namespace
{
struct State
{
    bool flag = false;
    char letter = 0;
    int16_t shortValue = 0;
    int32_t whole = 0;
    float real = 0;
    Vector3f position{0, 0, 0};
    Quaternionf rotation{0, 0, 0, 1};
    NetworkViewID id;
    std::string text;
};

void Pack(StateStreamPacker& packer, State& state)
{
    packer.Serialize(state.flag);
    packer.Serialize(state.letter);
    packer.Serialize(state.shortValue);
    packer.Serialize(state.id);
    packer.Serialize(state.whole);
    packer.Serialize(state.real, 0.0f);
    packer.Serialize(state.text);
    packer.Serialize(state.position, 0.0f);
    packer.Serialize(state.rotation, 0.0f);
}

bool SameBits(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KitBitStream received(data, size);
    StateStreamPacker reader(received, true);
    State state;
    Pack(reader, state);
    if (!reader.IsOk())
        return 0;

    KitBitStream sent;
    StateStreamPacker writer(sent, false);
    State copy = state;
    Pack(writer, copy);
    StateStreamPacker again(sent, true);
    State read;
    Pack(again, read);
    if (!again.IsOk() || read.flag != state.flag || read.letter != state.letter ||
        read.shortValue != state.shortValue || read.whole != state.whole || !(read.id == state.id) ||
        !SameBits(&read.real, &state.real, sizeof read.real) ||
        !SameBits(&read.position, &state.position, sizeof read.position) ||
        !SameBits(&read.rotation, &state.rotation, sizeof read.rotation) || read.text != state.text)
        std::abort();
    return 0;
}
