// Skarrow.TierEventItem and Skarrow.TierEventScreen (TierEventScreen.decl).
#include <cmath>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Clock.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/GameObjectExtensions.h"
#include "Skarrow/PreviewPlacementRoutine.h"
#include "Skarrow/RewardPrefabCatalogue.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TierEventPlacement.h"
#include "Skarrow/TierEventReward.h"
#include "Skarrow/UIManager.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TierEvent.h"
#include "Skarrow/TierEventItem.h"
#include "Skarrow/TierEventScreen.h"
#include "Skarrow/TierEventState.h"
#include "Skarrow/TierEventTier.h"
#include "Skarrow/UILabel.h"
#include "Skarrow/UIProgressBar.h"
#include "Skarrow/UIScreen.h"
#include "Skarrow/UIWidget.h"
#include "Runtime/Math/Quaternionf.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/WaitForEndOfFrame.h"
#include "VexelEngine/Quaternion.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Transform.h"
#include "mscorlib/DateTime.h"
#include "mscorlib/TimeSpan.h"
#include "Skarrow/TierEventScreen.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using TierItem = Skarrow_TierEventItem_t;
using TierScreen = Skarrow_TierEventScreen_t;

// Lays out a timed event of three or four tiers as a column of rows, with a countdown on the
// running row and 3D previews placed over the interface. Show refreshes the event data, resets the
// layout cursor, shows the backdrop and calls Populate, which makes the rows once and passes them
// to SetupRow from top to bottom. Update then keeps the running row's countdown going until Hide
// resets the rows. Models are positioned by a coroutine a frame step later, once the layout is
// final. The rows share the screen's layoutCursor and currentRow, so the order of these calls
// matters.
constexpr int64_t kTierTicksPerSecond = 10000000;
// A tick is 100 nanoseconds, as in .NET's TimeSpan, so a day is 864,000,000,000 ticks and needs
// 64-bit arithmetic.
constexpr int64_t kTierTicksPerDay = kTierTicksPerSecond * 86400;
// The running row's extra offsets of two of its elements.
constexpr float kTierTopY = 145.0f;
// Together with the spacing of 7, a compact row takes 80 units of the column and the running row
// 120. From the top at 145 with the second row running, the rows sit at 145, 65, -55 and -135.
constexpr float kTierRowHeight = 73.0f;
constexpr float kTierCurrentRowHeight = 113.0f;
constexpr float kTierRowSpacing = 7.0f;
// SetupRow moves the running row's elements down by these amounts and ResetRow moves them up
// again. Both use the same constants, so repeated showing and hiding does not make the elements
// drift.
constexpr float kMovedElementShift = 7.0f;
constexpr float kReachedMarkShift = 5.0f;
// Used by Populate when the event has three tiers. With four tiers it restores the heights that
// Awake measured and puts the row container back at the origin.
constexpr int32_t kThreeTierBodyHeightA = 373;
constexpr int32_t kThreeTierBodyHeightB = 360;
constexpr float kThreeTierContainerOffset = -0.065f;

// A null string gives an empty one, so callers can join the result with other text without a
// check.
std::string TierUtf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += c < 0x80 ? char(c) : '?';
    return out;
}

// The text of the id, "" when the language lacks it.
std::string TierText(int32_t id)
{
    return TierUtf8(Skarrow_Strings_Get(id, nullptr));
}

