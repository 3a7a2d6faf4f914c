#pragma once
// The bodies of the closed instances of PrefabSpawner.Spawn<T> and InstantiatePrefab<T>
// (Spawning.decl) over the C++ type R of T's objects and T's class.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/PrefabSpawner.h"

namespace SkarrowSpawning
{
inline VexelEngine_Object_t* InstantiatePrefab(VexelEngine_Object_t* prefab, Vector3f position, Quaternionf rotation)
{
    return Skarrow_PrefabSpawner_InstantiateChecked(prefab, position, rotation, nullptr);
}

template <class R>
R* Spawn(Skarrow_PrefabSpawner_t* self, Vector3f position, Quaternionf rotation, QorvClass* type)
{
    VexelEngine_Object_t* prefab = Skarrow_PrefabSpawner_ChoosePrefab(qorv::codegen::NullCheck(self), nullptr);
    VexelEngine_Object_t* made = InstantiatePrefab(prefab, position, rotation);
    return qorv::codegen::CastClass<R>(reinterpret_cast<QorvObject*>(made), type);
}
} // namespace SkarrowSpawning
