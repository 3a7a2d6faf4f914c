// The ride base's virtual answers and the helpers its rides may call (GameSession.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Run/RunRules.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/CameraData.h"
#include "Skarrow/Character.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/Ride.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/RideBase.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Callers use this in place of a pointer test, because an object can be dead to the engine while
// its pointer is still set.
bool RideAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// Looks the character up afresh on each call. The methods below call it again after a step that
// may run script code, instead of trusting the pointer they already hold.
Skarrow_Character_t* RideCharacter()
{
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    return RideAlive(character) ? character : nullptr;
}
} // namespace

extern "C" bool Skarrow_Ride_get_IsPowerup(Skarrow_Ride_t* self, const QorvMethod*)
{
    return NullCheck(self)->isPowerupFlag;
}

// Zero means no hop: ChangeLane forces a jump only for a value above 0, so a ride that hops must
// override this slot.
extern "C" float Skarrow_Ride_get_LaneChangeHop(Skarrow_Ride_t* self, const QorvMethod*)
{
    NullCheck(self);
    return 0.0f;
}

extern "C" QorvObject* Skarrow_Ride_GetSecondRoutine(Skarrow_Ride_t* self, const QorvMethod*)
{
    NullCheck(self);
    return nullptr;
}

extern "C" bool Skarrow_Ride_get_SecondFlag(Skarrow_Ride_t* self, const QorvMethod*)
{
    NullCheck(self);
    return false;
}

// Puts a new camera record in place of the old one; code still holding the earlier record no
// longer shares it with the ride.
extern "C" void Skarrow_Ride_Reset(Skarrow_Ride_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Ride_Reset);
    NullCheck(self);
    auto* data = qorv::codegen::New<Skarrow_CameraData_t>(QORV_CLASS("Skarrow.CameraData"));
    Skarrow_CameraData_ctor(data, nullptr);
    self->cameraData = data;
}

// The hop is read through the virtual call before and after the lane change, which is script code.
extern "C" void Skarrow_Ride_ChangeLane(Skarrow_Ride_t* self, int32_t direction, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = RideCharacter();
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    // Both are required before anything is changed, so a missing one leaves the lane as it was.
    if (character == nullptr || !RideAlive(session))
        return;
    const bool quick = Skarrow_Character_get_QuickLaneChange(character, nullptr);
    if ((character = RideCharacter()) == nullptr)
        return;
    Skarrow_Character_StartLaneChange(character, direction, runrules::LaneChangeDuration(session->speed, quick),
                                      nullptr);
    // The lane change may have destroyed the ride itself, so it is tested before the virtual call
    // is made on it.
    if (!RideAlive(self) || qorv::codegen::CallVirtual<float>(self, Skarrow_Ride_get_LaneChangeHop_Slot) <= 0.0f)
        return;
    const float hop = qorv::codegen::CallVirtual<float>(self, Skarrow_Ride_get_LaneChangeHop_Slot);
    if ((character = RideCharacter()) != nullptr)
        Skarrow_Character_ForceJump(character, hop, true, true, nullptr);
}

// The vertical update comes before the movement is applied. Each half finds the character for
// itself, so losing it in the first skips the second.
extern "C" void Skarrow_Ride_StepCharacter(Skarrow_Ride_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_Character_t* character = RideCharacter())
        Skarrow_Character_UpdateVertical(character, nullptr);
    if (Skarrow_Character_t* character = RideCharacter())
        Skarrow_Character_ApplyMovement(character, nullptr);
}

// The offset comes on top of the ordinary movement, which is applied first; z is left to that
// movement.
extern "C" void Skarrow_Ride_MoveCharacterBy(Skarrow_Ride_t* self, float dx, float dy, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_Character_t* character = RideCharacter())
        Skarrow_Character_ApplyMovement(character, nullptr);
    Skarrow_Character_t* character = RideCharacter();
    if (character == nullptr)
        return;
    const Vector3f moved = Skarrow_Character_get_Position(character, nullptr) + Vector3f(dx, dy, 0.0f);
    Skarrow_Character_set_Position(character, moved, nullptr);
    // Taking the ground height from the new position leaves no gap between the two. With y 10 and
    // dy 2, both end at 12.
    if ((character = RideCharacter()) != nullptr)
        character->groundHeight = Skarrow_Character_get_Position(character, nullptr).y;
}

extern "C" void Skarrow_Ride_Roll(Skarrow_Ride_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (Skarrow_Character_t* character = RideCharacter())
        Skarrow_Character_Roll(character, nullptr);
}