// The text with "{0}" replaced by the value.
std::string TierFill(std::string text, const std::string& value)
{
    // Only the first "{0}" is replaced: "{0} left" with 3 gives "3 left". A text without the mark
    // comes back unchanged.
    const size_t at = text.find("{0}");
    if (at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

// Pads to at least two digits: 5 gives "05", 12 stays "12" and 100 stays "100". It expects no
// negative value, which UpdateCountdown ensures by clamping first.
std::string TierTwoDigits(int64_t value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

void TierSetText(Skarrow_UILabel_t* label, const std::string& text)
{
    if (Alive(label))
        Skarrow_UILabel_set_text(label, qorv::codegen::NewString(text.c_str()), nullptr);
}

void TierSetActive(VexelEngine_GameObject_t* go, bool on)
{
    if (Alive(go))
        VexelEngine_GameObject_SetActive_Wrapper(go, on, nullptr);
}

// Accepts a null array as an empty one, and missing elements are passed over by TierSetActive.
void TierSetAll(QorvArray* objects, bool on)
{
    for (int32_t i = 0; objects != nullptr && i < ArrayLength(objects); ++i)
        TierSetActive(ArrayElement<VexelEngine_GameObject_t*>(objects, i), on);
}

// Moves relative to the current position, so every call adds up. A shift has to be undone by
// exactly one call with the opposite sign.
void TierShift(VexelEngine_Transform_t* transform, float dy)
{
    if (!Alive(transform))
        return;
    Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    p.y += dy;
    VexelEngine_Transform_set_localPosition(transform, p, nullptr);
}

VexelEngine_Transform_t* TierTransformOf(VexelEngine_GameObject_t* go)
{
    return Alive(go) ? VexelEngine_GameObject_get_transform_Wrapper(go, nullptr) : nullptr;
}

std::string TierProgressText(int32_t progress, int32_t goal)
{
    return std::to_string(progress) + "/" + std::to_string(goal);
}

// The screen controller's cameras that place the 3D previews, and the depth of the point before the
// 3D camera (PreviewPlacementRoutine's constants).
constexpr int32_t kModelCamera = 5;
// These are indices into the controller's camera array, which must hold at least 12 entries for a
// badge to be placed. TierCamera turns an index past the end into null.
constexpr int32_t kUICamera = 9;
constexpr int32_t kBadgeCamera = 11;
constexpr float kPreviewDepth = 3.0f;

// The palette colours: the header, the running row and the compact rows, each a widget colour and
// the top and bottom colours of the two gradient labels.
constexpr int32_t kHeaderColour = 18;
constexpr int32_t kSubheaderColour = 19;
constexpr int32_t kHeaderBarColour = 24;
constexpr int32_t kHeaderWidgetColour = 25;
constexpr int32_t kEndedColour = 18;
// The fields hold palette indices, not colours. The two constants below are filled by position, so
// reordering the fields would silently change which index goes where.
struct TierRowColours
{
    int32_t background;
    int32_t title;
    int32_t gradientATop;
    int32_t gradientABottom;
    int32_t gradientBTop;
    int32_t gradientBBottom;
};
constexpr TierRowColours kRunningRowColours = {34, 18, 1, 17, 43, 35};
constexpr TierRowColours kCompactRowColours = {26, 43, 31, 30, 25, 26};

// Converts the palette's 0 to 255 channels to the 0 to 1 range that widgets take, so 51 becomes
// 0.2.
ColorRGBAf TierColour(int32_t index)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(index, nullptr);
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// The cast goes unchecked by the compiler, so W must be a type that really is a widget, such as a
// label. A missing widget is skipped without an error.
template <class W> void TierPaint(W* widget, int32_t colour)
{
    if (Alive(widget))
        Skarrow_UIWidget_set_color(reinterpret_cast<Skarrow_UIWidget_t*>(widget), TierColour(colour), nullptr);
}

// The background and title get flat colours, while the two gradient objects go through
// SetGradient, which looks up the label on each and logs an error if an object has none.
void TierPaintRow(TierItem* row, const TierRowColours& colours)
{
    TierPaint(row->background, colours.background);
    TierPaint(row->titleLabel, colours.title);
    Skarrow_TierEventItem_SetGradient(row->gradientA, Skarrow_ColorPalette_Get(colours.gradientATop, nullptr),
                                      Skarrow_ColorPalette_Get(colours.gradientABottom, nullptr), nullptr);
    Skarrow_TierEventItem_SetGradient(row->gradientB, Skarrow_ColorPalette_Get(colours.gradientBTop, nullptr),
                                      Skarrow_ColorPalette_Get(colours.gradientBBottom, nullptr), nullptr);
}

// The model under the container, made from the prefab when it does not exist, given the
// container's layer; null without a prefab or a container.
VexelEngine_GameObject_t* TierShowModel(VexelEngine_GameObject_t* model, VexelEngine_GameObject_t* container,
                                        VexelEngine_GameObject_t* prefab)
{
    // A model that already exists is only switched on again, so neither container nor prefab is
    // needed then. ShowRowPreview relies on this when it passes null for both.
    if (Alive(model))
    {
        VexelEngine_GameObject_SetActive_Wrapper(model, true, nullptr);
        return model;
    }
    if (!Alive(container) || !Alive(prefab))
        return nullptr;
    model = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(container, prefab, nullptr);
    if (!Alive(model))
        return nullptr;
    VexelEngine_GameObject_SetActive_Wrapper(model, true, nullptr);
    // The container's layer is applied to the model and its children, since layers decide which
    // camera draws an object and a new instance carries those of its prefab.
    Skarrow_GameObjectExtensions_SetLayerRecursively_VexelEngine_GameObject_Int32(
        model, VexelEngine_GameObject_get_layer_Wrapper(container, nullptr), nullptr);
    return model;
}

// Logs the missing manager itself, so callers need only test for null and skip making the model.
Skarrow_UIManager_t* TierManager(TierScreen* self)
{
    Skarrow_UIManager_t* manager = Skarrow_UIManager_get_Instance(nullptr);
    if (manager == nullptr)
        GAME_LOG_ERROR(qorv::codegen::NewString("TierEventScreen: no UI manager holds the 3D previews"), self);
    return manager;
}

// Gives null for a missing array, an index past its end or a dead camera, so the caller has one
// case to handle. The index must not be negative.
VexelEngine_Camera_t* TierCamera(QorvArray* cameras, int32_t index)
{
    if (cameras == nullptr || index >= ArrayLength(cameras))
        return nullptr;
    VexelEngine_Camera_t* camera = ArrayElement<VexelEngine_Camera_t*>(cameras, index);
    return Alive(camera) ? camera : nullptr;
}
} // namespace

// --- PreviewPlacementRoutine ----------------------------------------------------------------------------

extern "C" void Skarrow_PreviewPlacementRoutine_ctor(Skarrow_PreviewPlacementRoutine_t* self,
                                                     VexelEngine_Transform_t* model, VexelEngine_Transform_t* anchor,
                                                     Skarrow_TierEventPlacement_t* placement, bool badge,
                                                     const QorvMethod*)
{
    // The routine keeps its own references, taken when it is made. A later change of the row's
    // placement or badge choice does not affect a routine that is already waiting.
    NullCheck(self)->model = model;
    self->anchor = anchor;
    self->placement = placement;
    self->badge = badge;
    self->step = 0;
}

extern "C" QorvObject* Skarrow_PreviewPlacementRoutine_get_Current(Skarrow_PreviewPlacementRoutine_t* self,
                                                                   const QorvMethod*)
{
    return NullCheck(self)->current;
}

extern "C" void Skarrow_PreviewPlacementRoutine_Reset(Skarrow_PreviewPlacementRoutine_t*, const QorvMethod*)
{
    // Raises instead of restarting: the routine runs forward once, and a new run needs a new
    // object.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Runs in two steps. The first call yields a wait for the end of the frame; the second places the
// model and ends the routine. For the placement, the anchor's position goes through the UI camera
// to a screen point and from there through the 3D camera to a world point, so the model appears
// over the anchor although different cameras draw them.
extern "C" bool Skarrow_PreviewPlacementRoutine_MoveNext(Skarrow_PreviewPlacementRoutine_t* self,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PreviewPlacementRoutine_MoveNext);
    NullCheck(self);
    if (self->step == 0)
    {
        // The wait is needed because Populate moves the row container after SetupRow has started
        // the rows' routines. An anchor read right away would still have the old position.
        self->step = 1;
        self->current = reinterpret_cast<QorvObject*>(
            qorv::codegen::New<VexelEngine_WaitForEndOfFrame_t>(QORV_CLASS("VexelEngine.WaitForEndOfFrame")));
        return true;
    }
    self->step = -1;
    self->current = nullptr;
    // The model or its anchor may have been destroyed during the wait, so both are checked only
    // now. The routine then ends quietly.
    if (!Alive(self->model) || !Alive(self->anchor))
        return false;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    QorvArray* cameras = Alive(controller) ? controller->cameras : nullptr;
    VexelEngine_Camera_t* uiCamera = TierCamera(cameras, kUICamera);
    // Badges and reward models are drawn by different cameras. The screen point has to be
    // converted back with the camera that draws the model, or it would appear in the wrong spot.
    VexelEngine_Camera_t* worldCamera = TierCamera(
        cameras, self->badge ? kBadgeCamera : kModelCamera);
    if (uiCamera == nullptr || worldCamera == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("PreviewPlacementRoutine: the screen controller lacks a camera to place a 3D "
                                   "preview"),
                       self->model);
        return false;
    }
    Vector3f screen =
        VexelEngine_Camera_WorldToScreenPoint(uiCamera, VexelEngine_Transform_get_position(self->anchor, nullptr), nullptr);
    // Replaces the depth measured from the UI camera with a fixed one, as ScreenToWorldPoint takes
    // z as the distance in front of its own camera.
    screen.z = kPreviewDepth;
    const Vector3f world = VexelEngine_Camera_ScreenToWorldPoint(worldCamera, screen, nullptr);
    Skarrow_TierEventPlacement_t* placement = self->placement;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // Without a placement the model sits exactly on the anchor with no offset, no rotation and a
    // scale of 1. A zero scale here would make it invisible.
    Skarrow_TierEventScreen_PlaceTransform(self->model, world, placement != nullptr ? placement->offset : zero,
                                           placement != nullptr ? placement->eulerAngles : zero,
                                           placement != nullptr ? placement->scale : Vector3f(1.0f, 1.0f, 1.0f),
                                           nullptr);
    return false;
}

// --- TierEventItem ------------------------------------------------------------------------------------

extern "C" void Skarrow_TierEventItem_ctor(TierItem* self, const QorvMethod*)
{
    // No clamped countdown can equal -1, so the first update writes the text even when 0 seconds
    // remain.
    NullCheck(self)->lastShownSeconds = -1;
}

// Writes the remaining time as hours, minutes and seconds, but only when the label is visible and
// the whole second has changed, so calling it every frame does not rebuild the text each time. For
// 3725 seconds the text is "01:02:05".
extern "C" void Skarrow_TierEventItem_UpdateCountdown(TierItem* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_UILabel_t* label = self->timeLabel;
    if (!Alive(label) ||
        !VexelEngine_GameObject_get_activeInHierarchy_Wrapper(SkarrowUI::GameObjectOf(label), nullptr) ||
        !VexelEngine_Behaviour_get_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(label), nullptr))
        return;
    // Time past the end is held at zero, so the row shows "00:00:00" instead of negative parts.
    if (self->remaining._ticks < 0)
        self->remaining._ticks = 0;
    const int64_t whole = self->remaining._ticks / kTierTicksPerSecond;
    if (whole == self->lastShownSeconds)
        return;
    TierSetText(label, TierTwoDigits(whole / 3600) + ":" + TierTwoDigits((whole / 60) % 60) + ":" +
                           TierTwoDigits(whole % 60));
    TierSetText(self->timeCaptionLabel, TierText(959));
    // Recorded only after the text is written. A hidden label returns earlier and leaves this
    // value alone, so the text is brought up to date once the label is visible again.
    self->lastShownSeconds = int32_t(whole);
}

