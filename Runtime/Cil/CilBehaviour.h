#pragma once
// CilBehaviour: the component that runs a script class (class "CilBehaviour", persistent id 114,
// base Behaviour). It points to the script cache of its class (none until a class is bound), keeps
// its managed instance as the object's cached scripting object, and heads the list of its running
// coroutines: a started coroutine's record joins the list at its end (ListNode.h).
//
// The type record's factory is ProduceCilBehaviour, which the object loader reaches through
// Object::Produce for every object of class id 114 it reads.
//
// Thread rules: produced on any thread that creates objects (the loading thread included);
// everything else on the main thread.
#include <cstdint>
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ListNode.h"

class CilBehaviour : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(CilBehaviour, Behaviour)
public:
    // No script class, no script cache, no managed instance, an empty coroutine list.
    CilBehaviour(MemLabelId label, ObjectCreationMode mode);

    // The serialized layout follows the bound script class.
    bool HasInstanceSpecificLayout() const override { return true; }
    // The script reset hook: with a managed instance and while the world is not playing, the
    // script's parameterless instance method "Reset" runs (a managed exception is logged).
    void ResetDefaults() override;

    // The cache of the bound script class, or null. The cache outlives every behaviour bound to it.
    const CilScriptCache* GetScriptCache() const { return m_ScriptCache; }
    void SetScriptCache(const CilScriptCache* cache) { m_ScriptCache = cache; }

    // The script kind of the bound class (CilScriptType); -1 without a script cache.
    int32_t GetScriptType() const;
    // The execution order of the bound class; 0 without a script cache.
    int32_t GetScriptExecutionOrder() const;

    // The running coroutines; a coroutine record is appended with ListElement::InsertBefore at the
    // list's head (BehaviourList::PushBack).
    BehaviourList& GetCoroutineList() { return m_Coroutines; }
    const BehaviourList& GetCoroutineList() const { return m_Coroutines; }

protected:
    ~CilBehaviour() override = default;

private:
    const CilScriptCache* m_ScriptCache = nullptr;
    BehaviourList m_Coroutines;
};

// The factory of CilBehaviour's type record: one CilBehaviour allocated under the label (alignment
// 16) and constructed with (label, mode). When the construction fails the memory is released under
// the same label and the failure passes on to the caller.
Object* ProduceCilBehaviour(MemLabelId label, ObjectCreationMode mode);

// Registers CilBehaviour (ClassID::CilBehaviour) with ProduceCilBehaviour as its factory.
void RegisterClass_CilBehaviour();
