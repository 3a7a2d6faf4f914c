#pragma once
// RuntimeInitializeOnLoadManager: the table of static script methods marked to run on load
// (global manager slot 19, persistent type id 300). They run around the player's first scene:
// the before-scene-load methods before the scene's objects are woken, the after-scene-load
// methods after. At each moment the methods of the engine's own assemblies run first, then those
// of the game, each list in its stored order; the order lists index the method records, which
// index the class records, which index the assembly and namespace names.
//
// The methods are found and called through the scripting bridge (RuntimeInitializeScripting.h):
// a class or method that is missing is skipped silently, a method that throws is logged by the
// call and the others still run. An index read from data that points outside its list skips that
// entry with an error.
//
// Thread rules: main thread. The lists do not change after loading.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Engine/ClassIDs.h"

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::RuntimeInitializeOnLoadManager;

    // ExecuteInitializeOnLoad's argument.
    enum LoadType : int32_t
    {
        kAfterSceneLoad = 0,
        kBeforeSceneLoad = 1,
    };
    // Scene load modes whose loads run the methods: the player's first scene (2) and mode 4.
    static constexpr int32_t kLoadModeFirstScene = 2;
    static constexpr int32_t kLoadModeRunsInitializeOnLoad = 4;

    // One class that has such methods. Only the first three fields are used when calling.
    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0; // into m_AssemblyNames
        int32_t m_NamespaceIndex = 0;    // into m_NamespaceNames
        EngineString m_ClassName{kMemString};
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsVexelClass = false;

        static const char* GetTypeString() { return "ClassInfo"; }
        static constexpr bool MightContainPPtr() { return false; }
        static constexpr size_t MinimumStreamSize() { return 24; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
        friend bool operator==(const ClassInfo& a, const ClassInfo& b);
    };

    // One method. The order lists are already in call order: m_OrderNumber is only stored.
    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0; // into m_ClassInfos
        EngineString m_MethodName{kMemString};
        int32_t m_OrderNumber = 0;

        static const char* GetTypeString() { return "ClassMethodInfo"; }
        static constexpr bool MightContainPPtr() { return false; }
        static constexpr size_t MinimumStreamSize() { return 12; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
        friend bool operator==(const ClassMethodInfo& a, const ClassMethodInfo& b);
    };

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);

    // Runs the methods of a moment: kBeforeSceneLoad runs the engine's before-list, then the
    // game's; any other value the two after-lists. Each list is copied before it runs.
    void ExecuteInitializeOnLoad(int32_t loadType);

    // The scene loading's callbacks, called before and after a loaded scene's objects are woken:
    // for load modes 2 and 4 they run the methods of that moment on the manager of slot 19.
    static void BeforeSceneAwake(int32_t loadMode);
    static void AfterSceneAwake(int32_t loadMode);
    // The class callbacks: the two above join (and leave) the scene-loaded events of
    // EngineCallbacks.
    static void InitializeClass();
    static void CleanupClass();

    // --- Serialized fields, in transfer order ---------------------------------------------------
    dynamic_array<EngineString> m_AssemblyNames;
    dynamic_array<EngineString> m_NamespaceNames;
    dynamic_array<ClassInfo> m_ClassInfos;
    dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
    // Indices into m_ClassMethodInfos, in call order.
    dynamic_array<int32_t> m_BeforeVexelMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterVexelMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;

protected:
    ~RuntimeInitializeOnLoadManager() override = default;

private:
    void RunOrderList(const dynamic_array<int32_t>& order);
    void RunMethod(int32_t methodIndex);
};

// Manager slot 19, or null.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();

void RegisterClass_RuntimeInitializeOnLoadManager();