// Shows whole days while at least one remains and a running clock below that. The division drops
// the rest: 60 hours show as 2 days and 36 hours as 1 day, while 23 hours go to UpdateCountdown. A
// negative time also counts as less than a day and is clamped there.
extern "C" void Skarrow_TierEventItem_SetRemaining(TierItem* self, System_TimeSpan_t remaining, const QorvMethod*)
{
    NullCheck(self)->countdownActive = true;
    self->remaining = remaining;
    const int64_t days = remaining._ticks / kTierTicksPerDay;
    if (days < 1)
    {
        Skarrow_TierEventItem_UpdateCountdown(self, nullptr);
        return;
    }
    // One day has a text of its own, without a number to fill in; from two days on, the number is
    // put into the text's "{0}".
    TierSetText(self->timeLabel, days == 1 ? TierText(960) : TierFill(TierText(961), std::to_string(days)));
    TierSetText(self->timeCaptionLabel, TierText(959));
}

extern "C" void Skarrow_TierEventItem_SetProgress(TierItem* self, int32_t progress, int32_t goal, const QorvMethod*)
{
    NullCheck(self);
    // A goal of 0 shows a full bar and avoids dividing by zero. Otherwise the bar takes the plain
    // ratio, so 3 of 12 gives 0.25.
    if (Alive(self->progressBar))
        Skarrow_UIProgressBar_set_value(self->progressBar, goal == 0 ? 1.0f : float(progress) / float(goal), nullptr);
    TierSetText(self->progressLabel, TierProgressText(progress, goal));
}

