// Skarrow.AdNeighbours (AdNeighbours.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/AdNeighbours.h"
#include "Skarrow/DeviceUtility.h"
#include "Skarrow/AdNeighbours.usages.h"

// Sets just the one field whose starting value is not zero: -1 marks the level as not set, which
// sends get_ApiLevel to the device. Reset restores the same value.
extern "C" void Skarrow_AdNeighbours_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_cctor);
    Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->apiLevel = -1;
}

// Reading has a side effect: each call adds one to variantAQuestions. Two reads after Reset leave
// the count at 2, so an extra read, even for a log line, changes what get_VariantAQuestions
// reports.
extern "C" bool Skarrow_AdNeighbours_get_IsVariantA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_IsVariantA);
    ++Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantAQuestions;
    return Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantA;
}

extern "C" void Skarrow_AdNeighbours_set_IsVariantA(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_set_IsVariantA);
    Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantA = value;
}

// Counts its reads as variant A does, but in a separate counter.
extern "C" bool Skarrow_AdNeighbours_get_IsVariantB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_IsVariantB);
    ++Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantBQuestions;
    return Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantB;
}

// Setting does not count as a question and leaves the counter as it was.
extern "C" void Skarrow_AdNeighbours_set_IsVariantB(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_set_IsVariantB);
    Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantB = value;
}

// A stored level of zero or more wins over the device: 30 gives 30 and 0 gives 0, while any
// negative value asks the device. The device's answer is not stored, so it is asked on every such
// call.
extern "C" int32_t Skarrow_AdNeighbours_get_ApiLevel(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_ApiLevel);
    const int32_t level = Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->apiLevel;
    return level >= 0 ? level : Skarrow_DeviceUtility_GetAndroidApiLevel(nullptr);
}

// The value is not checked; storing a negative one returns the getter to the device's own level.
extern "C" void Skarrow_AdNeighbours_set_ApiLevel(int32_t value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_set_ApiLevel);
    Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->apiLevel = value;
}

// Unlike the two variant flags, this one can be read without changing any counter.
extern "C" bool Skarrow_AdNeighbours_get_IsRestricted(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_IsRestricted);
    return Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->restricted;
}

extern "C" void Skarrow_AdNeighbours_set_IsRestricted(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_set_IsRestricted);
    Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->restricted = value;
}

// Reading the count does not raise it.
extern "C" int32_t Skarrow_AdNeighbours_get_VariantAQuestions(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_VariantAQuestions);
    return Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantAQuestions;
}

extern "C" int32_t Skarrow_AdNeighbours_get_VariantBQuestions(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_get_VariantBQuestions);
    return Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"))->variantBQuestions;
}

// Puts back the starting values and also clears both question counts, so counts taken afterwards
// start from zero.
extern "C" void Skarrow_AdNeighbours_Reset(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AdNeighbours_Reset);
    auto* neighbours = Skarrow_AdNeighbours_Statics(QORV_CLASS("Skarrow.AdNeighbours"));
    neighbours->variantA = false;
    neighbours->variantB = false;
    neighbours->apiLevel = -1;
    neighbours->restricted = false;
    neighbours->variantAQuestions = 0;
    neighbours->variantBQuestions = 0;
}
