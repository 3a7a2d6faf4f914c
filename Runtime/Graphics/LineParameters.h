#pragma once
// LineParameters: the shared description of a line's or trail's look: a width multiplier, a width
// curve over the normalised length, a colour gradient, corner and cap vertex counts, alignment and
// texture mode. A renderer owns one and hands it to the geometry jobs that build its strips, so
// the record is reference counted (ThreadSharedObject, count 1 at construction) and a holder that
// changes it first makes it private (MakeLineParametersUnique).
//
// Serialized as "LineParameters", version 2: "widthMultiplier", "widthCurve", "colorGradient",
// "numCornerVertices", "numCapVertices", "alignment", "textureMode". The checked reader converts
// data of version 1 (two widths and two colours: "startWidth", "endWidth", "m_StartColor",
// "m_EndColor") into the multiplier, a two-key width curve and a two-key gradient.
//
// Thread rules: written on the main thread only while unshared; shared records are read-only.
#include <cstdint>
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Utilities/ThreadSharedObject.h"

// Texture modes: the u coordinate runs 0..1 along the line (stretch) or 0..length (tile).
enum LineTextureMode
{
    kLineTextureStretch = 0,
    kLineTextureTile = 1,
};

class LineParameters : public ThreadSharedObject
{
public:
    // Width multiplier 1, a width curve of one key (0, 1), an opaque white gradient, no corner or
    // cap vertices, alignment and texture mode 0. The label is the one the record is freed with.
    explicit LineParameters(MemLabelId label);
    // A copy with its own reference count of 1.
    LineParameters(const LineParameters& other) = default;
    ~LineParameters() override = default;

    static const char* GetTypeString() { return "LineParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MemLabelId memLabel;
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    int32_t alignment = 0;
    int32_t textureMode = kLineTextureStretch;

private:
    template <class TransferFunction> void ConvertTwoWidthLayout(TransferFunction& transfer);
};

// Makes the holder's record private before a write: a record that another holder shares is
// replaced by a copy (reference count 1) and the holder's reference to the old one is released.
// Answers the record to write to (null stays null).
LineParameters* MakeLineParametersUnique(LineParameters*& parameters);
