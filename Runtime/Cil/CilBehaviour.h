#pragma once
// CilBehaviour: the component that runs a script class (class "CilBehaviour", persistent id 114,
// base Behaviour). It names its script asset (m_Script), holds one reference to the script cache of
// the script's class, keeps its managed instance as the object's cached scripting object (the
// instance's native-pointer field points back here), and heads the list of its running coroutines:
// a started coroutine's record joins the list at its end (ListNode.h).
//
// Life cycle: a read transfer binds the script (SetScript), which makes the managed instance.
// Being added (enabled on an active game object) queues the first Main/Start with the delayed-call
// manager (delay -10, modes 1|2|4), joins the update managers for the methods the script has, then
// runs Awake once and OnEnable. Main and Start run once, at the first of: that delayed call, the
// first Update/LateUpdate/FixedUpdate, GUI, render-object or image-filter call. Being removed runs
// OnDisable (once awake); the pre-destroy step runs OnDestroy (once awake). A StateMachineBehaviour
// script joins no manager and receives no update or message.
//
// Serialized form: Behaviour's fields, "m_Script" (PPtr<CilScript>), "m_Name" (string), then the
// serialized fields of the script class when there is a managed instance, through the class's
// command lists (Serialization/ScriptSerialization.h), described and read against the class of the
// behaviour's script cache. A read binds the script read when it is in memory with its class
// resolved (else waking does) before the script's fields are read; a pointer remap that changes
// "m_Script" binds the new script. A read that cannot bind (on the loading thread, or before its
// script was read) keeps the object's stored bytes with their layout, its persistent pointers
// turned into instance ids while the file is still being read; binding the script after the read
// (BindScriptAfterRead, at the latest when the behaviour wakes) gives the new instance those
// fields right after its constructor, so Awake sees what a bound read would have given it. Data
// without a stored layout (a file without type trees) is laid out as the bound class describes it,
// and its references to other objects, which no longer resolve then, read as none.
//
// The type record's factory is ProduceCilBehaviour, which the object loader reaches through
// Object::Produce for every object of class id 114 it reads.
//
// Thread rules: produced and read on any thread that creates objects (the loading thread
// included); binding the script and everything else on the main thread. The fields a read keeps
// are written by the reading thread before the object is integrated and used and freed on the
// main thread afterwards.
#include <cstdint>
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AnimationBinding.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Objects/PPtr.h"

class CachedReader;
class CilScript;
class TypeTree;
struct CilBehaviourKeptFields;
struct QorvException;
struct QorvObject;

