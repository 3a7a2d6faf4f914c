// Skarrow.TabSwitch (TabSwitch.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/CompetitionConfig.h"
#include "Skarrow/CompetitionEntry.h"
#include "Skarrow/TabBar.h"
#include "Skarrow/TabSwitch.h"
#include "Skarrow/UIAnchor.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UISprite.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/TabSwitch.usages.h"

namespace
{
// Switches a control between two tabs and keeps an icon beside them in step with the current
// competition entry. SelectFirst and SelectSecond go through TabSwitchShow, which refreshes the
// icon and then sets four objects and two labels from one flag, so the tabs end up opposite to
// each other. OnShown goes back to the first tab, while OnCompetitionChanged refreshes the icon
// and leaves the selection alone.
void TabSwitchSetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Reads the fields again after every activation: the objects' scripts may change the switch.
void TabSwitchShow(Skarrow_TabSwitch_t* self, bool firstSelected)
{
    Skarrow_TabSwitch_RefreshIcon(self, nullptr);
    TabSwitchSetActive(self->firstSelected, firstSelected);
    if (!SkarrowUI::Alive(self))
        return;
    TabSwitchSetActive(self->firstNormal, !firstSelected);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_TabSwitch_SetTabLabelStyle(self->firstLabel, firstSelected, nullptr);
    TabSwitchSetActive(self->secondSelected, !firstSelected);
    if (!SkarrowUI::Alive(self))
        return;
    TabSwitchSetActive(self->secondNormal, firstSelected);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_TabSwitch_SetTabLabelStyle(self->secondLabel, !firstSelected, nullptr);
}
} // namespace

extern "C" void Skarrow_TabSwitch_ctor(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    // RefreshIcon writes these to the second label's anchor: x is 14 with an icon and 0 without, y
    // is -2 in both cases.
    qorv::codegen::NullCheck(self)->iconOffsetX = 14;
    self->iconOffsetY = -2;
}

extern "C" void Skarrow_TabSwitch_SelectFirst(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    TabSwitchShow(qorv::codegen::NullCheck(self), true);
}

extern "C" void Skarrow_TabSwitch_SelectSecond(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    TabSwitchShow(qorv::codegen::NullCheck(self), false);
}

extern "C" void Skarrow_TabSwitch_OnShown(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    Skarrow_TabSwitch_SelectFirst(self, nullptr);
}

extern "C" void Skarrow_TabSwitch_OnCompetitionChanged(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    Skarrow_TabSwitch_RefreshIcon(self, nullptr);
}

extern "C" void Skarrow_TabSwitch_RefreshIcon(Skarrow_TabSwitch_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_TabSwitch_RefreshIcon);
    qorv::codegen::NullCheck(self);
    Skarrow_CompetitionEntry_t* entry =
        Skarrow_CompetitionConfig_get_CurrentEntry(Skarrow_CompetitionConfig_get_Instance(nullptr), nullptr);
    // Without a current entry the icon and the label's offset keep what they had.
    if (entry == nullptr)
        return;
    // Used as it stands when there is no live icon sprite, so the label's offset can still be
    // decided from the entry.
    QorvString* icon = entry->iconSpriteName;
    if (SkarrowUI::Alive(self->iconSprite))
    {
        Skarrow_UISprite_set_spriteName(self->iconSprite, icon, nullptr);
        if (!SkarrowUI::Alive(self))
            return;
        // The name is read back so that the offset follows what the sprite now holds, not what was
        // asked of it.
        icon = Skarrow_UISprite_get_spriteName(self->iconSprite, nullptr);
    }
    if (!SkarrowUI::Alive(self->secondLabel))
        return;
    auto* offset =
        SkarrowUI::ComponentOf<Skarrow_UIAnchor_t>(self->secondLabel, QORV_CLASS("Skarrow.UIAnchor"));
    if (!SkarrowUI::Alive(offset))
        return;
    // A null name and an empty one both count as no icon; null is tested first because StringView
    // needs a string.
    const bool noIcon = icon == nullptr || qorv::codegen::StringView(icon).empty();
    offset->pixelOffset = Vector2f(noIcon ? 0.0f : float(self->iconOffsetX), float(self->iconOffsetY));
}

extern "C" void Skarrow_TabSwitch_SetTabLabelStyle(Skarrow_UILabel_t* label, bool selected, const QorvMethod*)
{
    // Shares the colours of TabBar, which also ignores a label that is not alive.
    Skarrow_TabBar_SetLabelColours(label, selected, nullptr);
}
