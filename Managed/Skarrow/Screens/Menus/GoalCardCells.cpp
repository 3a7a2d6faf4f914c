// Skarrow.MedalView and CompletedGoalCell (GoalCardCells.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/CompletedGoalCell.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Goal.h"
#include "Skarrow/GoalTemplate.h"
#include "Skarrow/MedalView.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/GoalCardCells.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowGoalCardCells
{
// Fills the small cells that show goals: a medal tinted from a six-digit colour code, and a
// compact row made from a goal. Each entry point stores its arguments first and then updates only
// those sprites, labels and objects that are still alive, so a partly built or closing cell keeps
// its data without touching dead widgets. The medal's colour travels as text through
// CellStyleColor, which reads it digit by digit with HexDigit, where -1 marks a character that is
// no digit.
int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The colour of a six-digit code; white for anything else.
ColorRGBAf CellStyleColor(QorvString* style)
{
    // The exact length keeps the highest index read below, 2 * 2 + 1 = 5, inside the text. A code
    // with a leading # has seven characters and therefore gives white.
    if (style == nullptr || style->length != 6)
        return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    const std::u16string_view text = qorv::codegen::StringView(style);
    float channels[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        const int high = HexDigit(text[size_t(2 * i)]), low = HexDigit(text[size_t(2 * i + 1)]);
        if (high < 0 || low < 0)
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        // Two digits make one channel: "4A" is 4 * 16 + 10 = 74, stored as 74 / 255, about 0.29.
        channels[i] = float(high * 16 + low) / 255.0f;
    }
    return ColorRGBAf(channels[0], channels[1], channels[2], 1.0f);
}

void CellShow(VexelEngine_GameObject_t* go, bool active)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, active, nullptr);
}
} // namespace SkarrowGoalCardCells

using namespace SkarrowGoalCardCells;

extern "C" void Skarrow_MedalView_Show(Skarrow_MedalView_t* self, QorvString* style, QorvString* spriteName, bool highlighted,
                                       bool reached, const QorvMethod*)
{
    NullCheck(self)->style = style;
    self->highlighted = highlighted;
    self->reached = reached;
    if (Alive(self->sprite))
    {
        Skarrow_UISprite_set_spriteName(self->sprite, spriteName, nullptr);
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(self->sprite), CellStyleColor(style), nullptr);
    }
    // The cell is tested again after the sprite calls, before more of its fields are read.
    if (Alive(self))
        CellShow(self->highlight, highlighted);
    if (Alive(self))
        CellShow(self->reachedMark, reached);
}

extern "C" void Skarrow_CompletedGoalCell_Init(Skarrow_CompletedGoalCell_t* self, Skarrow_Goal_t* goal, const QorvMethod*)
{
    // The goal is stored even when null; the label and sprite then keep what they showed before.
    NullCheck(self)->goal = goal;
    if (goal == nullptr || goal->definition == nullptr)
        return;
    if (Alive(self->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(goal->definition->titleTextId, nullptr), nullptr);
    const int32_t count = self->medalSprites != nullptr ? qorv::codegen::ArrayLength(self->medalSprites) : 0;
    if (!Alive(self) || !Alive(self->medalSprite) || count == 0)
        return;
    // Stages count from 1 and the array from 0, and both ends are clamped. With three sprites,
    // stage 1 takes element 0, stage 0 also takes 0, and stage 5 gives 4, cut to 2.
    int32_t index = goal->stageIndex - 1;
    index = index < 0 ? 0 : index >= count ? count - 1 : index;
    Skarrow_UISprite_set_spriteName(self->medalSprite, qorv::codegen::ArrayElement<QorvString*>(self->medalSprites, index),
                                    nullptr);
}
