#include "Runtime/Cil/CreatedObjects.h"
#include "Runtime/Objects/Object.h"

void ResetAndAwakeCreatedObject(Object& object, int32_t awake)
{
    object.Reset();
    object.ResetDefaults();
    if (awake == 1)
        object.AwakeFromLoad(kAwakeFromLoadCreatedByCode);
}