class CilBehaviour : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(CilBehaviour, Behaviour)
public:
    // The delayed call of the first Main/Start: queued with this delay and these modes.
    static constexpr float kStartDelay = -10.0f;
    static constexpr uint32_t kStartCallModes = 7;

    // No script, no script cache, no managed instance, an empty coroutine list.
    CilBehaviour(MemLabelId label, ObjectCreationMode mode);

    // Stops every coroutine (one started in OnDisable or OnDestroy included), leaves every list,
    // releases the audio filter and the script cache.
    void CleanupBeforeDestroy() override;
    void AwakeFromLoad(int32_t mode) override;
    // The serialized layout follows the bound script class.
    bool HasInstanceSpecificLayout() const override { return true; }
    // The script reset hook: with a managed instance and while the world is not playing, the
    // script's parameterless instance method "Reset" runs (a managed exception is logged).
    void ResetDefaults() override;
    // The game object's name when attached, else the own name.
    const char* GetName() const override;
    void SetName(const char* name) override;

    // The message mask of the physics and animation code (bits of the handled messages).
    uint32_t GetSupportedMessages() override;
    // The pre-destroy step: OnDisable (scriptable objects) and OnDestroy once awake. A second call
    // logs kDestroyImmediateError and does nothing.
    void WillDestroyComponent() override;
    // Set by the first WillDestroyComponent, for good: from then on (OnDestroy included) the
    // behaviour starts no coroutine.
    bool IsBeingDestroyed() const override { return m_BeingDestroyed; }
    // Stops all coroutines, then Behaviour's step.
    void Deactivate(int32_t mode) override;
    // Object's step, then the pass nodes' direct calls follow the new instance.
    void SetCachedScriptingObject(QorvObject* wrapper) override;

    // The update passes' calls: the slot's direct call (CilScriptCache::updateCalls) once Start has
    // run, with the instance, while added; otherwise CallUpdateMethod. Final: each pass calls its
    // node's direct call while the node carries one (RefreshPassCalls), else the node's direct
    // entry (PassUpdate, PassFixedUpdate, PassLateUpdate), which does the same.
    void Update() final;
    void FixedUpdate() final;
    void LateUpdate() final;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The GUI module's call for one event of the display: Main/Start first, then the module runs
    // OnGUI; true when the event was used.
    virtual bool DoGUI(int32_t useLayout, int32_t skinMode, int32_t display);
    // The id list of the behaviour's GUI controls, made on first use.
    GUIIDList& GetGUIIDList();
    // The render manager's call for the OnRenderObject list: Main/Start first, then OnRenderObject
    // while the game object is active.
    void RenderObject();

    // --- Script and instance ---------------------------------------------------------------------
    const PPtr<CilScript>& GetScript() const { return m_Script; }
    // Binds the script (see the file comment); `instance` is an existing managed instance to bind
    // or null for a new one.
    void SetScript(CilScript* script, QorvObject* instance = nullptr);
    // The class alone (scriptable-object creation): the script of that class in the scripting
    // manager when there is one, else the class without a script asset.
    void SetClassAndInstance(QorvClass* klass, QorvObject* instance = nullptr);
    // A behaviour read without binding its script (away from the main thread, or before its
    // script was read) binds it now and gives the new instance the fields the read kept; nothing
    // when bound or without a script. True when it bound (the new instance's constructor and its
    // after-read callback ran: any object may be gone).
    bool BindScriptAfterRead();
    // Whether a read left script fields for BindScriptAfterRead.
    bool HasKeptScriptFields() const { return m_KeptFields != nullptr; }
    // Drops the managed instance and binds the class's cache and a new (or the given) instance.
    void RebuildCilInstance(QorvClass* klass, CilScript* script, QorvObject* instance);
    bool CanAssignScript(CilScript* script) const;
    // The class of the cache, or null.
    QorvClass* GetClass() const;
    // Namespace + "." + class name of the script (or of the cache's class); empty without either.
    EngineString GetScriptFullClassName() const;

    // The cache of the bound script class, or null. The behaviour holds one reference.
    const CilScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // Holds the cache (retained; the previous one released) without touching the instance.
    void SetScriptCache(const CilScriptCache* cache);

    // The script kind of the bound class (CilScriptType); -1 without a script cache.
    int32_t GetScriptType() const;
    // The execution order of the bound class; 0 without a script cache.
    int32_t GetScriptExecutionOrder() const;

    // --- Calls --------------------------------------------------------------------------------------
    // Sets awake-called, runs __internalAwake then Awake; an exception in Awake disables the
    // behaviour.
    void CallAwake();
    // Main then Start, once.
    void CallStart();
    // An update pass of the slot (see the file comment) through the runtime's invoke, with every
    // check made here.
    void CallUpdateMethod(int32_t slot);
    // Calls the method on the instance with no argument (parameter count must be 0); false when it
    // raised.
    bool CallMethodIfArgsMatch(ScriptingMethodRef method);
    // Calls a parameterless instance method of that name; false when there is none.
    bool CallMethodByName(const char* name);
    // Calls a method (an exception is logged); an enumerator it returns runs as a coroutine of this
    // behaviour (Coroutine.h).
    QorvObject* CallMethodOrCoroutine(ScriptingMethodRef method);

    bool IsAwakeCalled() const { return m_AwakeCalled; }
    bool IsStartCalled() const { return m_StartCalled; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    int32_t GetAudioFilterHandle() const { return m_AudioFilter; }
    // The audio filter's handle, made first when the script has OnAudioFilterRead and the game
    // object is active (it stays bypassed until the behaviour is enabled); 0 without one.
    int32_t GetOrCreateAudioFilterHandle();
    // The script's OnAudioFilterRead (null without one).
    ScriptingMethodRef GetAudioFilterReadMethod() const { return Method(kScriptSlotOnAudioFilterRead); }
    // The displays (bit d for display d) on which OnGUI runs.
    int32_t GetGUIOwnerID() const { return m_GUIOwnerID; }
    void SetGUIOwnerID(int32_t mask) { m_GUIOwnerID = mask; }
    const PassNode& GetUpdateNode() const { return m_UpdateNode; }
    const ListNode& GetGUINode() const { return m_GUINode; }
    ListNode& GetGUINode() { return m_GUINode; }

    // The running coroutines; a coroutine record is appended with ListElement::InsertBefore at the
    // list's head (BehaviourList::PushBack).
    BehaviourList& GetCoroutineList() { return m_Coroutines; }
    const BehaviourList& GetCoroutineList() const { return m_Coroutines; }

    static constexpr const char* kDestroyImmediateError =
        "DestroyImmediate should not be called on the same game object when destroying a CilBehaviour";
    static constexpr const char* kGUIStrippedMessage =
        "OnGUI function detected on CilBehaviour, but not called, because IMGUI module is stripped.\n";

    // Registers the message handler of all messages (class initialisation).
    static void InitializeClass();

protected:
    ~CilBehaviour() override;

private:
    void StopAllCoroutines();
    void LeaveLists();
    void WarnMissingScript() const;
    void SetAudioFilterBypass(bool bypass);
    void AddImageFilter();
    bool IsStateMachine() const { return m_ScriptCache != nullptr && m_ScriptCache->isStateMachineBehaviour; }
    ScriptingMethodRef Method(int32_t slot) const
    {
        return m_ScriptCache != nullptr && m_Methods != nullptr ? m_ScriptCache->GetMethod(slot)
                                                                : ScriptingMethodRef();
    }
    bool InstanceAlive() const { return GetCachedScriptingObject() != nullptr; }
    // Keeps the object's stored data for a read that found no instance: the cached reader's whole
    // range, described by `storedTree` (null: the layout is the bound class's).
    void KeepScriptFields(CachedReader& cache, const TypeTree* storedTree, uint32_t flags);
    void DropKeptScriptFields();
    // Reads the kept fields into the instance (bound just now) and drops them.
    void ApplyKeptScriptFields(CilBehaviourKeptFields& kept);
    // The update calls of the cache while its methods are bound and Start has been called, else
    // the empty ones.
    void RefreshUpdateCalls();
    // Sets the pass nodes' direct calls from the update calls and the instance (PassNode).
    void RefreshPassCalls();
    void RunUpdateSlot(int32_t slot);
    // The passes' direct entries of the update nodes (what Update, FixedUpdate and LateUpdate do).
    static void PassUpdate(Behaviour& behaviour);
    static void PassFixedUpdate(Behaviour& behaviour);
    static void PassLateUpdate(Behaviour& behaviour);

    // What the update passes read comes first, next to the base classes' fields they read (the
    // instance id, the managed instance, the added flag), so that a pass over many behaviours
    // touches few cache lines of each. m_UpdateCalls: kScriptUpdateSlotCount calls, never null.
    const ScriptingDirectCall* m_UpdateCalls;
    PassNode m_UpdateNode{this, &PassUpdate};
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    const CilScriptCache* m_ScriptCache = nullptr;
    const ScriptingMethodRef* m_Methods = nullptr;
    PPtr<CilScript> m_Script;
    EngineString m_Name{kMemBaseObject};
    BehaviourList m_Coroutines;
    PassNode m_FixedUpdateNode{this, &PassFixedUpdate};
    PassNode m_LateUpdateNode{this, &PassLateUpdate};
    ListNode m_GUINode{this};
    ListNode m_RenderObjectNode{this};
    CilBehaviourGUIState* m_GUIState = nullptr;
    int32_t m_GUIOwnerID = 1;
    bool m_UseGUILayout = true;
    bool m_BeingDestroyed = false;
    int32_t m_AudioFilter = 0;
    // Owned; what a read that could not bind kept for BindScriptAfterRead, else null.
    CilBehaviourKeptFields* m_KeptFields = nullptr;
};

