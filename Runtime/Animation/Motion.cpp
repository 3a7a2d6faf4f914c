/*
 * Supplies the speed formula shared by motions, the unlinking at destruction, and the
 * serialization and abstract class registration of the base type.
 */
#include "Runtime/Animation/Motion.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

float Motion::GetApparentSpeed()
{
    // An average speed of length 3 with an angular speed of 2 gives half = 1 and 3 x (1 + 1) = 6;
    // without turning the result is the plain length, 3.
    const float half = GetAverageAngularSpeed() / 2.0f;
    return Magnitude(GetAverageSpeed()) * (1.0f + half * half);
}

void Motion::CleanupBeforeDestroy()
{
    m_Dependents.Clear();
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction> void Motion::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(Motion)

void RegisterClass_Motion()
{
    RegisterAbstractObjectClass<Motion>(ClassID::Motion);
}
