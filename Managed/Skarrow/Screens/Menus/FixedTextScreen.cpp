// Skarrow.FixedTextScreen (FixedTextScreen.decl).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/Skarrow/Screens/Common/LiveScreenController.h"
#include "Managed/Skarrow/Screens/Common/ScreenHandlers.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/FixedTextScreen.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/PreviewScreen.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIRoot.h"
#include "Skarrow/UIScreen.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/Action.h"
#include "Skarrow/FixedTextScreen.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowFixedTextScreen
{
using Screen = Skarrow_FixedTextScreen_t;
// Sizes the text table, the label array in Show and the range check in LineText together. A tenth
// line needs a new string here and a tenth label field in Show; a count raised without its string
// still compiles and leaves a null pointer in the table.
constexpr int32_t kLineCount = 9;
constexpr const char* kLines[kLineCount] = {"SKARROW",   "Run, jump and slide", "Design", "Programming", "Art",
                                            "Sound",     "Music",                "Thanks for playing!",
                                            "Skarrow team"};
constexpr int32_t kPreviewNumber = 6;
constexpr int32_t kPreviewSize = 19;
constexpr char kExemptPopup[] = "FixedTextInfoPopup";
constexpr float kHeaderX = 2.0f;
// Subtracted from half the root height to place the header: a height of 1280 gives y = 640 - 180 =
// 460.
constexpr int32_t kHeaderDrop = 180;

// The height of the UI root above the screen controller; 0 without one.
int32_t RootHeight(QorvClass* rootClass)
{
    // The search for the root starts at the live controller's transform, not at this screen's.
    // With no controller or no live root the result is 0, and Show then puts the header at y =
    // -180.
    Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController();
    if (controller == nullptr)
        return 0;
    auto* root = SkarrowUI::InParents<Skarrow_UIRoot_t>(SkarrowUI::TransformOf(controller), rootClass);
    return Alive(root) ? Skarrow_UIRoot_get_activeHeight(root, nullptr) : 0;
}
// Whether the popup's name is the exempted one (ordinal).
bool IsExempt(QorvString* name)
{
    if (name == nullptr)
        return false;
    // The managed name is UTF-16 and the constant is narrow, so they are compared unit by unit.
    // Widening a char this way suits ASCII text only. Equal sizes are required first, which keeps
    // fixed[i] in range.
    const std::u16string_view text = qorv::codegen::StringView(name);
    const std::string_view fixed(kExemptPopup);
    if (text.size() != fixed.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != char16_t(fixed[i]))
            return false;
    return true;
}
} // namespace SkarrowFixedTextScreen

using namespace SkarrowFixedTextScreen;

// Sets none of this class's own fields. Show takes a null header and a null shownHandler to mean
// "not made yet".
extern "C" void Skarrow_FixedTextScreen_ctor(Screen* self, const QorvMethod*)
{
    Skarrow_PreviewScreen_ctor(reinterpret_cast<Skarrow_PreviewScreen_t*>(NullCheck(self)), nullptr);
}

// Line numbers start at 1: 1 gives "SKARROW", 9 gives "Skarrow team", while 0 and 10 give null
// instead of reading outside the table.
extern "C" QorvString* Skarrow_FixedTextScreen_LineText(int32_t line, const QorvMethod*)
{
    return line >= 1 && line <= kLineCount ? qorv::codegen::NewString(kLines[line - 1]) : nullptr;
}

