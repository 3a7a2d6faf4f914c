// System.Runtime.InteropServices.GCHandle: the collector's handles, and the address a pinned
// handle keeps in place.
#include <cstddef>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"

namespace qorv::icalls::mscorlib::System::Runtime::InteropServices::GCHandle
{

void FreeHandle(int32_t handle)
{
    gc::GCHandle::Free(static_cast<uint32_t>(handle));
}

intptr_t GetAddrOfPinnedObject(int32_t handle)
{
    if (gc::GCHandle::GetHandleType(static_cast<uint32_t>(handle)) != gc::kHandlePinned)
        return -2;
    QorvObject* target = gc::GCHandle::GetTarget(static_cast<uint32_t>(handle));
    if (target == nullptr)
        return 0;
    const uint8_t type = static_cast<uint8_t>(target->klass->byValueType->type);
    size_t offset = vm::kObjectHeaderSize;
    if (target->klass->rank != 0)
        offset = kArrayDataOffset;
    else if (type == kQorvTypeString)
        offset = offsetof(QorvString, chars);
    return reinterpret_cast<intptr_t>(target) + static_cast<intptr_t>(offset);
}

QorvObject* GetTarget(int32_t handle)
{
    return gc::GCHandle::GetTarget(static_cast<uint32_t>(handle));
}

int32_t GetTargetHandle(QorvObject* obj, int32_t handle, int32_t type)
{
    if (obj != nullptr && type == gc::kHandlePinned)
    {
        const QorvClass* checked = obj->klass->rank != 0 ? obj->klass->elementClass : obj->klass;
        const uint8_t element = static_cast<uint8_t>(obj->klass->byValueType->type);
        const bool primitive =
            element == kQorvTypeBoolean || element == kQorvTypeChar || element == kQorvTypeString;
        // Metadata that does not mark blittable types still pins values without references:
        // their bytes are the same in native memory.
        const bool blittable = checked->blittable || (checked->valueType && !checked->hasReferences);
        if (!primitive && !blittable)
            RaiseArgument(nullptr, "Object contains non-primitive or non-blittable data.");
    }
    return static_cast<int32_t>(gc::GCHandle::GetTargetHandle(obj, static_cast<uint32_t>(handle), type));
}

} // namespace qorv::icalls::mscorlib::System::Runtime::InteropServices::GCHandle
