#pragma once
// The per-frame update lists of script behaviours: one manager per pass (Update, FixedUpdate,
// LateUpdate), each an ordered map from execution order (ascending) to an active and a pending
// list of PassNodes.
//
//   GetBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);   // from AddToManager
//   m_UpdateNode.Unlink();                                              // from RemoveFromManager
//
// Nodes added go to the pending list and are first called in the next pass. A pass walks each
// active list in place (ListWalk), so behaviours may add, remove, enable, disable or destroy
// behaviours (themselves included) from inside the calls: a node unlinked before the walk reaches
// it is not called. A node that carries a direct call (PassNode) is called through it, else
// through its owner's entry; an exception that escapes a direct call goes to the engine's
// escaped-script-exception report (EngineServices.h) with the owner's instance id, and without
// that report it leaves the pass as it would from the owner's entry. Each list keeps the order its last pass visited, which steers the next pass's
// walk (ListWalk::VisitInOrder); adding a behaviour makes room for it there. A pass allocates
// nothing.
//
// Thread rules: main thread; no lock.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>
#include "Runtime/Objects/ListNode.h"

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    // Releases every entry; nodes still linked are detached (their links become null).
    virtual ~BaseBehaviourManager();

    // One pass.
    virtual void Update() = 0;

    // Appends the node to the pending list of its execution order (unlinking it first).
    void AddBehaviour(PassNode& node, int32_t executionOrder);

    // Execution orders that have an entry (entries live as long as the manager).
    size_t GetEntryCount() const { return m_Lists.size(); }

protected:
    // Merges the pending lists, then calls `call` on every node's owner, by ascending order
    // (instantiated in BehaviourManager.cpp for the three passes).
    template <class Call> void RunPass(Call call);

private:
    struct Lists
    {
        BehaviourList active;  // called by the next pass, in call order
        BehaviourList pending; // added since the last pass
        // The nodes the last pass visited, in order (the first `visited` of them, as far as the
        // size goes), and the nodes added since; the size covers both.
        std::vector<ListElement*> order;
        size_t visited = 0;
        size_t added = 0;
    };
    std::map<int32_t, std::unique_ptr<Lists>> m_Lists;
};

class BehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager final : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The global instances; valid between the "Behaviour" class's initialise and clean-up callbacks.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
// Null before creation and after destruction.
BehaviourManager* GetBehaviourManagerPtr();

// Creates the three managers (Update, FixedUpdate, LateUpdate in that order) when absent, and
// destroys them.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
