/*
 * Answers class queries about script assets and script components and raises managed exceptions,
 * all through one shared object that holds no state. Queries that take an engine object check its
 * type before the downcast, so another type yields null or false.
 */
#include "Runtime/Cil/CilGameObjectScripting.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Transform/GameObjectUtility.h"

namespace
{
class CilGameObjectScripting final : public IGameObjectScriptingBridge
{
public:
    QorvClass* GetScriptClass(Object& script) override
    {
        return script.Is<CilScript>() ? static_cast<CilScript&>(script).GetClass() : nullptr;
    }
    QorvClass* GetManagedClass(Vexel::Component& component) override
    {
        if (!component.Is<CilBehaviour>())
            return nullptr;
        // The class is read from the cached script object, so a behaviour that has none yields
        // null.
        QorvObject* instance = static_cast<CilBehaviour&>(component).GetCachedScriptingObject();
        return instance != nullptr ? instance->klass : nullptr;
    }
    bool IsClassOrSubclassOf(QorvClass* klass, QorvClass* ancestor) override
    {
        // A null on either side gives false before the runtime is asked.
        return klass != nullptr && ancestor != nullptr &&
               qorv::vm::Class::IsSubclassOf(klass, ancestor, false);
    }
    bool GetScriptClassFullName(Vexel::Component& component, EngineString& out) override
    {
        if (!component.Is<CilBehaviour>())
            return false;
        EngineString name = static_cast<CilBehaviour&>(component).GetScriptFullClassName();
        // An empty name counts as failure, and out keeps its old value.
        if (name.empty())
            return false;
        out = name;
        return true;
    }
    void RaiseNullReferenceException(const char* message) override
    {
        // The message goes in as an argument, so a percent sign in it, as in "50%d", is not read
        // as a format directive.
        Scripting::RaiseNullReferenceException("%s", message);
    }
    void RaiseEngineException(const char* message) override { Scripting::RaiseVexelException("%s", message); }
};
} // namespace

IGameObjectScriptingBridge& GetCilGameObjectScripting()
{
    // Built on the first call; later calls return the same object.
    static CilGameObjectScripting bridge;
    return bridge;
}