// The two sets of objects are switched in opposite directions, so a row shows either its running
// look or its compact look. The progress bar follows the running set.
extern "C" void Skarrow_TierEventItem_ShowRunning(TierItem* self, bool running, const QorvMethod*)
{
    NullCheck(self);
    TierSetAll(self->runningObjects, running);
    TierSetAll(self->compactObjects, !running);
    if (Alive(self->progressBar))
        TierSetActive(SkarrowUI::GameObjectOf(self->progressBar), running);
}

// Turns the gradient on and sets its two colours on the label found on the given object. A missing
// object is ignored, but an object without a label is logged, as it points to a wrongly built row.
extern "C" void Skarrow_TierEventItem_SetGradient(VexelEngine_GameObject_t* gameObject, ColorRGBA32 top,
                                                  ColorRGBA32 bottom, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventItem_SetGradient);
    if (!Alive(gameObject))
        return;
    auto* label = SkarrowUI::ComponentOf<Skarrow_UILabel_t>(VexelEngine_GameObject_get_transform_Wrapper(gameObject, nullptr),
                                                             QORV_CLASS("Skarrow.UILabel"));
    if (!Alive(label))
    {
        GAME_LOG_ERROR(QORV_STRING("TierEventItem.SetGradient: the object has no label to take the gradient"),
                       gameObject);
        return;
    }
    auto colour = [](ColorRGBA32 c) { return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
    Skarrow_UILabel_set_applyGradient(label, true, nullptr);
    Skarrow_UILabel_set_gradientTop(label, colour(top), nullptr);
    Skarrow_UILabel_set_gradientBottom(label, colour(bottom), nullptr);
}

