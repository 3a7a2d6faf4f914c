// A script class added from code on the engine assembly: it gets one script asset in the
// scripting manager, and its clones, made with their game object or alone, each have their own
// managed instance with the source's field values.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/CloneObject.h"

namespace clonefix_api_tests
{
// Looks the field up on the instance's own class, so it reads clones and sources alike. The
// starting -1 keeps a read that writes nothing apart from the 5 the test expects.
int32_t PlainCalls(QorvObject* instance)
{
    int32_t value = -1;
    qorv::vm::Field::GetValue(instance, qorv::vm::Class::GetFieldFromName(instance->klass, "plainCalls"), &value);
    return value;
}

class ScriptCloneApi : public EngineScriptsTest
{
protected:
    // A failed addition is recorded as a non-fatal failure and the pointer is still returned, so
    // the caller has to check it for null before using it.
    CilBehaviour* AddNamed(GameObject& gameObject)
    {
        EngineString error;
        Vexel::Component* added = AddComponentFromScripting(gameObject, TestClass("Named"), &error);
        EXPECT_TRUE(error.empty()) << error.c_str();
        // The cast is unchecked: it relies on Named being a behaviour class. A null result stays
        // null.
        return static_cast<CilBehaviour*>(added);
    }
};

TEST_F(ScriptCloneApi, AScriptClassAddedFromCodeGetsOneScriptAssetThatItsClonesShare)
{
    QorvClass* named = TestClass("Named");
    ASSERT_NE(named, nullptr);
    // The starting point for the checks below: a script already listed for the class would let
    // them pass without the additions having made one.
    ASSERT_EQ(FindScriptByClass(m_Manager->GetScripts(), named), nullptr);
    GameObject* first = CreateGameObject("first", "Transform", nullptr);
    GameObject* second = CreateGameObject("second", "Transform", nullptr);
    CilBehaviour* a = AddNamed(*first);
    CilBehaviour* b = AddNamed(*second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);

    CilScript* script = FindScriptByClass(m_Manager->GetScripts(), named);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->GetClass(), named);
    EXPECT_EQ(a->GetScript().GetInstanceID(), script->GetInstanceID());
    EXPECT_EQ(b->GetScript().GetInstanceID(), script->GetInstanceID()) << "the second addition reuses it";
    // The search above returns a single script and so cannot show a duplicate; walking the whole
    // list can.
    size_t count = 0;
    for (const PPtr<CilScript>& entry : m_Manager->GetScripts())
        if (CilScript* each = entry; each != nullptr && each->GetClass() == named)
            ++count;
    EXPECT_EQ(count, 1u);

    // Written to the instance of a after both additions, so a clone that reads 5 took it from its
    // source.
    int32_t calls = 5;
    qorv::vm::Field::SetValue(a->GetCachedScriptingObject(),
                              qorv::vm::Class::GetFieldFromName(named, "plainCalls"), &calls);
    struct Case
    {
        const char* name;
        Object* source;
    };
    const Case cases[] = {{"the game object", first}, {"the component", a}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Object* clone = InstantiateObject(*c.source, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1));
        ASSERT_NE(clone, nullptr);
        // InstantiateObject returns the same kind of object it was given: a game object for the
        // first case and a component for the second. Both are brought to the clone's game object,
        // where the lookup by class starts.
        GameObject* gameObject = clone->Is<GameObject>() ? static_cast<GameObject*>(clone)
                                                         : static_cast<Vexel::Component*>(clone)->GetGameObjectPtr();
        ASSERT_NE(gameObject, nullptr);
        QorvObject* found = Scripting::GetComponentFastPath(gameObject, TypeOf(named));
        ASSERT_NE(found, nullptr) << "found by its class";
        EXPECT_NE(found, a->GetCachedScriptingObject());
        EXPECT_EQ(PlainCalls(found), 5);
        // Goes back from the managed instance to its native behaviour, which shows that the
        // clone's two halves are joined.
        auto* behaviour = static_cast<CilBehaviour*>(ScriptingWrapper::GetCachedPointer(found));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetScript().GetInstanceID(), script->GetInstanceID());
        if (!clone->Is<GameObject>())
        {
            // Checked for the component case alone: there the clone is itself the behaviour, so
            // its managed object must be the instance found. For a game object it would be a
            // different object.
            EXPECT_EQ(Scripting::GetOrCreateManagedObject(clone), found) << "the clone has a managed object";
        }
    }
}
} // namespace clonefix_api_tests
