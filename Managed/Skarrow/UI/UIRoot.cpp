// Skarrow.UIRoot and Skarrow.UIOrthoCamera (UIRoot.decl): the UI hierarchy's scale to virtual
// pixels and the camera of one world unit per screen pixel.
#include <cmath>
#include <limits>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Managed/Skarrow/UI/UIRootRules.h"
#include "Managed/Skarrow/UI/UIRounding.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/UIOrthoCamera.h"
#include "Skarrow/UIRoot.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Mathf.h"
#include "VexelEngine/Screen.h"
#include "VexelEngine/SendMessageOptions.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/UIRoot.usages.h"

namespace
{
using RootList = qorv::corlib::ListOps<System_Collections_Generic_List_1_Skarrow_UIRoot_t, Skarrow_UIRoot_t*>;

// Takes the entry out of the list, the later ones moving down one place.
void RemoveRootAt(System_Collections_Generic_List_1_Skarrow_UIRoot_t* list, int32_t index)
{
    // Each pass reads slot i + 1, so the loop ends one short of the size. With three entries and
    // index 0, slot 1 moves to 0 and 2 to 1; for the last index nothing moves.
    for (int32_t i = index; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Skarrow_UIRoot_t*>(list->_items, i) =
            qorv::codegen::ArrayElement<Skarrow_UIRoot_t*>(list->_items, i + 1);
    // The size drops first, so the index is the old last slot. Clearing it keeps the array from
    // holding on to a root the list no longer counts. The list must not be empty here.
    qorv::codegen::ArrayElement<Skarrow_UIRoot_t*>(list->_items, --list->_size) = nullptr;
    // An enumerator already running over the list sees the new version and reports the change
    // instead of reading shifted entries.
    ++list->_version;
}

// Takes a snapshot of the fields, so the rules work on plain values and a changed field counts
// from the next call on. The root must not be null; the callers check it first.
SkarrowUIRoot::Settings SettingsOf(const Skarrow_UIRoot_t* root)
{
    SkarrowUIRoot::Settings s;
    s.scalingStyle = root->scalingStyle;
    s.contentWidth = root->contentWidth;
    s.contentHeight = root->contentHeight;
    s.minimumHeight = root->minimumHeight;
    s.maximumHeight = root->maximumHeight;
    s.fitWidth = root->fitWidth;
    s.fitHeight = root->fitHeight;
    s.adjustByDpi = root->adjustByDpi;
    s.shrinkPortraitUI = root->shrinkPortraitUI;
    return s;
}

// Read afresh on each call, so a resized or rotated screen shows in the next result. Width and
// height become floats here because the rules divide one by the other.
SkarrowUIRoot::Screen CurrentScreen()
{
    SkarrowUIRoot::Screen screen;
    screen.width = float(VexelEngine_Screen_get_width_Wrapper(nullptr));
    screen.height = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    screen.dpi = VexelEngine_Screen_get_dpi_Wrapper(nullptr);
    screen.platform = int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr));
    return screen;
}

System_Collections_Generic_List_1_Skarrow_UIRoot_t* Roots(QorvClass* rootClass)
{
    return Skarrow_UIRoot_Statics(rootClass)->list;
}

// Sends the message (with its argument, or none) to every listed root's hierarchy. The receivers
// are script code that may enable, disable or destroy roots: the list is walked over a copy and
// each root is checked before its turn.
void BroadcastToRoots(QorvClass* rootClass, QorvString* funcName, QorvObject* param)
{
    auto* list = Roots(rootClass);
    if (list == nullptr)
        return;
    // A root enabled by a receiver during the walk is not in this copy and does not get the
    // current message.
    std::vector<Skarrow_UIRoot_t*> roots;
    for (int32_t i = 0; i < RootList::Count(list); ++i)
        roots.push_back(RootList::Get(list, i));
    for (Skarrow_UIRoot_t* root : roots)
    {
        // Only being alive counts here: a root that an earlier receiver disabled has left the list
        // but still gets its turn from the copy.
        if (!SkarrowUI::Alive(root))
            continue;
        // Without this option, a hierarchy that has no method of the given name would be reported
        // as an error.
        VexelEngine_Component_BroadcastMessage_String_Object_VexelEngine_SendMessageOptions_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(root), funcName, param,
            VexelEngine_SendMessageOptions_DontRequireReceiver, nullptr);
    }
}
} // namespace

