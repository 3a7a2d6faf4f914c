// Adding components of managed classes (AddComponentFromScripting.h).
#include "Runtime/Cil/AddComponentFromScripting.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ManagedAttributes.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"

namespace
{
// Required components nest through script classes; a chain deeper than this is a cycle.
constexpr int kMaxRequiredDepth = 32;

// A null error means the caller wants no text, so failure paths can call this without a check of
// their own.
void SetError(EngineString* error, const char* text)
{
    if (error != nullptr)
        *error = text;
}

void SetError(EngineString* error, const FormatBuffer& text)
{
    SetError(error, text.Text());
}

// The test runs one way: a derived klass satisfies a wanted base, but a base does not satisfy a
// wanted derived class.
bool IsOfClass(QorvClass* klass, QorvClass* wanted)
{
    return klass == wanted || qorv::vm::Class::HasParent(klass, wanted);
}

// Whether a component of the managed class (or derived) is on the game object.
bool HasComponentOfClass(const GameObject& gameObject, QorvClass* klass)
{
    const RTTI* nativeType = Scripting::NativeTypeForClass(klass);
    // A script class is matched by its managed class only; an engine class by its native type too.
    const bool script = nativeType != nullptr && nativeType->IsDerivedFrom(*CilBehaviour::GetTypeStatic());
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Vexel::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.GetType()->IsDerivedFrom(*CilBehaviour::GetTypeStatic()))
        {
            // A behaviour that has no class yet matches nothing and is passed over.
            QorvClass* own = static_cast<const CilBehaviour&>(component).GetClass();
            if (own != nullptr && IsOfClass(own, klass))
                return true;
        }
        else if (!script && nativeType != nullptr && component.GetType()->IsDerivedFrom(*nativeType))
            return true;
    }
    return false;
}

Vexel::Component* AddScriptComponentUnchecked(GameObject& gameObject, QorvClass* klass)
{
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(gameObject, ClassID::CilBehaviour));
    if (behaviour == nullptr)
        return nullptr;
    // The handle is taken before the class is set and read afterwards, so a behaviour destroyed
    // during that call is returned as null instead of a dangling pointer.
    const LiveObject<CilBehaviour> live(*behaviour);
    behaviour->SetClassAndInstance(klass);
    return live.Get();
}

// Adds what klass requires first, calling itself one level deeper for each missing class, and
// klass itself last. Null means failure, and components already added for earlier requirements
// stay on the object.
Vexel::Component* Add(GameObject& gameObject, QorvClass* klass, EngineString* error, int depth)
{
    const RTTI* nativeType = Scripting::NativeTypeForClass(klass);
    if (nativeType == nullptr)
    {
        SetError(error, FormatBuffer("AddComponent asking for \"%s\" which is not a Vexel engine type.",
                                     qorv::vm::Class::GetName(klass)));
        return nullptr;
    }
    // Engine classes leave here, also when reached as a requirement of a script; the checks below
    // apply to script classes alone.
    if (!nativeType->IsDerivedFrom(*CilBehaviour::GetTypeStatic()))
        return AddComponentWithDependencies(gameObject, nativeType->persistentTypeID, error);

    // The script asset of the class is made when the scripting manager has none, so that the
    // component names its script and its clones bind to it like those of loaded components.
    if (CilManager* manager = GetCilManagerPtr())
        if (FindScriptByClass(manager->GetScripts(), klass) == nullptr)
            CreateCilScriptForClass(klass);

    const char* name = qorv::vm::Class::GetName(klass);
    if (gameObject.IsDestroying())
    {
        SetError(error, "Can't add component to object that is being destroyed.");
        return nullptr;
    }
    // The search is for the class returned here, not for klass. If that is a base shared by two
    // scripts, having one of them on the object blocks adding the other.
    QorvClass* unique = ManagedAttributeManager::GetParentTypeDisallowingMultipleInclusion(klass);
    if (unique != nullptr && HasComponentOfClass(gameObject, unique))
    {
        SetError(error, FormatBuffer("Can't add component '%s' to %s because such a component is already "
                                     "added to the game object!",
                                     name, gameObject.GetName()));
        return nullptr;
    }
    // A class is added only after its requirements, so the search for existing components cannot
    // stop a cycle. If A requires B and B requires A, the calls alternate from depth 0 until the
    // one at depth 32 is refused.
    if (depth >= kMaxRequiredDepth)
    {
        SetError(error, FormatBuffer("Can't add component '%s' to %s: its required components require "
                                     "each other.",
                                     name, gameObject.GetName()));
        return nullptr;
    }
    const LiveObject<GameObject> host(gameObject);
    // The required types are read into a managed array the collector sees while script code runs.
    if (QorvArray* required = ManagedAttributeManager::GetRequiredComponents(klass))
    {
        const int32_t count = qorv::vm::Array::GetLength(required);
        for (int32_t i = 0; i < count; ++i)
        {
            auto* type =
                reinterpret_cast<QorvReflectionType*>(qorv::codegen::ArrayElement<QorvObject*>(required, i));
            QorvClass* requiredClass = type != nullptr ? qorv_class_from_system_type(type) : nullptr;
            // Fetched again on every pass, because adding the previous requirement may have
            // destroyed the game object.
            GameObject* current = host.Get();
            if (current == nullptr)
                return nullptr;
            // Entries without a class are skipped, as are those already satisfied, so a type
            // listed twice is added once when no component of it existed before.
            if (requiredClass == nullptr || HasComponentOfClass(*current, requiredClass))
                continue;
            if (Add(*current, requiredClass, error, depth + 1) == nullptr)
            {
                // The text of the innermost failure is kept; this general one is used only when
                // the nested call failed without leaving any.
                if (error != nullptr && error->empty())
                    SetError(error, FormatBuffer("Adding component failed. Add required component of type "
                                                 "'%s' to the game object '%s' first.",
                                                 qorv::vm::Class::GetName(requiredClass), name));
                return nullptr;
            }
        }
    }
    // The last requirement may also have destroyed the object, so the handle is read once more
    // before klass itself is added.
    GameObject* current = host.Get();
    return current != nullptr ? AddScriptComponentUnchecked(*current, klass) : nullptr;
}
} // namespace

// Entry point for script calls: it rejects a null class before anything reads its type or name,
// then starts the recursion at depth 0. A null result means that nothing of class klass was added
// or that it did not survive its setup.
Vexel::Component* AddComponentFromScripting(GameObject& gameObject, QorvClass* klass, EngineString* error)
{
    if (klass == nullptr)
    {
        SetError(error, "AddComponent asking for invalid type");
        return nullptr;
    }
    return Add(gameObject, klass, error, 0);
}
