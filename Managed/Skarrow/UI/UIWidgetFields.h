#pragma once
// The toolkit's plain property getters (UIWidget.color, pivot, width and height, UISprite.spriteName,
// UIProgressBar.value), inline so that callers on per-frame paths read the field without a call,
// and setters that call the property's setter only for a new value. The properties' own bodies
// return these getters. A null receiver raises System.NullReferenceException as the property does.
// Main thread only.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"

namespace SkarrowUIFields
{
inline ColorRGBAf Color(const Skarrow_UIWidget_t* w)
{
    return qorv::codegen::NullCheck(w)->mColor;
}

inline int32_t Pivot(const Skarrow_UIWidget_t* w)
{
    return qorv::codegen::NullCheck(w)->mPivot;
}

inline int32_t Width(const Skarrow_UIWidget_t* w)
{
    return qorv::codegen::NullCheck(w)->mWidth;
}

inline int32_t Height(const Skarrow_UIWidget_t* w)
{
    return qorv::codegen::NullCheck(w)->mHeight;
}

inline QorvString* SpriteName(const Skarrow_UISprite_t* sprite)
{
    return qorv::codegen::NullCheck(sprite)->mSpriteName;
}

// The value rounded to the bar's steps when it has more than one.
inline float ProgressValue(const Skarrow_UIProgressBar_t* bar)
{
    qorv::codegen::NullCheck(bar);
    if (bar->numberOfSteps > 1)
    {
        const float steps = float(bar->numberOfSteps - 1);
        return float(SkarrowUIRound::HalfEven(bar->mValue * steps)) / steps;
    }
    return bar->mValue;
}

// UIWidget.color = colour, without the call when the colour is the widget's already.
inline void SetColor(Skarrow_UIWidget_t* w, const ColorRGBAf& colour)
{
    if (!(Color(w) == colour))
        Skarrow_UIWidget_set_color(w, colour, nullptr);
}
} // namespace SkarrowUIFields