// Started by name from ShowRowPreview, which must have set placeBadge, placement and the models
// first, because they are read here. Renaming the method means changing the string there too.
extern "C" QorvObject* Skarrow_TierEventItem_PreviewPlacementRoutine(TierItem* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventItem_PreviewPlacementRoutine);
    NullCheck(self);
    VexelEngine_GameObject_t* model = self->placeBadge ? self->badgeModel : self->rewardModel;
    // The row's background serves as the anchor when no separate preview anchor is set.
    Skarrow_UIWidget_t* anchor = Alive(self->previewAnchor) ? self->previewAnchor : self->background;
    auto* routine = qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(QORV_CLASS("Skarrow.PreviewPlacementRoutine"));
    Skarrow_PreviewPlacementRoutine_ctor(routine, TierTransformOf(model), Alive(anchor) ? SkarrowUI::TransformOf(anchor) : nullptr,
                                         self->placement, self->placeBadge, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// --- TierEventScreen ----------------------------------------------------------------------------------

extern "C" void Skarrow_TierEventScreen_ctor(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_ctor(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    self->layoutCursor = kTierTopY;
}

// Keeps the heights the two body labels start with. Populate overwrites them for three tiers and
// needs these values to restore the four-tier layout. A missing label records 0, which is not used
// because Populate checks the label again.
extern "C" void Skarrow_TierEventScreen_Awake(TierScreen* self, const QorvMethod*)
{
    NullCheck(self);
    self->bodyHeightA = Alive(self->bodyLabelA) ? Skarrow_UIWidget_get_height(self->bodyLabelA, nullptr) : 0;
    self->bodyHeightB = Alive(self->bodyLabelB) ? Skarrow_UIWidget_get_height(self->bodyLabelB, nullptr) : 0;
}

extern "C" void Skarrow_TierEventScreen_Show(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Show(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    // The refresh comes before Populate, which reads the tiers, the current tier and the tier
    // count from the event.
    Skarrow_TierEvent_Refresh(nullptr);
    // SetupRow moves the cursor down for every row, so it has to return to the top before each
    // Populate; otherwise the rows would be stacked below those of the last showing.
    self->layoutCursor = kTierTopY;
    Skarrow_TierEventScreen_ShowBackdrop(self, nullptr);
    Skarrow_TierEventScreen_Populate(self, nullptr);
}

extern "C" void Skarrow_TierEventScreen_Hide(TierScreen* self, const QorvMethod*)
{
    Skarrow_UIScreen_Hide(reinterpret_cast<Skarrow_UIScreen_t*>(NullCheck(self)), nullptr);
    TierSetActive(self->backdrop, false);
    TierItem* rows[4] = {self->row1, self->row2, self->row3, self->row4};
    for (TierItem* row : rows)
        if (Alive(row))
        {
            // Models hang under the manager's containers, not under the row, so hiding the screen
            // does not hide them and they must be switched off here. They are kept for the next
            // Show.
            TierSetActive(row->rewardModel, false);
            TierSetActive(row->badgeModel, false);
        }
    // The fourth row is null in a three-tier event. It is passed over here because ResetRow would
    // log it as missing.
    for (TierItem* row : rows)
        if (row != nullptr)
            Skarrow_TierEventScreen_ResetRow(self, row, nullptr);
    // Cleared last, since ResetRow compares each row with it to know whose height and shifts to
    // undo. With no current row, Update has nothing to count down.
    self->currentRow = nullptr;
}

// Only acts during the last day. Before that, the day text written by SetupRow stays as it is;
// once less than a day remains, the clock format takes over and is fed on each call.
extern "C" void Skarrow_TierEventScreen_Update(TierScreen* self, const QorvMethod*)
{
    NullCheck(self);
    System_TimeSpan_t remaining{};
    remaining._ticks = self->endTime.ticks - Skarrow_Clock_get_Now(nullptr).ticks;
    if (remaining._ticks >= kTierTicksPerDay)
        return;
    if (Alive(self->currentRow))
        Skarrow_TierEventItem_SetRemaining(self->currentRow, remaining, nullptr);
}

extern "C" void Skarrow_TierEventScreen_ShowBackdrop(TierScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_ShowBackdrop);
    NullCheck(self);
    // An existing backdrop is reused and only a missing one is made from the prefab. If the
    // manager is missing, TierManager logs it and the backdrop stays null.
    if (Alive(self->backdrop))
        VexelEngine_GameObject_SetActive_Wrapper(self->backdrop, true, nullptr);
    else if (Alive(self->backdropPrefab))
        if (Skarrow_UIManager_t* manager = TierManager(self))
            self->backdrop = TierShowModel(nullptr, manager->modelContainer, self->backdropPrefab);
    // Placed again on every Show, whether the backdrop is new or reused. The string must match the
    // name of BackdropPlacementRoutine.
    if (Alive(self->backdrop))
        VexelEngine_CilBehaviour_StartCoroutine_String(reinterpret_cast<VexelEngine_CilBehaviour_t*>(self),
                                                       QORV_STRING("BackdropPlacementRoutine"), nullptr);
}

extern "C" QorvObject* Skarrow_TierEventScreen_BackdropPlacementRoutine(TierScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_BackdropPlacementRoutine);
    NullCheck(self);
    auto* routine = qorv::codegen::New<Skarrow_PreviewPlacementRoutine_t>(QORV_CLASS("Skarrow.PreviewPlacementRoutine"));
    // The backdrop uses the same routine as the row previews. The false argument selects the model
    // camera, which fits the model container it was made in.
    Skarrow_PreviewPlacementRoutine_ctor(routine, TierTransformOf(self->backdrop),
                                         Alive(self->backdropAnchor) ? SkarrowUI::TransformOf(self->backdropAnchor) : nullptr,
                                         Skarrow_TierEvent_get_BackdropPlacement(nullptr), false, nullptr);
    return reinterpret_cast<QorvObject*>(routine);
}

// Tiers 3 and 4 share one prefab. A number outside 1 to 4 is logged and still gets a badge, so the
// caller has a prefab to work with.
extern "C" VexelEngine_GameObject_t* Skarrow_TierEventScreen_BadgePrefabFor(TierScreen* self, int32_t number,
                                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_BadgePrefabFor);
    NullCheck(self);
    switch (number)
    {
    case 1:
        return self->badgePrefab1;
    case 2:
        return self->badgePrefab2;
    case 3:
    case 4:
        return self->badgePrefab34;
    default:
        GAME_LOG_ERROR(QORV_STRING("TierEventScreen: no badge for the tier number; tier 2's is shown"), self);
        return self->badgePrefab2;
    }
}

