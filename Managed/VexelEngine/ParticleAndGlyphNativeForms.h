#pragma once
// Native forms of the particle system's and the glyphs' script records: what they become when
// managed code hands them to a native function by value, converted the way the script runtime's
// platform-invoke marshalling converts values.
//
// A CharacterInfo crosses with its flag widened to a 32-bit integer (read back as flipped when not
// 0). A MinMaxCurve crosses with its two curves replaced by the addresses of their native curves
// (null stays null) and comes back with two new curve objects over those addresses, marked
// borrowed so that their finalizers leave the native curves to the objects that own them (null
// stays null). The module structures hold a reference the
// runtime cannot marshal: converting them either way raises
// System.Runtime.InteropServices.MarshalDirectiveException naming the field.
#include <cstdint>
#include "Runtime/Math/Rectf.h"

template <class T> class AnimationCurveTpl;
using AnimationCurve = AnimationCurveTpl<float>;
struct VexelEngine_CharacterInfo_t;
struct VexelEngine_ParticleSystem_EmissionModule_t;
struct VexelEngine_ParticleSystem_MainModule_t;
struct VexelEngine_ParticleSystem_MinMaxCurve_t;

struct CharacterInfoNativeForm
{
    int32_t index;
    Rectf uv;
    Rectf vert;
    float width;
    int32_t size;
    int32_t style;
    int32_t flipped;
};

void CharacterInfoToNative(const VexelEngine_CharacterInfo_t& managed, CharacterInfoNativeForm& native);
void CharacterInfoFromNative(const CharacterInfoNativeForm& native, VexelEngine_CharacterInfo_t& managed);

struct MinMaxCurveNativeForm
{
    int32_t m_Mode;
    float m_CurveMultiplier;
    AnimationCurve* m_CurveMin;
    AnimationCurve* m_CurveMax;
    float m_ConstantMin;
    float m_ConstantMax;
};

void MinMaxCurveToNative(const VexelEngine_ParticleSystem_MinMaxCurve_t& managed,
                         MinMaxCurveNativeForm& native);
void MinMaxCurveFromNative(const MinMaxCurveNativeForm& native,
                           VexelEngine_ParticleSystem_MinMaxCurve_t& managed);

// `native` is the caller's buffer, never touched.
[[noreturn]] void MainModuleToNative(const VexelEngine_ParticleSystem_MainModule_t& managed, void* native);
[[noreturn]] void MainModuleFromNative(const void* native, VexelEngine_ParticleSystem_MainModule_t& managed);
[[noreturn]] void EmissionModuleToNative(const VexelEngine_ParticleSystem_EmissionModule_t& managed,
                                         void* native);
[[noreturn]] void EmissionModuleFromNative(const void* native,
                                           VexelEngine_ParticleSystem_EmissionModule_t& managed);