// The factory of CilBehaviour's type record: one CilBehaviour allocated under the label (alignment
// 16) and constructed with (label, mode). When the construction fails the memory is released under
// the same label and the failure passes on to the caller.
Object* ProduceCilBehaviour(MemLabelId label, ObjectCreationMode mode);

// Binds a script behaviour made by cloning, before any field is copied into it, so that it has a
// managed instance to receive the source's fields: to the source's script asset when that resolves
// to a class, else to the source's class alone. Nothing happens when the source has neither or when
// either object is no script behaviour. The new instance's constructor is script code and may
// destroy the clone; the caller looks the clone up again by instance id.
void BindClonedCilBehaviour(Object& source, Object& clone);

// Registers CilBehaviour (ClassID::CilBehaviour) with ProduceCilBehaviour as its factory, and the
// field renames of old data.
void RegisterClass_CilBehaviour();

// The animation binding of a script behaviour's "m_Enabled": the value is 1 when enabled, 0 when
// not; a value further than 0.001 from 0 enables.
class CilBehaviourPropertyBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& curve) const override;
    void SetFloatValue(const BoundCurve& curve, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    // 1 for "m_Enabled" when not an object-reference curve.
    int32_t GenerateBinding(const char* attribute, bool isPPtrCurve,
                            GenericBinding& outBinding) const override;
    // The persistent type id of "bool".
    int32_t BindValue(Object& target, const GenericBinding& binding, int32_t& outIndex) const override;
    void GetAnimatableProperties(Object&, AnimationBindingInfo&) const override {}
    void GetBindingInfo(const GenericBinding&, AnimationBindingInfo&) const override {}
};
constexpr int32_t kBoolPersistentTypeID = 100001;
// Made at start-up (the animation module registers it for type 114) and freed at shutdown.
CilBehaviourPropertyBinding* CreateCilBehaviourPropertyBinding();
void DestroyCilBehaviourPropertyBinding();
CilBehaviourPropertyBinding* GetCilBehaviourPropertyBinding();

// The loader's order of objects: per registered type a (sort class, order) pair, all (14, 0);
// a script behaviour's order is its script's execution order.
class TypeOrderTable
{
public:
    static constexpr int32_t kDecideFromType = 14;
    explicit TypeOrderTable(size_t typeCount);
    // kDecideFromType for every registered type; -1 for null or an unregistered type.
    int32_t GetSortClass(const RTTI* type) const;
    // The script's execution order for a CilBehaviour (0 without a cache), else the type's entry.
    int32_t GetOrder(int32_t instanceID, const RTTI* type) const;

private:
    struct Entry
    {
        int32_t sortClass;
        int32_t order;
    };
    dynamic_array<Entry> m_Entries{kMemIO};
};
void CreateTypeOrderTable();
void DestroyTypeOrderTable();
TypeOrderTable* GetTypeOrderTable();
