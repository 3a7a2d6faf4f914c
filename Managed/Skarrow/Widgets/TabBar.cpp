// Skarrow.TabBar (TabBar.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/TabBar.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/TabBar.usages.h"

namespace
{
// Drives a bar of four tabs, each made of a selected object, a normal object and a label. Start
// and the four OnTab handlers go through Select, which gives the tabs their unselected look and
// then marks the chosen one. TabBarShow handles a single tab, swapping its two objects and passing
// its label to SetLabelColours. This code stores no current index, so the choice lives in the
// state of the objects.
struct TabBarTab
{
    VexelEngine_GameObject_t* selected;
    VexelEngine_GameObject_t* normal;
    Skarrow_UILabel_t* label;
};

// An index other than 0, 1 or 2 yields tab 3, so the caller has to keep it within 0 to 3.
TabBarTab TabBarTabAt(Skarrow_TabBar_t* self, int32_t index)
{
    switch (index)
    {
        case 0: return {self->tab0Selected, self->tab0Normal, self->tab0Label};
        case 1: return {self->tab1Selected, self->tab1Normal, self->tab1Label};
        case 2: return {self->tab2Selected, self->tab2Normal, self->tab2Label};
        default: return {self->tab3Selected, self->tab3Normal, self->tab3Label};
    }
}

void TabBarSetActive(VexelEngine_GameObject_t* object, bool active)
{
    if (SkarrowUI::Alive(object))
        VexelEngine_GameObject_SetActive_Wrapper(object, active, nullptr);
}

// Reads the fields again for every tab: activating an object runs its scripts, which may change the bar.
void TabBarShow(Skarrow_TabBar_t* self, int32_t index, bool selected)
{
    TabBarSetActive(TabBarTabAt(self, index).selected, selected);
    if (!SkarrowUI::Alive(self))
        return;
    TabBarSetActive(TabBarTabAt(self, index).normal, !selected);
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_TabBar_SetLabelColours(TabBarTabAt(self, index).label, selected, nullptr);
}
} // namespace

extern "C" void Skarrow_TabBar_ctor(Skarrow_TabBar_t*, const QorvMethod*) {}

extern "C" void Skarrow_TabBar_SetLabelColours(Skarrow_UILabel_t* label, bool selected, const QorvMethod*)
{
    if (!SkarrowUI::Alive(label))
        return;
    // The divisions bring 8-bit channel values into the range 0 to 1: 28 becomes about 0.11, 103
    // about 0.40 and 156 about 0.61.
    const ColorRGBAf blue(28.0f / 255.0f, 103.0f / 255.0f, 156.0f / 255.0f, 1.0f);
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 1.0f);
    Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(label), selected ? blue : white, nullptr);
    Skarrow_UILabel_set_effectColor(label, selected ? white : black, nullptr);
}

extern "C" void Skarrow_TabBar_Select(Skarrow_TabBar_t* self, int32_t index, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // Clearing the tabs first removes whatever was selected before. Choosing the current tab again
    // therefore switches its selected object off and on.
    for (int32_t tab = 0; tab < 4 && SkarrowUI::Alive(self); ++tab)
        TabBarShow(self, tab, false);
    // An index such as -1 leaves the tabs unselected; without this test TabBarTabAt would turn it
    // into tab 3.
    if (index >= 0 && index < 4 && SkarrowUI::Alive(self))
        TabBarShow(self, index, true);
}

extern "C" void Skarrow_TabBar_Start(Skarrow_TabBar_t* self, const QorvMethod*)
{
    Skarrow_TabBar_Select(self, 0, nullptr);
}
extern "C" void Skarrow_TabBar_OnTab0(Skarrow_TabBar_t* self, const QorvMethod*)
{
    Skarrow_TabBar_Select(self, 0, nullptr);
}
extern "C" void Skarrow_TabBar_OnTab1(Skarrow_TabBar_t* self, const QorvMethod*)
{
    Skarrow_TabBar_Select(self, 1, nullptr);
}
extern "C" void Skarrow_TabBar_OnTab2(Skarrow_TabBar_t* self, const QorvMethod*)
{
    Skarrow_TabBar_Select(self, 2, nullptr);
}
extern "C" void Skarrow_TabBar_OnTab3(Skarrow_TabBar_t* self, const QorvMethod*)
{
    Skarrow_TabBar_Select(self, 3, nullptr);
}
