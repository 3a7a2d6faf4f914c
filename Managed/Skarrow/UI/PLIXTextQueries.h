#pragma once
// Character positions of a text laid out with PLIXText's static settings, for the label's
// character queries (UILabelQueries.cpp). Main thread only.
#include <cstdint>
#include <vector>
struct QorvString;
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

struct Skarrow_PLIXText_StaticFields;

namespace SkarrowPLIXTextQueries
{
// Appends the character positions of the text: exact gives two corners of each character's box,
// otherwise one point per character (its left edge on the line's middle). indices gets the text
// index of each character.
void PrintCharacterPositions(Skarrow_PLIXText_StaticFields* statics, QorvString* text, bool exact,
                             std::vector<Vector3f>& verts, std::vector<int32_t>& indices);
// The index of the character whose box holds the point (exact; 0 when none does) or of the
// nearest character point (approximate; 0 without positions).
int32_t CharacterIndex(const std::vector<Vector3f>& verts, const std::vector<int32_t>& indices,
                       Vector2f point, bool exact);
} // namespace SkarrowPLIXTextQueries
