// Skarrow.LanePlacement and Skarrow.LaneOptions (LanePlacement.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/LaneOptions.h"
#include "Skarrow/LanePlacement.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/Transform.h"
#include "Skarrow/LanePlacement.usages.h"

using qorv::codegen::NullCheck;

// With all three lanes allowed, a placement whose options were never changed may pick any of them.
extern "C" void Skarrow_LaneOptions_ctor(Skarrow_LaneOptions_t* self, const QorvMethod*)
{
    NullCheck(self)->left = true;
    self->centre = true;
    self->right = true;
}

// The candidate array has one slot for each lane and is kept between placings, so Place normally
// allocates nothing.
extern "C" void Skarrow_LanePlacement_ctor(Skarrow_LanePlacement_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanePlacement_ctor);
    auto* options = qorv::codegen::New<Skarrow_LaneOptions_t>(QORV_CLASS("Skarrow.LaneOptions"));
    Skarrow_LaneOptions_ctor(options, nullptr);
    NullCheck(self)->options = options;
    self->candidates = qorv::codegen::NewArray(QORV_CLASS("System.Single"), 3);
}

extern "C" Skarrow_LaneOptions_t* Skarrow_LanePlacement_get_Options(Skarrow_LanePlacement_t* self, const QorvMethod*)
{
    return NullCheck(self)->options;
}

// Assigning options places the element at once, even when the same object is assigned again.
// Changing a flag on the options already held does not, so Place has to be called after that.
extern "C" void Skarrow_LanePlacement_set_Options(Skarrow_LanePlacement_t* self, Skarrow_LaneOptions_t* value,
                                                  const QorvMethod*)
{
    NullCheck(self)->options = value;
    Skarrow_LanePlacement_Place(self, nullptr);
}

extern "C" int32_t Skarrow_LanePlacement_get_CandidateCount(Skarrow_LanePlacement_t* self, const QorvMethod*)
{
    return NullCheck(self)->candidateCount;
}

extern "C" void Skarrow_LanePlacement_Place(Skarrow_LanePlacement_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_LanePlacement_Place);
    NullCheck(self);
    // Up to three values are added below without a further length check, so the array must have at
    // least three slots.
    if (self->candidates == nullptr || qorv::codegen::ArrayLength(self->candidates) < 3)
        self->candidates = qorv::codegen::NewArray(QORV_CLASS("System.Single"), 3);
    // Reset before the early returns, so after a call without options the count reads 0 and not
    // the result of an earlier placing.
    self->candidateCount = 0;
    Skarrow_LaneOptions_t* options = self->options;
    if (options == nullptr)
        return;
    // Fills the array from the front without gaps. With left switched off it holds 0 and 20, and
    // the count is 2.
    auto add = [self](float x) { qorv::codegen::ArrayElement<float>(self->candidates, self->candidateCount++) = x; };
    if (options->left)
        add(-20.0f);
    if (options->centre)
        add(0.0f);
    if (options->right)
        add(20.0f);
    if (self->candidateCount == 0)
        return;
    VexelEngine_Transform_t* transform = SkarrowUI::TransformOf(self);
    if (!SkarrowUI::Alive(transform))
        return;
    // The draw is limited by the count and not by the array length, because slots past the count
    // may still hold values of an earlier placing.
    const int32_t index = VexelEngine_Random_Range_Int32_Int32(0, self->candidateCount, nullptr);
    Vector3f position = VexelEngine_Transform_get_localPosition(transform, nullptr);
    position.x = qorv::codegen::ArrayElement<float>(self->candidates, index);
    VexelEngine_Transform_set_localPosition(transform, position, nullptr);
}
