#pragma once
// The in-run item buttons for tests in the running engine: the behaviour on its own object with its
// two buttons, each with the box collider that marks it shown and an item button, and the two count
// labels, set up at once; raising the two use events as a tap does; marking a button shown without
// a tap.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/InRunItemButtons.h"
#include "Skarrow/ItemButton.h"
#include "Skarrow/UILabel.h"

namespace SkarrowItemButtonsTesting
{
inline QorvClass* ButtonsClass(const char* name)
{
    QorvClass* klass = Scripting::FindClassOptional("Skarrow.dll", "Skarrow", name);
    EXPECT_NE(klass, nullptr) << name;
    return klass;
}

inline GameObject* MakeChild(const char* name, GameObject* parent, const char* component = nullptr)
{
    GameObject* made = CreateGameObject(name, "Transform", component, nullptr);
    SetParent(*made->GetTransform(), parent->GetTransform(), kSetParentKeepLocal);
    return made;
}

template <class T> T* AddButtonScript(GameObject* go, const char* className)
{
    EngineString error;
    auto* made = reinterpret_cast<T*>(
        Scripting::GetOrCreateManagedObject(AddComponentFromScripting(*go, ButtonsClass(className), &error)));
    EXPECT_TRUE(error.empty()) << error.c_str();
    return made;
}

// The behaviour with both buttons and count labels under the parent, its set-up done.
inline Skarrow_InRunItemButtons_t* MakeItemButtons(GameObject* parent)
{
    GameObject* root = MakeChild("Item Buttons", parent);
    auto* buttons = AddButtonScript<Skarrow_InRunItemButtons_t>(root, "InRunItemButtons");
    buttons->boosterButton =
        AddButtonScript<Skarrow_ItemButton_t>(MakeChild("Booster Button", root, "BoxCollider"), "ItemButton");
    buttons->headstartButton =
        AddButtonScript<Skarrow_ItemButton_t>(MakeChild("Headstart Button", root, "BoxCollider"), "ItemButton");
    buttons->boosterCountLabel = AddButtonScript<Skarrow_UILabel_t>(MakeChild("Booster Count", root), "UILabel");
    buttons->headstartCountLabel = AddButtonScript<Skarrow_UILabel_t>(MakeChild("Headstart Count", root), "UILabel");
    Skarrow_InRunItemButtons_Initialize(buttons, nullptr);
    return buttons;
}

inline void SetShown(Skarrow_ItemButton_t* button, bool shown)
{
    auto* native = dynamic_cast<Vexel::Component*>(ScriptingWrapper::GetCachedPointer(reinterpret_cast<QorvObject*>(button)));
    ASSERT_NE(native, nullptr);
    native->GetGameObjectPtr()->QueryComponent<Collider>()->SetEnabled(shown);
}

inline void RaiseHeadstartUsed(int32_t use)
{
    auto* statics = Skarrow_InRunItemButtons_Statics(ButtonsClass("InRunItemButtons"));
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->headstartUsed), use);
}

inline void RaiseBoosterUsed(int32_t use)
{
    auto* statics = Skarrow_InRunItemButtons_Statics(ButtonsClass("InRunItemButtons"));
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(statics->boosterUsed), use);
}
} // namespace SkarrowItemButtonsTesting
