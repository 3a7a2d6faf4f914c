#pragma once
// The data builder's synthetic atlas (Tools/DataBuilder/PlayerDataBuilder.h) for the UI toolkit's
// tests: written into the running player's folder, listed with its resources and loaded the way
// the game loads it, "UI/Atlases/Synthetic". Main thread, inside a SkarrowEngineTest.
#include <gtest/gtest.h>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/UIAtlas.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Resources.h"

namespace SkarrowUISyntheticAtlas
{
// The atlas component of the loaded prefab; null (with a test failure) when a step fails. Writes
// and lists the file once per folder and engine run: call it once per test.
inline Skarrow_UIAtlas_t* Load(const char* folder)
{
    EXPECT_TRUE(WriteSyntheticAtlas(folder));
    EXPECT_TRUE(ListSyntheticAtlas(folder));
    auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString("UI/Atlases/Synthetic"), nullptr);
    auto* prefab = loaded != nullptr ? dynamic_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(
                                           reinterpret_cast<QorvObject*>(loaded)))
                                     : nullptr;
    EXPECT_NE(prefab, nullptr) << "UI/Atlases/Synthetic";
    if (prefab == nullptr)
        return nullptr;
    for (size_t i = 0; i < prefab->GetComponentCount(); ++i)
        if (prefab->GetComponentAtIndex(i).Is<CilBehaviour>())
            return reinterpret_cast<Skarrow_UIAtlas_t*>(
                Scripting::GetOrCreateManagedObject(&prefab->GetComponentAtIndex(i)));
    ADD_FAILURE() << "the synthetic atlas has no script";
    return nullptr;
}
} // namespace SkarrowUISyntheticAtlas
