#pragma once
// UVModule (texture-sheet animation): each particle's place in a sheet of tilesX x tilesY frames,
// numbered row by row from the first row. EvaluateFrames gives every particle one value v in
// [0, 1): the frame shown is floor(v * tilesX * tilesY). Over the whole sheet (animationType 0)
// v = frac(start + cycles * progress); along one row (animationType 1) v = (row + that fraction) /
// tilesY, the row being rowIndex or, with randomRow, one drawn per particle. start is startFrame at
// time 0 and progress frameOverTime at the particle's normalized age; the default frame curve is
// the line 0 to 1 scaled by 0.9999, which keeps v below 1 at the end of a life. Each particle's
// three random numbers (start frame, curve blend, row) are fixed for its life.
//
// The renderer asks for the values only when the module is enabled and the sheet has more than
// one frame, and applies flipU, flipV (mirroring shares, 0..1) and uvChannelMask (the texture
// coordinate channels, bits 0 to 3, that receive the animated coordinates).
//
// Serialized as "UVModule": the module base ("enabled"), "frameOverTime", "startFrame"
// (MinMaxCurve), "tilesX", "tilesY", "animationType", "rowIndex" (int), "cycles" (float),
// "uvChannelMask" (int), "flipU", "flipV" (float), "randomRow" (bool), then aligned;
// CheckConsistency runs after every read.
//
// EvaluateFrames runs on a geometry job and only reads the module, whose fields the main thread
// changes only after those jobs completed.
#include <cstddef>
#include <cstdint>
#include "Runtime/ParticleSystem/Curves/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"

class ParticleArrays;

// The seed offsets of the sheet's random numbers.
constexpr uint32_t kParticleRandomStartFrame = 0x56B3DBB0u;
constexpr uint32_t kParticleRandomFrameOverTime = 0x13740583u;
constexpr uint32_t kParticleRandomSheetRow = 0xAF502044u;
// The scale of the default frame curve.
constexpr float kParticleSheetCurveScale = 0.9999f;

enum ParticleSheetAnimation : int32_t
{
    kParticleSheetWholeSheet = 0,
    kParticleSheetSingleRow = 1,
};

class UVModule : public ParticleSystemModule
{
public:
    UVModule() { Reset(); }

    // Disabled; frameOverTime in curve state with scalar 0.9999 over the line (0, 0)-(1, 1) for both
    // curves; startFrame's scalar 0 (its state kept); one tile each way; whole sheet, row 0, one
    // cycle, random rows, every channel, no mirroring. Both curves' polynomial forms rebuilt.
    void Reset();
    // animationType into [0, 1]; tiles at least 1; cycles truncated to an integer of at least 1;
    // rowIndex into [0, tilesY - 1]; the curves' scalars into [0, 0.9999] (forms rebuilt); flips
    // into [0, 1].
    void CheckConsistency();

    // out[i] = v of particle i for every live particle (out holds the live count).
    void EvaluateFrames(const ParticleArrays& particles, float* out) const;

    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxCurve frameOverTime;
    MinMaxCurve startFrame;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kParticleSheetWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
    int32_t uvChannelMask = -1;
    float flipU = 0.0f;
    float flipV = 0.0f;
};