extern "C" void Skarrow_FixedTextScreen_Show(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FixedTextScreen_Show);
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The base call can run code that ends this screen, so Alive is asked again here and after the
    // later steps, before more fields are read or handlers subscribed.
    if (!Alive(self))
        return;
    auto* preview = reinterpret_cast<Skarrow_PreviewScreen_t*>(self);
    Skarrow_PreviewScreen_ShowPreview(preview, kPreviewNumber, kPreviewSize, nullptr);
    // The order of the fields ties each label to its text. A missing label is skipped without
    // moving the others: with line4 gone, line5 still gets "Art".
    Skarrow_UILabel_t* lines[kLineCount] = {self->line1, self->line2, self->line3, self->line4, self->line5,
                                            self->line6, self->line7, self->line8, self->line9};
    for (int32_t i = 0; i < kLineCount && Alive(self); ++i)
        if (Alive(lines[i]))
            Skarrow_UILabel_set_text(lines[i], Skarrow_FixedTextScreen_LineText(i + 1, nullptr), nullptr);
    if (!Alive(self))
        return;
    // The header is made by the first show that finds a live prefab. Later shows find the field
    // set and skip both creation and placement.
    if (self->header == nullptr && Alive(self->headerPrefab))
    {
        VexelEngine_GameObject_t* header = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
            SkarrowUI::GameObjectOf(self), self->headerPrefab, nullptr);
        if (!Alive(self))
            return;
        self->header = header;
        if (Alive(header))
        {
            // The halving is done in integers before the conversion to float, so heights 1280 and
            // 1281 both give 460.
            const int32_t height = RootHeight(QORV_CLASS("Skarrow.UIRoot"));
            VexelEngine_Transform_set_localPosition(VexelEngine_GameObject_get_transform_Wrapper(header, nullptr),
                                                    Vector3f(kHeaderX, float(height / 2 - kHeaderDrop), 0.0f),
                                                    nullptr);
            Skarrow_PLIXTools_AddWidgetCollider_VexelEngine_GameObject(header, nullptr);
        }
    }
    if (!Alive(self))
        return;
    // Both handlers are made together, so shownHandler alone tells whether the pair exists; Hide
    // relies on the same test. They are kept in fields so that the handler removed is the one that
    // was added.
    if (self->shownHandler == nullptr)
    {
        self->shownHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
            QORV_METHOD("Skarrow.FixedTextScreen::OnPopupShown"));
        self->closedHandler = SkarrowScreenHandlers::NewTextAction(
            QORV_CLASS("System.Action<System.String>"), QORV_METHOD("System.Action<System.String>::.ctor"), self,
            QORV_METHOD("Skarrow.FixedTextScreen::OnPopupClosed"));
    }
    // Taken off first, so that shows without a hide between them subscribe once.
    auto* statics = Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"));
    SkarrowEvents::Remove(statics->PopupShown, self->shownHandler);
    SkarrowEvents::Add(statics->PopupShown, self->shownHandler);
    // PopupShown is static and needs no controller, but PopupClosed belongs to an instance.
    // Without a live controller only the first subscription is made.
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
    {
        Skarrow_ScreenController_remove_PopupClosed(controller, self->closedHandler, nullptr);
        Skarrow_ScreenController_add_PopupClosed(controller, self->closedHandler, nullptr);
    }
}

extern "C" void Skarrow_FixedTextScreen_Hide(Screen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FixedTextScreen_Hide);
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // A null shownHandler means that no Show got as far as subscribing, so there is nothing to
    // take off. The handlers themselves stay in their fields for the next Show.
    if (!Alive(self) || self->shownHandler == nullptr)
        return;
    SkarrowEvents::Remove(Skarrow_ScreenController_Statics(QORV_CLASS("Skarrow.ScreenController"))->PopupShown,
                          self->shownHandler);
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController())
        Skarrow_ScreenController_remove_PopupClosed(controller, self->closedHandler, nullptr);
}

// Hides the backdrop for a named popup unless it is the exempted one, which leaves the backdrop as
// it is.
extern "C" void Skarrow_FixedTextScreen_OnPopupShown(Screen* self, QorvString* name, const QorvMethod*)
{
    // The controller reports "" when the last popup went: no popup covers the screen then.
    if (name == nullptr || qorv::codegen::StringView(name).empty() || IsExempt(name))
        return;
    Skarrow_PreviewScreen_HideBackdrop(reinterpret_cast<Skarrow_PreviewScreen_t*>(NullCheck(self)), nullptr);
}

// The popup's name is not looked at: a close restores the backdrop even after the exempted popup,
// whose showing hid nothing.
extern "C" void Skarrow_FixedTextScreen_OnPopupClosed(Screen* self, QorvString*, const QorvMethod*)
{
    Skarrow_PreviewScreen_RestoreBackdrop(reinterpret_cast<Skarrow_PreviewScreen_t*>(NullCheck(self)), nullptr);
}

// Hands the closing to the controller under this screen's own name and does not call Hide itself.
// With no live controller or no name, nothing happens.
extern "C" void Skarrow_FixedTextScreen_Close(Screen* self, const QorvMethod*)
{
    QorvString* name = NullCheck(self)->ScreenName;
    if (Skarrow_ScreenController_t* controller = SkarrowScreens::LiveScreenController(); controller != nullptr && name != nullptr)
        Skarrow_ScreenController_ClosePopupsUntil(controller, name, nullptr);
}