// Makes or wakes both of the row's models, hides the one not wanted, and starts the routine that
// places the other. Keeping both means a later switch between badge and reward needs no new
// instance.
extern "C" void Skarrow_TierEventScreen_ShowRowPreview(TierScreen* self, TierItem* row, int32_t number, bool badge,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_ShowRowPreview);
    NullCheck(self);
    if (!Alive(row))
        return;
    // An existing badge needs no prefab, which also avoids the error BadgePrefabFor would log for
    // an unknown tier number.
    VexelEngine_GameObject_t* badgePrefab = Alive(row->badgeModel) ? nullptr
                                                                    : Skarrow_TierEventScreen_BadgePrefabFor(self, number, nullptr);
    // The manager is asked only for a model still to be made.
    Skarrow_UIManager_t* manager = nullptr;
    if ((!Alive(row->rewardModel) && Alive(row->rewardPrefab)) || (!Alive(row->badgeModel) && Alive(badgePrefab)))
        manager = TierManager(self);
    // A null manager gives a null container here: an existing model is still switched on, and a
    // missing one stays null.
    row->rewardModel = TierShowModel(row->rewardModel, manager != nullptr ? manager->modelContainer : nullptr,
                                     row->rewardPrefab);
    row->badgeModel = TierShowModel(row->badgeModel, manager != nullptr ? manager->badgeContainer : nullptr, badgePrefab);
    if (badge)
    {
        TierSetActive(row->rewardModel, false);
        // All badges share one placement, while each reward brings its own. If the tier or its
        // reward is missing, the placement is null and the routine falls back to its defaults.
        row->placement = Skarrow_TierEvent_get_BadgePlacement(nullptr);
    }
    else
    {
        TierSetActive(row->badgeModel, false);
        Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
        row->placement = tier != nullptr && tier->reward != nullptr ? tier->reward->placement : nullptr;
    }
    // Must be set before the coroutine starts, since PreviewPlacementRoutine reads it to choose
    // the model and the camera.
    row->placeBadge = badge;
    if (Alive(badge ? row->badgeModel : row->rewardModel))
        VexelEngine_CilBehaviour_StartCoroutine_String(reinterpret_cast<VexelEngine_CilBehaviour_t*>(row),
                                                       QORV_STRING("PreviewPlacementRoutine"), nullptr);
}

namespace
{
// Gives null when the instance could not be made. SetupRow later reports such a row, so no error
// is logged here.
TierItem* TierNewRow(TierScreen* self, QorvClass* itemClass)
{
    VexelEngine_GameObject_t* made = Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
        self->rowContainer, self->rowPrefab, nullptr);
    if (!Alive(made))
        return nullptr;
    VexelEngine_GameObject_SetActive_Wrapper(made, true, nullptr);
    return SkarrowUI::ComponentOf<TierItem>(VexelEngine_GameObject_get_transform_Wrapper(made, nullptr), itemClass);
}
} // namespace

