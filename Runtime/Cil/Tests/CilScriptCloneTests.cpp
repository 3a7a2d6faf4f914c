// Script components through cloning: a clone of a script behaviour (alone or with its game object,
// its source bound by script asset or by class alone) has its own managed instance carrying the
// source's field values, found on its game object by its class.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Transform/Transform.h"

namespace clonefix_tests
{
QorvObject* ScriptTypeObject(QorvClass* klass)
{
    return reinterpret_cast<QorvObject*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

int32_t Pings(QorvObject* instance)
{
    int32_t value = -1;
    qorv::vm::Field::GetValue(instance, qorv::vm::Class::GetFieldFromName(instance->klass, "pings"), &value);
    return value;
}

void SetPings(QorvObject* instance, int32_t value)
{
    qorv::vm::Field::SetValue(instance, qorv::vm::Class::GetFieldFromName(instance->klass, "pings"), &value);
}

// The first script behaviour of the game object, or null.
CilBehaviour* FirstScript(GameObject& gameObject)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentAtIndex(i).Is<CilBehaviour>())
            return static_cast<CilBehaviour*>(&gameObject.GetComponentAtIndex(i));
    return nullptr;
}

class CilScriptClones : public CilScriptTestManager
{
protected:
    QorvClass* Runner() { return Script("Runner"); }

    // A script behaviour bound to a script asset of the class.
    CilBehaviour* AddWithScript(GameObject& gameObject)
    {
        auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
        EXPECT_NE(behaviour, nullptr);
        if (m_Script == nullptr)
            m_Script = CreateCilScriptForClass(Runner());
        EXPECT_NE(m_Script, nullptr);
        behaviour->SetScript(m_Script);
        return behaviour;
    }
    // A script behaviour bound to the class alone, without a script asset.
    CilBehaviour* AddByClassAlone(GameObject& gameObject)
    {
        auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
        EXPECT_NE(behaviour, nullptr);
        behaviour->SetClassAndInstance(Runner());
        return behaviour;
    }

    // Checks the clone of `source`: its own instance of Runner with the source's pings, found on
    // its game object by its class.
    static void ExpectLiveClone(CilBehaviour* source, CilBehaviour* clone, int32_t pings)
    {
        ASSERT_NE(clone, nullptr);
        ASSERT_NE(clone, source);
        QorvObject* instance = clone->GetCachedScriptingObject();
        ASSERT_NE(instance, nullptr);
        EXPECT_NE(instance, source->GetCachedScriptingObject());
        EXPECT_EQ(instance->klass, source->GetCachedScriptingObject()->klass);
        EXPECT_EQ(Pings(instance), pings);
        EXPECT_EQ(Scripting::GetOrCreateManagedObject(clone), instance);
        GameObject* gameObject = clone->GetGameObjectPtr();
        ASSERT_NE(gameObject, nullptr);
        EXPECT_EQ(Scripting::GetComponentFastPath(gameObject, ScriptTypeObject(instance->klass)), instance);
    }

    CilScript* m_Script = nullptr;
};

TEST_F(CilScriptClones, ACloneHasItsOwnInstanceWithTheCopiedFieldsFoundByItsClass)
{
    struct Case
    {
        const char* name;
        bool byClassAlone;  // the source has no script asset
        bool cloneComponent; // the component is cloned rather than its game object
    };
    const Case cases[] = {
        // The class-alone cases come first: once the class has a script asset, binding by class
        // finds it.
        {"class alone, game object cloned", true, false},
        {"class alone, component cloned", true, true},
        {"script asset, game object cloned", false, false},
        {"script asset, component cloned", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* prefab = CreateGameObject("Coin", "Transform", nullptr);
        CilBehaviour* source = c.byClassAlone ? AddByClassAlone(*prefab) : AddWithScript(*prefab);
        ASSERT_NE(source, nullptr);
        ASSERT_NE(source->GetCachedScriptingObject(), nullptr);
        EXPECT_EQ(source->GetScript().IsNull(), c.byClassAlone);
        SetPings(source->GetCachedScriptingObject(), 41);

        Object* clone = InstantiateObject(c.cloneComponent ? static_cast<Object&>(*source) : *prefab,
                                          Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1));
        ASSERT_NE(clone, nullptr);
        CilBehaviour* cloned = c.cloneComponent ? static_cast<CilBehaviour*>(clone)
                                                : FirstScript(*static_cast<GameObject*>(clone));
        ExpectLiveClone(source, cloned, 41);
        EXPECT_EQ(cloned->GetScript().GetInstanceID(), source->GetScript().GetInstanceID());
        EXPECT_EQ(Pings(source->GetCachedScriptingObject()), 41) << "the source keeps its values";
    }
}

TEST_F(CilScriptClones, ACloneOfAnInactiveObjectIsFoundByItsClassOnceActivated)
{
    // The object pool's road: an inactive prefab, cloned, then activated.
    GameObject* prefab = CreateGameObject("Coin", "Transform", nullptr);
    CilBehaviour* source = AddWithScript(*prefab);
    ASSERT_NE(source, nullptr);
    SetPings(source->GetCachedScriptingObject(), 3);
    prefab->SetActive(false);

    auto* clone = static_cast<GameObject*>(CloneObject(*prefab));
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->IsActive());
    clone->SetActive(true);
    ExpectLiveClone(source, FirstScript(*clone), 3);
}
} // namespace clonefix_tests