// --- UIRoot ------------------------------------------------------------------------------------------

extern "C" void Skarrow_UIRoot_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_cctor);
    // OnEnable and OnDisable use the list without a null test, so it has to exist before the first
    // root is enabled.
    Skarrow_UIRoot_Statics(QORV_CLASS("Skarrow.UIRoot"))->list =
        RootList::New(QORV_CLASS("System.Collections.Generic.List<Skarrow.UIRoot>"));
}

// The values come from a default-built Settings, so a new root and the rules start from one set of
// defaults. mTrans is not set here; it waits for Awake.
extern "C" void Skarrow_UIRoot_ctor(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    const SkarrowUIRoot::Settings defaults;
    self->scalingStyle = defaults.scalingStyle;
    self->contentWidth = defaults.contentWidth;
    self->contentHeight = defaults.contentHeight;
    self->minimumHeight = defaults.minimumHeight;
    self->maximumHeight = defaults.maximumHeight;
    self->fitWidth = defaults.fitWidth;
    self->fitHeight = defaults.fitHeight;
    self->adjustByDpi = defaults.adjustByDpi;
    self->shrinkPortraitUI = defaults.shrinkPortraitUI;
}

extern "C" int32_t Skarrow_UIRoot_get_constraint(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    return SkarrowUIRoot::ConstraintOf(SettingsOf(qorv::codegen::NullCheck(self)));
}

// Folds kConstrainedOnMobiles into kConstrained without asking for the platform. This agrees with
// ActiveHeight, where every style but kFlexible takes the constrained branch.
extern "C" int32_t Skarrow_UIRoot_get_activeScaling(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    const int32_t style = qorv::codegen::NullCheck(self)->scalingStyle;
    return style == SkarrowUIRoot::kConstrainedOnMobiles ? SkarrowUIRoot::kConstrained : style;
}

// The result can be zero, for example with a constrained style and a content height of 0, so a
// caller that divides by it has to test it first, as UpdateScale does.
extern "C" int32_t Skarrow_UIRoot_get_activeHeight(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    return SkarrowUIRoot::ActiveHeight(SettingsOf(qorv::codegen::NullCheck(self)), CurrentScreen());
}

// The height given is only what the result is measured against; for the constrained styles the
// active height still comes from the current screen.
extern "C" float Skarrow_UIRoot_GetPixelSizeAdjustment_Int32(Skarrow_UIRoot_t* self, int32_t height,
                                                             const QorvMethod*)
{
    return SkarrowUIRoot::PixelSizeAdjustment(SettingsOf(qorv::codegen::NullCheck(self)), CurrentScreen(), height);
}

extern "C" float Skarrow_UIRoot_get_pixelSizeAdjustment(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    const int32_t h = SkarrowUIRound::HalfEven(float(VexelEngine_Screen_get_height_Wrapper(nullptr)));
    if (h == -1)
        return 1.0f;
    return Skarrow_UIRoot_GetPixelSizeAdjustment_Int32(self, h, nullptr);
}

// Looks for the root among the object's parents. A dead object or a hierarchy without a root gives
// 1, so callers can multiply by the result without a test of their own.
extern "C" float Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject(VexelEngine_GameObject_t* go,
                                                                              const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_GetPixelSizeAdjustment_VexelEngine_GameObject);
    if (!SkarrowUI::Alive(go))
        return 1.0f;
    auto* root = SkarrowUI::InParents<Skarrow_UIRoot_t>(VexelEngine_GameObject_get_transform_Wrapper(go, nullptr),
                                                        QORV_CLASS("Skarrow.UIRoot"));
    return root != nullptr ? Skarrow_UIRoot_get_pixelSizeAdjustment(root, nullptr) : 1.0f;
}

