// Skarrow.KindLayout and Skarrow.KindLayoutData (KindLayout.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/KindLayout.h"
#include "Skarrow/KindLayoutData.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/KindLayout.usages.h"

namespace
{
using Layout = Skarrow_KindLayout_t;

// The widget's aspect modes that a height change passes through.
constexpr int32_t kAspectFree = 0;
constexpr int32_t kAspectFromHeight = 2;

// The scene's height of the kind; 0 (keep the widget's) for kind 7 and any other kind.
int32_t KindHeight(const Layout* self)
{
    switch (self->Kind)
    {
    case 1: return self->Height1;
    case 2: return self->Height2;
    case 3: return self->Height3;
    case 4: return self->Height4;
    case 5: return self->Height5;
    case 6: return self->Height6;
    default: return 0;
    }
}

// A kind outside 1 to 7 goes to the local origin, whereas its height is left alone. Kind 7 has a
// position of its own but no height.
Vector3f KindPosition(const Layout* self)
{
    switch (self->Kind)
    {
    case 1: return self->Position1;
    case 2: return self->Position2;
    case 3: return self->Position3;
    case 4: return self->Position4;
    case 5: return self->Position5;
    case 6: return self->Position6;
    case 7: return self->Position7;
    default: return Vector3f(0.0f, 0.0f, 0.0f);
    }
}
} // namespace

extern "C" void Skarrow_KindLayout_ctor(Layout* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    self->DisableAfterApply = true;
    self->Position1 = Vector3f(-1.0f, 0.5f, 0.0f);
    self->Position2 = Vector3f(-89.0f, -52.0f, 0.0f);
    self->Position3 = Vector3f(81.5f, 7.0f, 0.0f);
    self->Position4 = Vector3f(81.4f, -43.0f, 0.0f);
    self->Position5 = Vector3f(-79.0f, -32.0f, 0.0f);
    self->Position6 = Vector3f(-19.4f, -14.0f, 0.0f);
    self->Position7 = Vector3f(-37.2f, 0.0f, 0.0f);
    self->Height1 = 32;
    self->Height2 = 40;
    self->Height3 = 32;
    self->Height4 = 28;
    self->Height5 = 44;
    self->Height6 = 32;
}

extern "C" void Skarrow_KindLayout_Start(Layout* self, const QorvMethod*)
{
    Skarrow_KindLayout_Apply(self, nullptr);
}

// The height goes first because its pixel-perfect call runs the widget's own code. The position is
// written afterwards, so it stands whatever that call did to the transform.
extern "C" void Skarrow_KindLayout_Apply(Layout* self, const QorvMethod*)
{
    Skarrow_KindLayout_ApplyHeight(qorv::codegen::NullCheck(self), nullptr);
    // The widget's pixel-perfect call is script code and may destroy the element.
    if (!SkarrowUI::Alive(self))
        return;
    Skarrow_KindLayout_ApplyPosition(self, nullptr);
    // Disabling stops the component and not the element. Apply can still be called directly, for
    // example after Kind has changed.
    if (self->DisableAfterApply && SkarrowUI::Alive(self))
        VexelEngine_Behaviour_set_enabled_Wrapper(reinterpret_cast<VexelEngine_Behaviour_t*>(self), false, nullptr);
}

// Three steps in a fixed order: free the aspect, let the widget take its pixel-perfect size, then
// tie the aspect to the height and set the height.
extern "C" void Skarrow_KindLayout_ApplyHeight(Layout* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_KindLayout_ApplyHeight);
    const int32_t height = KindHeight(qorv::codegen::NullCheck(self));
    // A zero height returns before the widget is even looked up, so its size and its aspect mode
    // both stay as they were. A height field set to 0 has the same effect as kind 7.
    if (height == 0)
        return;
    auto* widget = SkarrowUI::ComponentOf<Skarrow_UIWidget_t>(self, QORV_CLASS("Skarrow.UIWidget"));
    if (!SkarrowUI::Alive(widget))
        return;
    // With the aspect still tied, the pixel-perfect call couldn't be relied on to set width and
    // height independently.
    widget->keepAspectRatio = kAspectFree;
    // Called through the virtual slot, so a derived widget runs its own version.
    qorv::codegen::CallVirtual<void>(widget, Skarrow_UIWidget_MakePixelPerfect_Slot);
    if (!SkarrowUI::Alive(widget))
        return;
    // Set before the height, so that the new height is assigned while the height is the leading
    // side. For kind 2 with the default values that height is 40.
    widget->keepAspectRatio = kAspectFromHeight;
    Skarrow_UIWidget_set_height(widget, height, nullptr);
}

extern "C" void Skarrow_KindLayout_ApplyPosition(Layout* self, const QorvMethod*)
{
    const Vector3f position = KindPosition(qorv::codegen::NullCheck(self));
    VexelEngine_Transform_set_localPosition(SkarrowUI::TransformOf(self), position, nullptr);
}

// The arrays start empty and not null, so a reader can take their lengths before any data is
// filled in.
extern "C" void Skarrow_KindLayoutData_ctor(Skarrow_KindLayoutData_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_KindLayoutData_ctor);
    qorv::codegen::NullCheck(self);
    self->Kinds = qorv::codegen::NewArray(QORV_CLASS("System.Int32"), 0);
    QorvClass* vector = QORV_CLASS("VexelEngine.Vector3");
    self->Positions1 = qorv::codegen::NewArray(vector, 0);
    self->Positions2 = qorv::codegen::NewArray(vector, 0);
    self->Positions3 = qorv::codegen::NewArray(vector, 0);
    self->Positions4 = qorv::codegen::NewArray(vector, 0);
}
