// The widget property drivers (Managed/Skarrow/Presentation/WidgetPropertyDrivers.decl) in the
// running engine: each copies its animated field to the widget or panel of its own object.
#include <gtest/gtest.h>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/UIPanel.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UITexture.h"
#include "Skarrow/UIWidget.h"
#include "Skarrow/WidgetAlphaDriver.h"
#include "Skarrow/WidgetColorDriver.h"
#include "Skarrow/WidgetSizeDriver.h"

namespace WidgetPropertyDriversTesting
{
// Each test calls NewWidget first and then puts its drivers on m_WidgetObject, so widget and
// driver share one object, which is where a driver looks for its target.
class WidgetPropertyDrivers : public SkarrowUIScreenTest
{
protected:
    // A texture widget under a panel root.
    Skarrow_UIWidget_t* NewWidget(const char* name)
    {
        GameObject* root = MakeWithPanel("DriverRoot");
        m_WidgetObject = Make(name, root);
        return reinterpret_cast<Skarrow_UIWidget_t*>(
            AddScript<Skarrow_UITexture_t>(m_WidgetObject, GameClass("UITexture")));
    }
    // Null until NewWidget has run; a further call would point it at the newer object.
    GameObject* m_WidgetObject = nullptr;
};

// Exact halves go to the even integer: 10.5 gives 10 and 11.5 gives 12, while 33.5 and 34.5 both
// give 34. Rounding halves up would give 11 and 35 instead, and truncation would fail on 20.6,
// which must become 21.
TEST_F(WidgetPropertyDrivers, TheSizeDriverRoundsHalvesToTheEvenNeighbour)
{
    Skarrow_UIWidget_t* widget = NewWidget("Sized");
    auto* driver = AddScript<Skarrow_WidgetSizeDriver_t>(m_WidgetObject, GameClass("WidgetSizeDriver"));
    struct Case
    {
        float width, height;
        int32_t expectedWidth, expectedHeight;
    };
    for (const Case& c : {Case{10.5f, 11.5f, 10, 12}, Case{20.4f, 20.6f, 20, 21}, Case{33.5f, 34.5f, 34, 34}})
    {
        driver->width = c.width;
        driver->height = c.height;
        // The driver copies in its LateUpdate, so without a frame the getters would still return
        // the previous size.
        RunFrames(1);
        EXPECT_EQ(Skarrow_UIWidget_get_width(widget, nullptr), c.expectedWidth) << c.width;
        EXPECT_EQ(Skarrow_UIWidget_get_height(widget, nullptr), c.expectedHeight) << c.height;
    }
}

TEST_F(WidgetPropertyDrivers, TheAlphaDriverReachesWidgetAndPanelAndAPanelAlone)
{
    Skarrow_UIWidget_t* widget = NewWidget("Faded");
    auto* driver = AddScript<Skarrow_WidgetAlphaDriver_t>(m_WidgetObject, GameClass("WidgetAlphaDriver"));
    // A new driver starts at full alpha, so adding one does not fade its object before a value is
    // set.
    EXPECT_FLOAT_EQ(driver->alpha, 1.0f);
    driver->alpha = 0.25f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(Skarrow_UIWidget_get_alpha(widget, nullptr), 0.25f);

    // An object with only a panel: its panel takes the alpha, from the enable on.
    GameObject* panelOnly = MakeWithPanel("PanelOnly");
    auto* panel = SkarrowUI::ComponentOf<Skarrow_UIPanel_t>(Managed<VexelEngine_Transform_t>(panelOnly->GetTransform()),
                                                            GameClass("UIPanel"));
    // Stops the test here, since the virtual calls below need a real panel.
    ASSERT_NE(panel, nullptr);
    auto* panelDriver = AddScript<Skarrow_WidgetAlphaDriver_t>(panelOnly, GameClass("WidgetAlphaDriver"));
    // Read before a frame has run, as the baseline for the 0.5 below. The call goes through the
    // slot that UIRect declares, so the panel's own getter answers.
    EXPECT_FLOAT_EQ(qorv::codegen::CallVirtual<float>(panel, Skarrow_UIRect_get_alpha_Slot), 1.0f);
    panelDriver->alpha = 0.5f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(qorv::codegen::CallVirtual<float>(panel, Skarrow_UIRect_get_alpha_Slot), 0.5f);
}

TEST_F(WidgetPropertyDrivers, TheColorDriverCopiesItsColourAndStaticDriversRebuildNothing)
{
    Skarrow_UIWidget_t* widget = NewWidget("Tinted");
    auto* color = AddScript<Skarrow_WidgetColorDriver_t>(m_WidgetObject, GameClass("WidgetColorDriver"));
    auto* alpha = AddScript<Skarrow_WidgetAlphaDriver_t>(m_WidgetObject, GameClass("WidgetAlphaDriver"));
    auto* size = AddScript<Skarrow_WidgetSizeDriver_t>(m_WidgetObject, GameClass("WidgetSizeDriver"));
    color->color = ColorRGBAf(0.5f, 0.25f, 1.0f, 0.75f);
    // Equal to the colour's alpha on purpose: both drivers write the widget's alpha, and two
    // different values would keep overwriting each other and mark the widget at every update.
    alpha->alpha = 0.75f;
    size->width = 40.0f;
    size->height = 30.0f;
    // The values must have arrived before the flag is cleared below, or the first copy would
    // itself set it.
    RunFrames(2);
    const ColorRGBAf shown = Skarrow_UIWidget_get_color(widget, nullptr);
    EXPECT_FLOAT_EQ(shown.r, 0.5f);
    EXPECT_FLOAT_EQ(shown.g, 0.25f);
    EXPECT_FLOAT_EQ(shown.a, 0.75f);

    // Nothing moves: the drivers' copies change nothing and mark nothing for a rebuild.
    widget->mChanged = false;
    // Called directly instead of running a frame, so that only the three drivers act between
    // clearing the flag and checking it.
    Skarrow_WidgetColorDriver_LateUpdate(color, nullptr);
    Skarrow_WidgetAlphaDriver_LateUpdate(alpha, nullptr);
    Skarrow_WidgetSizeDriver_LateUpdate(size, nullptr);
    EXPECT_FALSE(widget->mChanged);
    // A whole unit more, so the rounded width really changes from 40 to 41; 40.4 would still round
    // to 40. This shows that the flag does react to a driver, which gives the check for false its
    // meaning.
    size->width = 41.0f;
    Skarrow_WidgetSizeDriver_LateUpdate(size, nullptr);
    EXPECT_TRUE(widget->mChanged);
}
} // namespace WidgetPropertyDriversTesting
