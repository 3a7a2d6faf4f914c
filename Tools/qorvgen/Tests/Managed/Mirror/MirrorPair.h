#pragma once
// The engine's side of Mirror.Pair with its two fields swapped: same size, wrong offsets.
#include <cstdint>

struct MirrorPair
{
    int32_t second;
    int32_t first;
};

// The engine's side of Mirror.Cells: its second managed field is element 1, not 2.
struct MirrorCells
{
    float cells[2];
};
