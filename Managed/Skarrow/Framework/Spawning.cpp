// Skarrow.PrefabSpawner's steps that do not depend on T (Spawning.decl) and the process-wide
// AvailabilityManager it asks.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/AvailabilityManager.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/PrefabSpawner.h"
#include "VexelEngine/Object.h"
#include "Skarrow/Spawning.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

extern "C" Skarrow_AvailabilityManager_t* Skarrow_AvailabilityManager_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_AvailabilityManager_get_Instance);
    auto* statics = Skarrow_AvailabilityManager_Statics(QORV_CLASS("Skarrow.AvailabilityManager"));
    // The manager is made on the first request and kept in the class statics, so later calls
    // return the same object.
    if (statics->instance == nullptr)
    {
        auto* made =
            qorv::codegen::New<Skarrow_AvailabilityManager_t>(QORV_CLASS("Skarrow.AvailabilityManager"));
        Skarrow_AvailabilityManager_ctor(made, nullptr);
        // The object is stored only after its constructor has returned. An exception from the
        // constructor leaves the field null, and the next call tries again.
        statics->instance = made;
    }
    return statics->instance;
}

extern "C" VexelEngine_Object_t* Skarrow_PrefabSpawner_ChoosePrefab(Skarrow_PrefabSpawner_t* self,
                                                                    const QorvMethod*)
{
    NullCheck(self);
    // Availability is asked for on each call and not cached, so two spawns from one spawner can
    // use different prefabs if the answer for its key changes between them. An available key
    // selects secondPrefab, otherwise firstPrefab is used.
    const bool available = Skarrow_AvailabilityManager_IsAvailable(
        Skarrow_AvailabilityManager_get_Instance(nullptr), self->availabilityKey, nullptr);
    return available ? self->secondPrefab : self->firstPrefab;
}

extern "C" VexelEngine_Object_t* Skarrow_PrefabSpawner_InstantiateChecked(VexelEngine_Object_t* prefab,
                                                                          Vector3f position, Quaternionf rotation,
                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PrefabSpawner_InstantiateChecked);
    // The message does not end the call. The same prefab still goes on to Instantiate, and what
    // that does with it decides what the caller sees.
    if (IsNullByEngineComparison(prefab))
        Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(QORV_STRING("PrefabSpawner: no prefab to spawn")),
                              nullptr, nullptr);
    // Position and rotation go to the overload that places the copy as it is made. Spawn<T> then
    // casts the result to the type its caller asked for.
    return CallMethod<VexelEngine_Object_t*>(
        QORV_METHOD("VexelEngine.Object::Instantiate(VexelEngine.Object,VexelEngine.Vector3,VexelEngine.Quaternion)"),
        prefab, position, rotation);
}