// Fills the whole screen from the event's present state. The rows are made only on the first call
// and reused afterwards, while texts, colours, heights and positions are written anew each time.
extern "C" void Skarrow_TierEventScreen_Populate(TierScreen* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_Populate);
    NullCheck(self);
    TierSetText(self->headerLabel, TierText(721));
    TierSetText(self->subheaderLabel, TierText(722));
    TierPaint(self->headerLabel, kHeaderColour);
    TierPaint(self->subheaderLabel, kSubheaderColour);
    TierPaint(self->headerBar, kHeaderBarColour);
    if (Alive(self->headerWidget))
    {
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self->headerWidget), true,
                                                  nullptr);
        TierPaint(self->headerWidget, kHeaderWidgetColour);
    }
    const bool four = Skarrow_TierEvent_get_FourTiers(nullptr);
    if (!self->rowsCreated)
    {
        QorvClass* itemClass = QORV_CLASS("Skarrow.TierEventItem");
        self->row1 = TierNewRow(self, itemClass);
        self->row2 = TierNewRow(self, itemClass);
        self->row3 = TierNewRow(self, itemClass);
        // The fourth row is made only if the event has four tiers at this moment, because the
        // block runs just once for each screen.
        if (four)
            self->row4 = TierNewRow(self, itemClass);
        self->rowsCreated = true;
    }
    TierItem* rows[4] = {self->row1, self->row2, self->row3, self->row4};
    for (int32_t number = 1; number <= 4; ++number)
    {
        Skarrow_TierEventTier_t* tier = Skarrow_TierEvent_GetTier(number, nullptr);
        // Every prefab is set before the first SetupRow, which may build a preview from it
        // straight away.
        if (Alive(rows[number - 1]) && tier != nullptr && Alive(self->rewardCatalogue))
            rows[number - 1]->rewardPrefab =
                Skarrow_RewardPrefabCatalogue_GetPrefab(self->rewardCatalogue, tier->reward, nullptr);
    }
    const int32_t current = Skarrow_TierEvent_get_CurrentTier(nullptr);
    // Must be settled before the SetupRow calls: they compare each row with it to choose between
    // the tall running layout and the compact one. A current tier of 0 means no row is running.
    self->currentRow = current >= 1 && current <= 4 ? rows[current - 1] : nullptr;
    // The rows go from 1 upward because each takes its position from the cursor the previous one
    // left behind.
    for (int32_t number = 1; number <= 3; ++number)
        Skarrow_TierEventScreen_SetupRow(self, rows[number - 1], Skarrow_TierEvent_GetTier(number, nullptr), number,
                                         nullptr);
    VexelEngine_Transform_t* container = TierTransformOf(self->rowContainer);
    if (four)
    {
        Skarrow_TierEventScreen_SetupRow(self, rows[3], Skarrow_TierEvent_GetTier(4, nullptr), 4, nullptr);
        if (Alive(self->bodyLabelA))
            Skarrow_UIWidget_set_height(self->bodyLabelA, self->bodyHeightA, nullptr);
        if (Alive(self->bodyLabelB))
            Skarrow_UIWidget_set_height(self->bodyLabelB, self->bodyHeightB, nullptr);
        // The container is moved back explicitly, since an earlier showing with three tiers may
        // have left it offset.
        if (Alive(container))
            VexelEngine_Transform_set_localPosition(container, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    }
    else
    {
        if (Alive(self->bodyLabelA))
            Skarrow_UIWidget_set_height(self->bodyLabelA, kThreeTierBodyHeightA, nullptr);
        if (Alive(self->bodyLabelB))
            Skarrow_UIWidget_set_height(self->bodyLabelB, kThreeTierBodyHeightB, nullptr);
        if (Alive(container))
            VexelEngine_Transform_set_localPosition(container, Vector3f(0.0f, kThreeTierContainerOffset, 0.0f),
                                                    nullptr);
    }
    // The closing message needs both conditions: no tier is running and there is no progress left
    // to show. The labels are switched either way below, so a message from an earlier showing
    // disappears again.
    const bool ended = current == 0 && !Skarrow_TierEvent_get_HasProgressToShow(nullptr);
    if (ended)
    {
        TierSetText(self->endedLabelA, TierText(740));
        TierSetText(self->endedLabelB, TierText(741));
        TierPaint(self->endedLabelA, kEndedColour);
        TierPaint(self->endedLabelB, kEndedColour);
        if (Alive(self->endedMessage))
            VexelEngine_Transform_set_localPosition(self->endedMessage,
                                                    four ? Vector3f(0.0f, 0.0f, 0.0f) : Vector3f(0.0f, 87.0f, 0.0f),
                                                    nullptr);
    }
    if (Alive(self->endedLabelA))
        TierSetActive(SkarrowUI::GameObjectOf(self->endedLabelA), ended);
    if (Alive(self->endedLabelB))
        TierSetActive(SkarrowUI::GameObjectOf(self->endedLabelB), ended);
}

