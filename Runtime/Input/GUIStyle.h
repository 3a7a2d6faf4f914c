#pragma once
// GUIStyle and GUIStyleState: the native records behind the script API's styles. A style holds a
// name, eight interaction states (background texture and text colour), four offsets, a font and
// the scalars that say how text is laid out in it. The script API's wrappers read and write the
// fields directly; styles made by scripts belong to their wrapper, styles of a skin asset to the
// asset.
//
// Serialized (script fields of style type) as "GUIStyle": "m_Name", the eight "GUIStyleState"s
// "m_Normal" ... "m_OnFocused" ("m_Background" PPtr<Texture2D>, "m_TextColor"), "m_Border",
// "m_Margin", "m_Padding", "m_Overflow", "m_Font" (PPtr<Font>), "m_FontSize", "m_FontStyle",
// "m_Alignment", "m_WordWrap", "m_RichText" (bools, then aligned), "m_TextClipping",
// "m_ImagePosition", "m_ContentOffset" (meta flag 0x200000), "m_FixedWidth", "m_FixedHeight",
// "m_StretchWidth", "m_StretchHeight" (bools, then aligned). The clip offset is not stored.
#include <cstdint>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/PPtr.h"

class Object;

struct GUIStyleState
{
    PPtr<Object> background; // a texture, or none
    ColorRGBAf textColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// State indices: normal 0, hover 1, active 2, focused 3, onNormal 4, onHover 5, onActive 6,
// onFocused 7. Offset indices: border 0, margin 1, padding 2, overflow 3.
constexpr int32_t kGUIStyleStateCount = 8;
constexpr int32_t kGUIStyleOffsetCount = 4;

struct GUIStyle
{
    EngineString name;
    GUIStyleState states[kGUIStyleStateCount];
    RectOffset offsets[kGUIStyleOffsetCount];
    PPtr<Object> font; // a font, or none (the default font)
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 1;
    int32_t clipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset{0.0f, 0.0f};
    Vector2f clipOffset{0.0f, 0.0f};
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    uint8_t stretchWidth = 1;
    uint8_t stretchHeight = 0;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
