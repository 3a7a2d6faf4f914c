// Skarrow.ListCell (ListCell.decl): the base of a scrolling list's cell.
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Skarrow/ListCell.h"
#include "Skarrow/PLIXMath.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Vector2.h"
#include "mscorlib/Action.h"

using qorv::codegen::NullCheck;

namespace
{
// Holds one cell of a scrolling list, from making its object out of a prefab to measuring,
// scaling, parenting and placing it. The constructor stores the instance and its transform, which
// the later calls work on. Measure, AttachTo and SetScaleOnce each keep a flag and do their work
// once, while ApplyPosition can be called again whenever the stored position changes. Describe
// turns the cell's fields into one line of text.
std::string Number(float value)
{
    char text[32];
    // %g keeps six significant digits: 0.1 prints as 0.1 and 1234567 as 1.23457e+06. Any float
    // fits the buffer in this form.
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// A null string becomes an empty one, so Describe can join the parts without a test.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(text)) : "";
}
} // namespace

extern "C" void Skarrow_ListCell_ctor(Skarrow_ListCell_t* self, VexelEngine_GameObject_t* prefab, const QorvMethod*)
{
    NullCheck(self)->position = Vector2f(0, 0);
    auto* made = reinterpret_cast<VexelEngine_GameObject_t*>(
        VexelEngine_Object_Instantiate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(prefab), nullptr));
    self->instance = made;
    // Without a live instance the transform is not set, and the methods that need it rely on their
    // own null checks.
    if (!IsNullByEngineComparison(reinterpret_cast<VexelEngine_Object_t*>(made)))
        self->transform = VexelEngine_GameObject_get_transform_Wrapper(made, nullptr);
}

extern "C" void Skarrow_ListCell_Measure(Skarrow_ListCell_t* self, bool considerInactive, const QorvMethod*)
{
    // The first result is kept: content changed later does not alter the size, and another value
    // of considerInactive has no effect once the cell is measured.
    if (NullCheck(self)->measured)
        return;
    VexelEngine_Transform_t* transform = NullCheck(self->transform);
    self->bounds = Skarrow_PLIXMath_LocalWidgetBounds_VexelEngine_Transform_VexelEngine_Transform_Boolean_Boolean(
        transform, transform, considerInactive, true, nullptr);
    // The extent is half the size, so an extent of (50, 20) gives a width of 100 and a height of
    // 40.
    const Vector3f size = self->bounds.GetExtent() * 2.0f;
    self->width = size.x;
    self->height = size.y;
    self->measured = true;
}

// The positioned callback is script code; nothing of the cell is touched after it.
extern "C" void Skarrow_ListCell_ApplyPosition(Skarrow_ListCell_t* self, const QorvMethod*)
{
    // The stored position has only x and y; z is set to 0 on every call.
    VexelEngine_Transform_set_localPosition(NullCheck(NullCheck(self)->transform),
                                            Vector3f(self->position.x, self->position.y, 0.0f), nullptr);
    if (System_Action_t* positioned = self->positioned)
        System_Action_Invoke(positioned, nullptr);
}

extern "C" bool Skarrow_ListCell_AttachTo(Skarrow_ListCell_t* self, VexelEngine_Transform_t* parent, const QorvMethod*)
{
    // The first parent stays: a later call with a different one changes nothing and still returns
    // true.
    if (NullCheck(self)->attached)
        return true;
    VexelEngine_Transform_t* transform =
        VexelEngine_GameObject_get_transform_Wrapper(NullCheck(self->instance), nullptr);
    VexelEngine_Transform_SetParent_VexelEngine_Transform_Boolean_Wrapper(transform, parent, true, nullptr);
    // Set after the parenting because a local rotation is relative to the parent; the identity
    // turns the cell the same way as its parent.
    VexelEngine_Transform_set_localRotation(transform, Quaternionf(0, 0, 0, 1), nullptr);
    self->attached = true;
    return true;
}

extern "C" void Skarrow_ListCell_SetScaleOnce(Skarrow_ListCell_t* self, Vector3f scale, const QorvMethod*)
{
    // Only the first scale is used; later calls are ignored even when they bring another value.
    if (NullCheck(self)->scaled)
        return;
    self->scaled = true;
    VexelEngine_Transform_set_localScale(
        VexelEngine_GameObject_get_transform_Wrapper(NullCheck(self->instance), nullptr), scale, nullptr);
}

extern "C" void Skarrow_ListCell_set_Kind(Skarrow_ListCell_t* self, int32_t kind, const QorvMethod*)
{
    NullCheck(self)->kind = kind;
}

extern "C" VexelEngine_Transform_t* Skarrow_ListCell_get_Transform(Skarrow_ListCell_t* self, const QorvMethod*)
{
    return NullCheck(self)->transform;
}

extern "C" bool Skarrow_ListCell_get_UserFlag(Skarrow_ListCell_t* self, const QorvMethod*)
{
    return NullCheck(self)->userFlag;
}

extern "C" void Skarrow_ListCell_set_UserFlag(Skarrow_ListCell_t* self, bool value, const QorvMethod*)
{
    NullCheck(self)->userFlag = value;
}

extern "C" QorvString* Skarrow_ListCell_Describe(Skarrow_ListCell_t* self, const QorvMethod*)
{
    // The text shows the fields as they stand and measures nothing, so the size and bounds mean
    // something only after Measure.
    NullCheck(self);
    const std::string text = "ListCell main " + Number(self->mainStart) + ".." + Number(self->mainEnd) + " cross " +
                             Number(self->crossStart) + ".." + Number(self->crossEnd) + " height " +
                             Number(self->height) + " width " + Number(self->width) + " index " +
                             std::to_string(self->index) + " kind " + std::to_string(self->kind) + " bounds " +
                             Utf8(VexelEngine_Bounds_ToString(&self->bounds, nullptr)) + " position " +
                             Utf8(VexelEngine_Vector2_ToString(&self->position, nullptr));
    return qorv::codegen::NewString(text.c_str());
}