// Places one row at the cursor and fills it for its tier. The running row gets the tall layout,
// preview, countdown and progress; the others get the compact look and marks chosen by the tier's
// state. It sets marks but clears few of them, so ResetRow has to run between two showings.
extern "C" void Skarrow_TierEventScreen_SetupRow(TierScreen* self, TierItem* row, Skarrow_TierEventTier_t* tier, int32_t number,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_SetupRow);
    NullCheck(self);
    // Returns before the cursor moves, so a missing row leaves no gap and the next one takes its
    // place.
    if (!Alive(row) || tier == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("TierEventScreen: a tier row or its tier is missing"), self);
        return;
    }
    const bool isCurrent = row == self->currentRow;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(row);
    Vector3f p = VexelEngine_Transform_get_localPosition(transform, nullptr);
    p.y = self->layoutCursor;
    VexelEngine_Transform_set_localPosition(transform, p, nullptr);
    // The cursor goes down by the height of the row just placed, so a running row pushes those
    // below it 40 units further than a compact one would.
    self->layoutCursor -= kTierRowSpacing +
                          (isCurrent ? kTierCurrentRowHeight : kTierRowHeight);
    TierSetText(row->titleLabel, TierText(tier->titleTextId));
    const bool reached = tier->progress >= tier->goal;
    // A flagged tier shows the badge only until its goal is reached; from then on it shows the
    // reward itself. With 10 of 10 the badge is gone, with 9 of 10 it is still there.
    const bool badgeWanted = tier->flagged && !reached;
    if (isCurrent)
    {
        Skarrow_TierEventScreen_ShowRowPreview(self, row, number, badgeWanted, nullptr);
        if (Alive(row->background))
            Skarrow_UIWidget_set_height(row->background, int32_t(std::nearbyint(kTierCurrentRowHeight)),
                                        nullptr);
        // ResetRow undoes both shifts, but only while this row is still the current one.
        TierShift(row->movedElement, -kMovedElementShift);
        TierShift(TierTransformOf(row->reachedMark), -kReachedMarkShift);
        TierPaintRow(row, kRunningRowColours);
        Skarrow_TierEventItem_ShowRunning(row, true, nullptr);
        TierSetActive(row->reachedMark, reached);
        const std::string reward =
            badgeWanted ? TierText(966) : TierUtf8(tier->rewardText);
        // The text and the amount are joined by a space; while the badge is shown, a general text
        // replaces the reward's name.
        TierSetText(row->rewardLabel, reward + " " + std::to_string(tier->rewardAmount));
        // Kept on the screen because Update works out the remaining time from it, without looking
        // up the tier again.
        self->endTime = tier->end;
        System_TimeSpan_t remaining{};
        remaining._ticks = tier->end.ticks - Skarrow_Clock_get_Now(nullptr).ticks;
        // Comes after ShowRunning, because UpdateCountdown writes nothing while the time label is
        // inactive.
        Skarrow_TierEventItem_SetRemaining(row, remaining, nullptr);
        Skarrow_TierEventItem_SetProgress(row, tier->progress, tier->goal, nullptr);
        return;
    }
    TierPaintRow(row, kCompactRowColours);
    Skarrow_TierEventItem_ShowRunning(row, false, nullptr);
    switch (tier->state)
    {
    case Skarrow_TierEventState_Ended:
        // An ended tier gets exactly one of the two marks. Only a reached one also shows its
        // reward model; a missed one has no preview.
        TierSetActive(reached ? row->reachedMark : row->missedMark, true);
        if (reached)
            Skarrow_TierEventScreen_ShowRowPreview(self, row, number, false, nullptr);
        TierSetText(row->rewardLabel, TierUtf8(tier->rewardEndedText) + " " + std::to_string(tier->rewardAmount));
        TierSetText(row->progressLabel, TierProgressText(tier->progress, tier->goal));
        break;
    case Skarrow_TierEventState_Upcoming:
        // A flagged tier shows its badge in place of the lock, along with a different reward text.
        if (!tier->flagged)
            TierSetActive(row->lockMark, true);
        TierSetText(row->rewardLabel, TierText(tier->flagged ? 967 : 738));
        // Nothing has been earned in an upcoming tier, so the label names the goal alone instead
        // of progress against it.
        TierSetText(row->progressLabel, TierFill(TierText(739), std::to_string(tier->goal)));
        if (tier->flagged)
            Skarrow_TierEventScreen_ShowRowPreview(self, row, number, true, nullptr);
        break;
    default:
        break;
    }
}

// Returns a row to its compact state and clears the marks SetupRow may have set. Hide calls it
// while currentRow still points to the running row, since only that row had its height and
// elements changed.
extern "C" void Skarrow_TierEventScreen_ResetRow(TierScreen* self, TierItem* row, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_TierEventScreen_ResetRow);
    NullCheck(self);
    if (!Alive(row))
    {
        GAME_LOG_ERROR(QORV_STRING("TierEventScreen: a tier row is missing"), self);
        return;
    }
    Skarrow_TierEventItem_ShowRunning(row, false, nullptr);
    TierSetActive(row->reachedMark, false);
    TierSetActive(row->missedMark, false);
    TierSetActive(row->lockMark, false);
    if (row != self->currentRow)
        return;
    if (Alive(row->background))
        Skarrow_UIWidget_set_height(row->background, int32_t(std::nearbyint(kTierRowHeight)), nullptr);
    // These mirror SetupRow's shifts with the opposite sign. Running them for a row that was not
    // shifted would push its elements 7 and 5 units too high.
    TierShift(row->movedElement, kMovedElementShift);
    TierShift(TierTransformOf(row->reachedMark), kReachedMarkShift);
}

// Puts the transform at a world position, then adjusts it relative to its parent. Rotation and
// scale are replaced, not added to, so placing the same model again gives the same result.
extern "C" void Skarrow_TierEventScreen_PlaceTransform(VexelEngine_Transform_t* transform, Vector3f worldPosition,
                                                       Vector3f offset, Vector3f eulerAngles, Vector3f scale,
                                                       const QorvMethod*)
{
    NullCheck(transform);
    VexelEngine_Transform_set_position(transform, worldPosition, nullptr);
    // Read back after the world position is set, so the offset is added in the parent's units and
    // axes. Under an unrotated parent scaled by 0.5, an offset of 2 moves the model by 1 world
    // unit.
    Vector3f local = VexelEngine_Transform_get_localPosition(transform, nullptr);
    local.x += offset.x;
    local.y += offset.y;
    local.z += offset.z;
    VexelEngine_Transform_set_localPosition(transform, local, nullptr);
    VexelEngine_Transform_set_localRotation(transform, VexelEngine_Quaternion_Euler_VexelEngine_Vector3(eulerAngles, nullptr),
                                            nullptr);
    VexelEngine_Transform_set_localScale(transform, scale, nullptr);
}