extern "C" void Skarrow_UIRoot_Broadcast_String(QorvString* funcName, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_Broadcast_String);
    if (funcName == nullptr || qorv::codegen::StringView(funcName).empty())
    {
        GAME_LOG_ERROR(QORV_STRING("UIRoot.Broadcast: a message needs a name; nothing was sent."), nullptr);
        return;
    }
    BroadcastToRoots(QORV_CLASS("Skarrow.UIRoot"), funcName, nullptr);
}

extern "C" void Skarrow_UIRoot_Broadcast_String_Object(QorvString* funcName, QorvObject* param, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_Broadcast_String_Object);
    if (funcName == nullptr || qorv::codegen::StringView(funcName).empty())
    {
        GAME_LOG_ERROR(QORV_STRING("UIRoot.Broadcast: a message needs a name; nothing was sent."), nullptr);
        return;
    }
    // BroadcastToRoots takes null to mean a message without an argument, so a null passed on from
    // here could not be told apart from the other overload's call.
    if (param == nullptr)
    {
        GAME_LOG_ERROR(QORV_STRING("UIRoot.Broadcast: a null argument cannot be passed; nothing was sent."),
                       nullptr);
        return;
    }
    BroadcastToRoots(QORV_CLASS("Skarrow.UIRoot"), funcName, param);
}

// Scales the root so that the active height in UI units spans two world units: an active height of
// 720 gives 2 / 720, about 0.00278. When the scale already fits, it returns before touching
// cameras or anchors, which keeps the call from Update cheap.
extern "C" void Skarrow_UIRoot_UpdateScale(Skarrow_UIRoot_t* self, bool updateAnchors, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_UpdateScale);
    qorv::codegen::NullCheck(self);
    // Awake fills mTrans; before that, or once the transform is destroyed, there is nothing to
    // scale.
    if (!SkarrowUI::Alive(self->mTrans))
        return;
    const int32_t active = Skarrow_UIRoot_get_activeHeight(self, nullptr);
    // Zero would make the division below infinite, and a negative height would mirror the UI.
    if (active <= 0)
        return;
    const float f = 2.0f / float(active);
    const Vector3f scale = VexelEngine_Transform_get_localScale(self->mTrans, nullptr);
    // The smallest positive float as tolerance makes this practically an exact comparison, so even
    // a change of one unit in a large active height is applied.
    constexpr float kSmallest = std::numeric_limits<float>::denorm_min();
    if (std::fabs(scale.x - f) <= kSmallest && std::fabs(scale.y - f) <= kSmallest &&
        std::fabs(scale.z - f) <= kSmallest)
        return;
    VexelEngine_Transform_set_localScale(self->mTrans, Vector3f(f, f, f), nullptr);
    // A camera's view follows its transform's scale: the cameras on the root's children take the
    // inverse scale, so that they keep a world scale of one and their sizes and clip planes stay
    // in world units (an orthographic size of 1 spans the active height).
    QorvClass* cameraClass = QORV_CLASS("VexelEngine.Camera");
    // Only direct children are visited; a camera deeper in the hierarchy keeps the scale it
    // inherits.
    for (int32_t i = 0; SkarrowUI::Alive(self->mTrans) && i < VexelEngine_Transform_get_childCount_Wrapper(self->mTrans, nullptr);
         ++i)
    {
        VexelEngine_Transform_t* child = VexelEngine_Transform_GetChild_Wrapper(self->mTrans, i, nullptr);
        // With an active height of 720 the child gets 360, which times the root's 2 / 720 gives
        // one.
        if (SkarrowUI::Alive(child) &&
            SkarrowUI::Alive(SkarrowUI::ComponentOf<VexelEngine_Camera_t>(child, cameraClass)))
            VexelEngine_Transform_set_localScale(child, Vector3f(1.0f / f, 1.0f / f, 1.0f / f), nullptr);
    }
    // Sent last, so that the receivers compute their anchors with the new scales of root and
    // cameras in place.
    if (updateAnchors)
        VexelEngine_Component_BroadcastMessage_String(reinterpret_cast<VexelEngine_Component_t*>(self),
                                                      QORV_STRING("UpdateAnchors"), nullptr);
}

