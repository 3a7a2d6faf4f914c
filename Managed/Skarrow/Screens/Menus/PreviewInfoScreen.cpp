// Skarrow.PreviewInfoScreen (PreviewInfoScreen.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"
#include "Skarrow/AnalyticsTracker.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/PopupLabels.h"
#include "Skarrow/PreviewInfoScreen.h"
#include "Skarrow/PreviewScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "mscorlib/String.h"
#include "Skarrow/PreviewInfoScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowPreviewInfoScreen
{
using Page = Skarrow_PreviewInfoScreen_t;
// Handed to the base class, which stores it as previewNumber in place of the -1 set at
// construction.
constexpr int32_t kPreviewNumber = 49;
constexpr float kPreviewOffsetX = 43.0f;
constexpr float kPreviewOffsetY = 5.0f;
constexpr int32_t kPreviewSize = 19;
constexpr int32_t kTitleText = 962;
constexpr int32_t kButtonText = 11;
// First of six consecutive text ids: line i takes 5 + i, so the lines use 5 to 10 and the button's
// 11 comes right after them.
constexpr int32_t kFirstLineText = 5;
// Sizes the label array and bounds the loop over it, so a new line needs both a label in the array
// and a text id in the run.
constexpr int32_t kLineCount = 6;
constexpr int32_t kAccentColour = 70;
constexpr int32_t kTitleColour = 9;

// Scales each byte channel from 0..255 to 0..1; a channel of 51 becomes 0.2. The float divisor
// matters, since an integer division would turn every value below 255 into 0.
ColorRGBAf PaletteColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// The string is looked up only for a live label; a missing one is skipped, so the other labels
// still get their text.
void SetText(Skarrow_UILabel_t* label, int32_t id)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, Skarrow_Strings_Get(id, nullptr), nullptr);
}

void Paint(Skarrow_UIWidget_t* widget, const ColorRGBAf& colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(widget, colour, nullptr);
}
} // namespace SkarrowPreviewInfoScreen

namespace PreviewInfoSteps = SkarrowPreviewInfoScreen;

extern "C" void Skarrow_PreviewInfoScreen_ctor(PreviewInfoSteps::Page* self, const QorvMethod*)
{
    Skarrow_PreviewScreen_ctor(reinterpret_cast<Skarrow_PreviewScreen_t*>(NullCheck(self)), nullptr);
}

// Runs the base show first, then sets preview, texts and colours. Each stage can run code that
// destroys the screen, so self is tested again before its fields are read for the next one.
extern "C" void Skarrow_PreviewInfoScreen_Show(PreviewInfoSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewInfoScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    if (!Alive(self))
        return;
    // Records number 49, size 19 and the offset (43, 5) in the base part of this object.
    Skarrow_PreviewScreen_ShowPreviewAt(
        reinterpret_cast<Skarrow_PreviewScreen_t*>(self), PreviewInfoSteps::kPreviewNumber,
        Vector2f(PreviewInfoSteps::kPreviewOffsetX, PreviewInfoSteps::kPreviewOffsetY),
        PreviewInfoSteps::kPreviewSize, nullptr);
    if (!Alive(self))
        return;
    PreviewInfoSteps::SetText(self->titleLabel, PreviewInfoSteps::kTitleText);
    PreviewInfoSteps::SetText(self->buttonLabel, PreviewInfoSteps::kButtonText);
    // The position in this array decides the text: line1Label gets id 5 and line6Label gets id 10.
    Skarrow_UILabel_t* lines[PreviewInfoSteps::kLineCount] = {self->line1Label, self->line2Label,
                                                              self->line3Label, self->line4Label,
                                                              self->line5Label, self->line6Label};
    // Testing self before each label stops the loop as soon as the screen is gone. At i = 3,
    // line4Label gets text 8.
    for (int32_t i = 0; i < PreviewInfoSteps::kLineCount && Alive(self); ++i)
        PreviewInfoSteps::SetText(lines[i], PreviewInfoSteps::kFirstLineText + i);
    // The loop may have ended early because the screen died, so this is asked once more before the
    // widgets are read.
    if (!Alive(self))
        return;
    // Looked up once, so both accent widgets get the same colour.
    const ColorRGBAf accent = PreviewInfoSteps::PaletteColour(PreviewInfoSteps::kAccentColour);
    PreviewInfoSteps::Paint(self->accentWidgetA, accent);
    PreviewInfoSteps::Paint(self->accentWidgetB, accent);
    PreviewInfoSteps::Paint(reinterpret_cast<Skarrow_UIWidget_t*>(self->titleLabel),
                            PreviewInfoSteps::PaletteColour(PreviewInfoSteps::kTitleColour));
}

extern "C" void Skarrow_PreviewInfoScreen_Close(PreviewInfoSteps::Page* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewInfoScreen_Close);
    // The analytics label is looked up by the game object's name, whereas the closing below goes
    // by ScreenName; renaming the object affects only the logging.
    QorvString* objectName = VexelEngine_Object_get_name_Wrapper(
        reinterpret_cast<VexelEngine_Object_t*>(SkarrowUI::GameObjectOf(NullCheck(self))), nullptr);
    QorvString* label = Skarrow_PopupLabels_GetPopupLabel(objectName, nullptr);
    // Without a label, or with an empty one, nothing is logged, but the popup still closes.
    if (label != nullptr && !qorv::codegen::StringView(label).empty())
        Skarrow_AnalyticsTracker_LogPopupAccepted(label, nullptr);
    if (!Alive(self))
        return;
    // Closing needs both a live controller and a name; if either is missing, the popup stack is
    // left as it is.
    QorvString* name = self->ScreenName;
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController();
        controller != nullptr && name != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}
