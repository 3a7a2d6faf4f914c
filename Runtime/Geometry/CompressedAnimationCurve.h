#pragma once
// CompressedAnimationCurve: the compact form of a rotation curve of an animation clip (the clip's
// "m_CompressedRotationCurves"). Key times are stored as integer steps in hundredths of a second
// (PackedBitVector), key values as 32-bit packed quaternions (PackedQuatVector) and slopes as 6-bit
// floats (PackedFloatVector): the k in-slopes only, or, when an in-slope holds a NaN, the k
// in-slopes followed by the k out-slopes. Times are measured from t0 = min(0, earliest key time)
// and read back from 0: a curve starting before 0 comes back shifted to start at 0.
//
//   CompressedAnimationCurve packed;
//   packed.CompressRotationCurve(curve);
//   RotationCurve back;
//   packed.DecompressRotationCurve(back);
//
// Decompression takes the key count from the times; values and slopes that are missing or whose
// bytes are too few for their count leave the keys they would fill at zero.
//
// Thread rules: plain values; the caller's thread.
#include <cstdint>
#include <string>
#include "Runtime/Geometry/PackedBitVector.h"
#include "Runtime/Math/AnimationCurve.h"

// A rotation curve: the animated transform's path and its quaternion keys.
// Stored as "QuaternionCurve": "curve", then "path" (aligned after).
struct RotationCurve
{
    std::string path;
    AnimationCurveQuat curve;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// The most keys a decompressed curve takes (larger time vectors are refused).
constexpr uint32_t kMaxCompressedCurveKeys = 1u << 20;

class CompressedAnimationCurve
{
public:
    CompressedAnimationCurve() : m_Times(kMemAnimation), m_Values(kMemAnimation), m_Slopes(kMemAnimation) {}

    void CompressRotationCurve(const RotationCurve& source);
    // Answers false (with a logged error) and leaves `out` without keys when the times cannot be
    // read: a byte array too small for its count and width, or more than kMaxCompressedCurveKeys.
    bool DecompressRotationCurve(RotationCurve& out) const;
    // The three vectors agree on the key count n (n values, 4n or 8n slopes) and each byte array
    // holds what its count and width need.
    bool HasConsistentKeyCount() const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    PackedBitVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = kCurveClamp;
    int32_t m_PostInfinity = kCurveClamp;
    std::string m_Path;
};

// The script wrap-mode number that AnimationCurveTpl::SetPreInfinity maps to a stored mode (an
// unknown stored mode maps to clamp).
int ScriptWrapModeForStoredMode(int32_t storedMode);