extern "C" void Skarrow_UIRoot_Awake(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mTrans = SkarrowUI::TransformOf(self);
}

// The scan keeps a root from being listed twice, which would make a broadcast reach its hierarchy
// twice.
extern "C" void Skarrow_UIRoot_OnEnable(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_OnEnable);
    auto* list = Roots(QORV_CLASS("Skarrow.UIRoot"));
    for (int32_t i = 0; i < RootList::Count(list); ++i)
        if (RootList::Get(list, i) == self)
            return;
    RootList::Add(list, self);
}

// Walks from the end, so a removal shifts only entries already looked at and no match is skipped.
extern "C" void Skarrow_UIRoot_OnDisable(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_OnDisable);
    auto* list = Roots(QORV_CLASS("Skarrow.UIRoot"));
    for (int32_t i = RootList::Count(list) - 1; i >= 0; --i)
        if (RootList::Get(list, i) == self)
            RemoveRootAt(list, i);
}

// With a UIOrthoCamera below the root, only the camera is prepared here and the first scaling is
// left to Update; otherwise the root is scaled at once, without the anchor message.
extern "C" void Skarrow_UIRoot_Start(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIRoot_Start);
    qorv::codegen::NullCheck(self);
    auto* ortho = reinterpret_cast<Skarrow_UIOrthoCamera_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.UIOrthoCamera")),
        nullptr));
    if (SkarrowUI::Alive(ortho))
    {
        // Left enabled, its Update would replace the size of 1 set below with one measured in
        // screen pixels.
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(ortho), false, nullptr);
        auto* camera = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(ortho, QORV_CLASS("VexelEngine.Camera"));
        if (SkarrowUI::Alive(camera))
            VexelEngine_Camera_set_orthographicSize_Wrapper(camera, 1.0f, nullptr);
        return;
    }
    Skarrow_UIRoot_UpdateScale(self, false, nullptr);
}

// Runs each frame, so a new screen size or changed setting is picked up without any resize event.
extern "C" void Skarrow_UIRoot_Update(Skarrow_UIRoot_t* self, const QorvMethod*)
{
    Skarrow_UIRoot_UpdateScale(self, true, nullptr);
}

// --- UIOrthoCamera -----------------------------------------------------------------------------------

extern "C" void Skarrow_UIOrthoCamera_Start(Skarrow_UIOrthoCamera_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_UIOrthoCamera_Start);
    qorv::codegen::NullCheck(self);
    // Both are looked up once; Update does nothing while either is missing.
    self->mCam = SkarrowUI::ComponentOf<VexelEngine_Camera_t>(self, QORV_CLASS("VexelEngine.Camera"));
    self->mTrans = SkarrowUI::TransformOf(self);
    if (SkarrowUI::Alive(self->mCam))
        VexelEngine_Camera_set_orthographic_Wrapper(self->mCam, true, nullptr);
}

// The orthographic size is half the viewport's height in pixels times the world scale: a full
// viewport on a 720 pixel screen at scale 1 gives 360, a half-height one 180.
extern "C" void Skarrow_UIOrthoCamera_Update(Skarrow_UIOrthoCamera_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (!SkarrowUI::Alive(self->mCam) || !SkarrowUI::Alive(self->mTrans))
        return;
    const Rectf r = VexelEngine_Camera_get_rect(self->mCam, nullptr);
    const float screenHeight = float(VexelEngine_Screen_get_height_Wrapper(nullptr));
    const float yMin = r.y;
    const float yMax = r.y + r.height;
    const float size =
        (yMax * screenHeight - yMin * screenHeight) * 0.5f * VexelEngine_Transform_get_lossyScale(self->mTrans, nullptr).y;
    // Writes the size only when it differs noticeably from the camera's present one.
    if (!VexelEngine_Mathf_Approximately(VexelEngine_Camera_get_orthographicSize_Wrapper(self->mCam, nullptr), size,
                                         nullptr))
        VexelEngine_Camera_set_orthographicSize_Wrapper(self->mCam, size, nullptr);
}
