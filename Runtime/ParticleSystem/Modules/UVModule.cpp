/*
 * Computes, for each particle, which part of a texture sheet it shows, as one number from 0 up to
 * but not including 1. EvaluateFrames picks an evaluation path for the two curves once, then
 * combines start frame, cycles and progress per particle and keeps the fraction. It changes no
 * state, and its random draws depend only on the particle's seed, so repeated calls with the same
 * input agree. Reset and CheckConsistency are the writers of the settings here, and both rebuild a
 * curve's optimized forms after changing its scalar.
 */
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include <algorithm>
#include <cmath>
#include "Runtime/ParticleSystem/Modules/ParticleCurvePaths.h"
#include "Runtime/ParticleSystem/ParticleArrays.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/Serialize/TransferInstantiation.h"

namespace
{
// Two keys at (0, 0) and (1, 1) with slopes of 1 on both sides make the segment between them a
// straight line.
void SetDiagonal(AnimationCurve& curve)
{
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.0f, 1.0f, 1.0f),
                                              AnimationCurve::Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
    curve.SetKeys(keys, 2);
}

// A curve's scalar into [0, 0.9999] (NaN gives 0); the forms are rebuilt when it changes.
void ClampSheetScalar(MinMaxCurve& curve)
{
    const float clamped = curve.scalar > 0.0f ? std::min(curve.scalar, kParticleSheetCurveScale) : 0.0f;
    // NaN is unequal to everything, so a NaN scalar also enters this branch and is replaced by 0.
    if (clamped != curve.scalar)
    {
        curve.scalar = clamped;
        curve.BuildOptimizedCurves();
    }
}

float ClampSheetFlip(float value)
{
    // std::clamp would return NaN unchanged; here the comparison fails for NaN and the result is
    // 0.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// The largest float below 1.
constexpr float kLastBelowOne = 0.99999994f;

float Fraction(float f)
{
    // Subtracting the floor wraps negative values upwards as well: 2.75 and -0.25 both give 0.75.
    const float frac = f - std::floor(f);
    // A tiny negative f rounds up to 1.0; the sequence wraps there.
    return frac < 1.0f ? frac : 0.0f;
}
} // namespace

void UVModule::Reset()
{
    SetEnabled(false);
    frameOverTime.minMaxState = kMMCCurve;
    frameOverTime.scalar = kParticleSheetCurveScale;
    SetDiagonal(frameOverTime.maxCurve);
    SetDiagonal(frameOverTime.minCurve);
    // Comes after the state, scalar and keys are set, since the optimized forms are derived from
    // them.
    frameOverTime.BuildOptimizedCurves();
    startFrame.scalar = 0.0f;
    startFrame.BuildOptimizedCurves();
    tilesX = 1;
    tilesY = 1;
    animationType = kParticleSheetWholeSheet;
    rowIndex = 0;
    cycles = 1.0f;
    randomRow = true;
    uvChannelMask = -1;
    flipU = 0.0f;
    flipV = 0.0f;
}

void UVModule::CheckConsistency()
{
    animationType =
        std::clamp(animationType, int32_t(kParticleSheetWholeSheet), int32_t(kParticleSheetSingleRow));
    tilesX = std::max(tilesX, int32_t(1));
    tilesY = std::max(tilesY, int32_t(1));
    // Whole passes only; NaN and values below 1 give one pass, huge ones stay huge.
    const float whole = std::trunc(cycles);
    // For example 2.9 becomes 2, and 0.5 truncates to 0 and is raised to 1.
    cycles = whole >= 1.0f ? whole : 1.0f;
    // Needs the corrected tilesY from above: with tilesY at 0 the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    rowIndex = std::clamp(rowIndex, int32_t(0), tilesY - 1);
    ClampSheetScalar(frameOverTime);
    ClampSheetScalar(startFrame);
    flipU = ClampSheetFlip(flipU);
    flipV = ClampSheetFlip(flipV);
}

void UVModule::EvaluateFrames(const ParticleArrays& particles, float* out) const
{
    const size_t count = particles.GetParticleCount();
    if (count == 0 || out == nullptr)
        return;
    const float* age = particles.agePercent.data();
    const uint32_t* seeds = particles.randomSeed.data();
    const MinMaxCurve* const frameCurve[1] = {&frameOverTime};
    const MinMaxCurve* const startCurve[1] = {&startFrame};
    const ParticleCurvePath framePath = ChooseParticleCurvePath(frameCurve, 1);
    const ParticleCurvePath startPath = ChooseParticleCurvePath(startCurve, 1);
    const bool singleRow = animationType == kParticleSheetSingleRow;
    // The fields are public and can be set without CheckConsistency, so the row count and row are
    // bounded here too; this also keeps the division by rows away from zero.
    const int32_t rows = std::max(tilesY, int32_t(1));
    const float fixedRow = float(std::clamp(rowIndex, int32_t(0), rows - 1));

    auto value = [&](size_t i)
    {
        const uint32_t seed = seeds[i];
        const float start = EvaluateParticleCurve(startFrame, startPath, 0.0f,
                                                  ParticleRandom01(seed + kParticleRandomStartFrame));
        const float progress = EvaluateParticleCurve(frameOverTime, framePath, age[i] * 0.01f,
                                                     ParticleRandom01(seed + kParticleRandomFrameOverTime));
        // With start 0.25, two cycles and progress 0.5 the sum is 1.25, so the fraction is 0.25:
        // frame 4 of a 4 x 4 sheet.
        const float frac = Fraction(start + cycles * progress);
        if (!singleRow)
            return frac;
        float row = fixedRow;
        // The cap keeps the row on the sheet should the product reach `rows` itself. For 4 rows,
        // row 2 and fraction 0.5 the result is 2.5 / 4 = 0.625, which is frame 10 of a 4 x 4
        // sheet, the third frame of the third row.
        if (randomRow)
            row = std::min(std::floor(float(rows) * ParticleRandom01(seed + kParticleRandomSheetRow)),
                           float(rows - 1));
        // Rows beyond float precision may round up to 1: the last value below it stands in.
        return std::min((row + frac) / float(rows), kLastBelowOne);
    };

    // Two constants (and a fixed row) give every particle the same value.
    if (framePath == ParticleCurvePath::kConstant && startPath == ParticleCurvePath::kConstant &&
        !(singleRow && randomRow))
    {
        // Particle 0 exists here, because an empty system returned earlier.
        const float v = value(0);
        for (size_t i = 0; i < count; ++i)
            out[i] = v;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = value(i);
}

template <class TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    // The module holds no object references, so a remapping pass has nothing to visit.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(startFrame, "startFrame");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(uvChannelMask, "uvChannelMask");
        transfer.Transfer(flipU, "flipU");
        transfer.Transfer(flipV, "flipV");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
}

SK_INSTANTIATE_TRANSFER(UVModule)
