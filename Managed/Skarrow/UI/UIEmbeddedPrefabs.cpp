// Skarrow.UIEmbeddedPrefabs (UIEmbeddedPrefabs.decl): each prefab instantiated under the object with
// PLIXTools.AddChild (zero position, identity rotation, unit scale, the parent's layer).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/PLIXTools.h"
#include "Skarrow/UIEmbeddedPrefabs.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/UIEmbeddedPrefabs.usages.h"

extern "C" void Skarrow_UIEmbeddedPrefabs_ctor(Skarrow_UIEmbeddedPrefabs_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_UIEmbeddedPrefabs_Start(Skarrow_UIEmbeddedPrefabs_t* self, const QorvMethod*)
{
    Skarrow_UIEmbeddedPrefabs_Spawn(self, nullptr);
}

extern "C" void Skarrow_UIEmbeddedPrefabs_Spawn(Skarrow_UIEmbeddedPrefabs_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // An instance's awake runs game code, which may destroy this behaviour or replace the array:
    // both are read again before each entry.
    for (int32_t i = 0;
         SkarrowUI::Alive(self) && self->prefabs != nullptr && i < qorv::codegen::ArrayLength(self->prefabs);
         ++i)
    {
        auto* prefab = qorv::codegen::ArrayElement<VexelEngine_GameObject_t*>(self->prefabs, i);
        if (!SkarrowUI::Alive(prefab))
            continue;
        Skarrow_PLIXTools_AddChild_VexelEngine_GameObject_VexelEngine_GameObject(
            SkarrowUI::GameObjectOf(self), prefab, nullptr);
    }
}
