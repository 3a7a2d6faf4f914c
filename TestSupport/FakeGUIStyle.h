#pragma once
// FakeGUIStyle: the native GUI style of the immediate-mode GUI module as the script-field
// serializer sees it, for tests, until the GUI module provides the real one: its serialized
// fields in their order, with the style's defaults (text colours black with alpha 1, rich text and
// stretch width on, everything else zero).
//
// Serialized as "GUIStyle": "m_Name" (string), the eight "GUIStyleState"s "m_Normal" ...
// "m_OnFocused" ("m_Background" PPtr<Texture2D>, "m_TextColor" ColorRGBA), the four RectOffsets
// "m_Border", "m_Margin", "m_Padding", "m_Overflow", "m_Font" (PPtr<Font>), "m_FontSize",
// "m_FontStyle", "m_Alignment" (int), "m_WordWrap", "m_RichText" (bool, then aligned),
// "m_TextClipping", "m_ImagePosition" (int), "m_ContentOffset" (Vector2f, meta flag 0x200000),
// "m_FixedWidth", "m_FixedHeight" (float), "m_StretchWidth", "m_StretchHeight" (bool, then
// aligned).
#include <cstdint>
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/PPtr.h"

// The classes a style refers to, by their type names only.
struct FakeStyleTexture
{
    static const char* GetTypeString() { return "Texture2D"; }
};
struct FakeStyleFont
{
    static const char* GetTypeString() { return "Font"; }
};

struct FakeGUIStyleState
{
    PPtr<FakeStyleTexture> m_Background;
    ColorRGBAf m_TextColor{0.0f, 0.0f, 0.0f, 1.0f};

    static const char* GetTypeString() { return "GUIStyleState"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct FakeGUIStyle
{
    EngineString m_Name;
    FakeGUIStyleState m_Normal;
    FakeGUIStyleState m_Hover;
    FakeGUIStyleState m_Active;
    FakeGUIStyleState m_Focused;
    FakeGUIStyleState m_OnNormal;
    FakeGUIStyleState m_OnHover;
    FakeGUIStyleState m_OnActive;
    FakeGUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    PPtr<FakeStyleFont> m_Font;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = 0;
    int32_t m_ImagePosition = 0;
    Vector2f m_ContentOffset{0.0f, 0.0f};
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
