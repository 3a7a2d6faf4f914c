// Skarrow.DoubleItemEvent and Skarrow.ItemEvent stand-ins (DoubleItemEvent.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/DoubleItemEvent.h"
#include "Skarrow/ItemEvent.h"
#include "Skarrow/DoubleItemEvent.usages.h"

// Gives static read and write access to two separate values, an active flag on
// Skarrow.DoubleItemEvent and an icon name on Skarrow.ItemEvent; setting one neither changes the
// other nor notifies anyone.
extern "C" bool Skarrow_DoubleItemEvent_get_IsActive(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleItemEvent_get_IsActive);
    return Skarrow_DoubleItemEvent_Statics(QORV_CLASS("Skarrow.DoubleItemEvent"))->isActive;
}

extern "C" void Skarrow_DoubleItemEvent_set_IsActive(bool value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_DoubleItemEvent_set_IsActive);
    Skarrow_DoubleItemEvent_Statics(QORV_CLASS("Skarrow.DoubleItemEvent"))->isActive = value;
}

// Can return null, because the setter accepts it; callers have to allow for that.
extern "C" QorvString* Skarrow_ItemEvent_get_IconName(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemEvent_get_IconName);
    return Skarrow_ItemEvent_Statics(QORV_CLASS("Skarrow.ItemEvent"))->iconName;
}

// Stores the string as given, with no test for null or empty text, and replaces the former name.
extern "C" void Skarrow_ItemEvent_set_IconName(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_ItemEvent_set_IconName);
    Skarrow_ItemEvent_Statics(QORV_CLASS("Skarrow.ItemEvent"))->iconName = value;
}
