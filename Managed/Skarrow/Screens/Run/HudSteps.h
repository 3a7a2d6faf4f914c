#pragma once
// The in-run HUD's shared steps (RunHudScreen.cpp, RunHudGauges.cpp): its fixed texts and gauge
// values, label texts set from UTF-8, colour interpolation and the profile's multiplier handler.
// Main thread only.
#include <algorithm>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/PlayerProfile.h"
#include "Skarrow/UILabel.h"
#include "mscorlib/Action.h"

namespace SkarrowHud
{
// Gauge indices and states (RunHudScreen.decl), the levels of a gauge and its needle angles in
// degrees for levels 0 to 3, from the left end of the dial to the right.
constexpr int32_t kGaugeA = 0;
constexpr int32_t kGaugeB = 1;
constexpr int32_t kGaugeDimmed = 0;
constexpr int32_t kGaugeInUse = 1;
constexpr int32_t kGaugeHidden = 2;
constexpr int32_t kGaugeLevels = 3;
constexpr int32_t kGaugeAngles[kGaugeLevels + 1] = {70, 25, -20, -65};

// RunHudScreen.MultiplierPrefix, ProgressSeparator and the score prefixes by digit count.
constexpr const char* kMultiplierPrefix = "x";
constexpr const char* kProgressSeparator = "/";
inline const char* ScorePrefix(int32_t digits)
{
    static constexpr const char* kPrefixes[] = {"00000", "0000", "000", "00", "0"};
    return digits >= 1 && digits <= 5 ? kPrefixes[digits - 1] : "";
}

inline std::string HudUtf8(QorvString* text)
{
    std::string out;
    for (char16_t c : text != nullptr ? qorv::codegen::StringView(text) : std::u16string_view())
        out += c < 0x80 ? char(c) : '?';
    return out;
}

inline void SetText(Skarrow_UILabel_t* label, QorvString* text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, text, nullptr);
}

inline void SetText(Skarrow_UILabel_t* label, const std::string& text)
{
    if (SkarrowUI::Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text.c_str()), nullptr);
}

// a + (b − a) × t with t clamped to 0…1.
inline ColorRGBAf HudLerp(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return ColorRGBAf(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                      a.a + (b.a - a.a) * t);
}

inline float HudLerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// The profile's multiplier-changed notifications: its ProfileChanged delegate field, and its
// MissionSetChanged, since the player's level (the mission set + 1) is the multiplier's base and
// rises when a set is completed during a run.
inline void JoinProfileChanged(Skarrow_PlayerProfile_t* profile, System_Action_t* handler, bool join)
{
    if (profile == nullptr || handler == nullptr)
        return;
    if (join)
    {
        SkarrowEvents::Add(profile->ProfileChanged, handler);
        SkarrowEvents::Add(profile->MissionSetChanged, handler);
    }
    else
    {
        SkarrowEvents::Remove(profile->ProfileChanged, handler);
        SkarrowEvents::Remove(profile->MissionSetChanged, handler);
    }
}
} // namespace SkarrowHud
