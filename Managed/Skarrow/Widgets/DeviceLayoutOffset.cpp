// Skarrow.DeviceLayoutOffset (DeviceLayoutOffset.decl).
#include <cmath>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/DeviceInfo.h"
#include "Skarrow/DeviceLayoutOffset.h"
#include "Skarrow/UIRect.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/DeviceLayoutOffset.usages.h"

namespace
{
// These numbers are compared directly with the value the engine returns for the running platform,
// so they must not be renumbered.
enum DeviceLayoutPlatform : int32_t
{
    kLayoutOSXEditor = 0,
    kLayoutWindowsEditor = 7,
    kLayoutIPhone = 8,
    kLayoutAndroid = 11,
    kLayoutLinuxEditor = 16,
    kLayoutWindowsStoreARM = 20,
};

void SetAnchorTargets(Skarrow_UIRect_t* rect, VexelEngine_Transform_t* target)
{
    // Any of the four anchor points may be null, and such a one is skipped.
    Skarrow_UIRect_AnchorPoint_t* anchors[] = {rect->leftAnchor, rect->rightAnchor, rect->bottomAnchor, rect->topAnchor};
    for (Skarrow_UIRect_AnchorPoint_t* anchor : anchors)
        if (anchor != nullptr)
            anchor->target = target;
}
} // namespace

extern "C" void Skarrow_DeviceLayoutOffset_ctor(Skarrow_DeviceLayoutOffset_t*, const QorvMethod*) {}

extern "C" void Skarrow_DeviceLayoutOffset_Update(Skarrow_DeviceLayoutOffset_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // After the first completed run the layout is applied again only when redo is set.
    if (self->done && !self->redo)
        return;
    // Cleared before the call, so a request made while Apply runs is kept for the next Update.
    self->redo = false;
    Skarrow_DeviceLayoutOffset_Apply(self, nullptr);
}

extern "C" void Skarrow_DeviceLayoutOffset_Apply(Skarrow_DeviceLayoutOffset_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DeviceLayoutOffset_Apply);
    qorv::codegen::NullCheck(self);
    ++self->runs;
    auto* rect = SkarrowUI::ComponentOf<Skarrow_UIRect_t>(self, QORV_CLASS("Skarrow.UIRect"));
    VexelEngine_Transform_t* remembered = nullptr;
    if (SkarrowUI::Alive(rect))
    {
        // The right anchor's target stands for all four: it is the one written back to every
        // anchor at the end.
        remembered = rect->rightAnchor != nullptr ? rect->rightAnchor->target : nullptr;
        // The targets are removed so that the anchors do not hold the rectangle in place while its
        // size and position are changed.
        SetAnchorTargets(rect, nullptr);
    }
    if (SkarrowUI::Alive(self->widget))
    {
        // The height follows from the width at a fixed ratio: a width of 640 gives 1136.
        const float height = std::nearbyint(float(Skarrow_UIWidget_get_width(self->widget, nullptr)) * 1.775f);
        Skarrow_UIWidget_set_height(self->widget, int32_t(height), nullptr);
    }
    if (!SkarrowUI::Alive(self))
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    const int32_t platform = VexelEngine_Application_get_platform_Wrapper(nullptr);
    // The editors take the same branch as the iPhone, so the device-dependent offsets can be seen
    // there too.
    if (platform == kLayoutOSXEditor || platform == kLayoutWindowsEditor || platform == kLayoutLinuxEditor ||
        platform == kLayoutIPhone)
    {
        // Device types outside the cases below, such as 2 to 4, leave the position as it is.
        const int32_t model = Skarrow_DeviceInfo_get_DeviceType(Skarrow_DeviceInfo_get_Instance(nullptr), nullptr);
        if (model == 0)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 12.5f, 0.0f), nullptr);
        else if (model == 1)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 30.0f, 0.0f), nullptr);
        else if (model >= 5 && model <= 8)
            VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    }
    else if (platform == kLayoutAndroid || platform == kLayoutWindowsStoreARM)
        VexelEngine_Transform_set_localPosition(transform, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    // The targets return only after the move, once the new position is set.
    if (SkarrowUI::Alive(rect))
        SetAnchorTargets(rect, remembered);
    // Reached only by a full run; the early return above leaves done unset, although runs has
    // already been counted.
    self->done = true;
}

extern "C" int32_t Skarrow_DeviceLayoutOffset_get_Runs(Skarrow_DeviceLayoutOffset_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->runs;
}
