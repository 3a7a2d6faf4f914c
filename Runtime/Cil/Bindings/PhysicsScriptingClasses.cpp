/*
 * Finds the managed classes and methods that the physics code needs and keeps them in two records,
 * one for 3D and one for 2D. The first call of a getter builds its record and registers the build
 * and release functions with the scripting class tables; later calls return the stored record. A
 * rebuild or release frees the record, so callers should fetch it anew and not keep the reference.
 */
#include "Runtime/Cil/Bindings/PhysicsScriptingClasses.h"
#include <new>
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Memory/Memory.h"

namespace
{
constexpr const char* kEngineAssembly = "VexelEngine.dll";
constexpr const char* kEngineNamespace = "VexelEngine";

QorvClass* Required(const char* name)
{
    return Scripting::FindClassRequired(kEngineAssembly, kEngineNamespace, name);
}

// Entries found this way may be null, so their users must test them.
QorvClass* Optional(const char* name)
{
    return Scripting::FindClassOptional(kEngineAssembly, kEngineNamespace, name);
}

ScriptingMethodHandle Method(const char* className, const char* methodName)
{
    return Scripting::FindMethodRequired(kEngineAssembly, kEngineNamespace, className, methodName);
}

// One lazily built record of type T per table; the build makes a new record current before it
// fills it and frees the one before.
template <class T> struct Table
{
    // Each record type gets its own pair of these statics, so 3D and 2D are built and released
    // independently.
    static T* s_Current;
    static bool s_Registered;

    // Resetting the pointer makes the next Get build again and makes a second release harmless.
    static void Release()
    {
        if (s_Current == nullptr)
            return;
        s_Current->~T();
        SK_FREE(kMemScriptManager, s_Current);
        s_Current = nullptr;
    }

    // The memory comes from SK_MALLOC with placement new, so freeing takes an explicit destructor
    // call and then SK_FREE with the same label.
    static T* MakeCurrent()
    {
        T* previous = s_Current;
        s_Current = new (SK_MALLOC(kMemScriptManager, sizeof(T))) T();
        if (previous != nullptr)
        {
            previous->~T();
            SK_FREE(kMemScriptManager, previous);
        }
        return s_Current;
    }

    // The build must leave s_Current set, as it is dereferenced at the end.
    static const T& Get(void (*build)())
    {
        if (s_Current == nullptr)
            build();
        // The flag outlives Release, so a record built again is not registered twice.
        if (!s_Registered)
        {
            s_Registered = true;
            Scripting::RegisterScriptingClassTable(build, &Release);
        }
        return *s_Current;
    }
};
template <class T> T* Table<T>::s_Current = nullptr;
template <class T> bool Table<T>::s_Registered = false;

void BuildPhysics()
{
    PhysicsScriptingClasses& table = *Table<PhysicsScriptingClasses>::MakeCurrent();
    table.collision = Required("Collision");
    table.contactPoint = Optional("ContactPoint");
    table.controllerColliderHit = Required("ControllerColliderHit");
    table.physicsRaycast = Method("Physics", "Raycast");
    table.physicsRaycastAll = Method("Physics", "RaycastAll");
    table.raycastHit = Optional("RaycastHit");
}

void BuildPhysics2D()
{
    Physics2DScriptingClasses& table = *Table<Physics2DScriptingClasses>::MakeCurrent();
    table.collision2D = Required("Collision2D");
    table.contactPoint2D = Optional("ContactPoint2D");
    table.physics2DRaycast = Method("Physics2D", "Raycast");
    table.physics2DGetRayIntersectionAll = Method("Physics2D", "GetRayIntersectionAll");
    table.raycastHit2D = Optional("RaycastHit2D");
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    return Table<PhysicsScriptingClasses>::Get(&BuildPhysics);
}

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    return Table<Physics2DScriptingClasses>::Get(&BuildPhysics2D);
}
