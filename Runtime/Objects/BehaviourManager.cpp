#include "Runtime/Objects/BehaviourManager.h"
#include <algorithm>
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Behaviour.h"

namespace
{
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;

// The node's direct call; the call may destroy the node's owner, so the report of an escaped
// exception names it by the id the node keeps.
[[gnu::always_inline]] inline void CallDirect(const PassNode& node, PassNode::DirectCode code)
{
    const int32_t instanceID = node.GetOwnerInstanceID();
    try
    {
        code(node.GetDirectSelf(), node.GetDirectMethod());
    }
    catch (...)
    {
        void (*report)(int32_t) = GetEngineServices().reportEscapedScriptException;
        if (report == nullptr)
            throw;
        report(instanceID);
    }
}
} // namespace

BaseBehaviourManager::~BaseBehaviourManager() = default;

void BaseBehaviourManager::AddBehaviour(PassNode& node, int32_t executionOrder)
{
    std::unique_ptr<Lists>& lists = m_Lists[executionOrder];
    if (lists == nullptr)
        lists = std::make_unique<Lists>();
    lists->pending.PushBack(node);
    const size_t wanted = lists->visited + ++lists->added;
    if (lists->order.size() < wanted)
        lists->order.resize(std::max(wanted, lists->order.size() * 2));
}

template <class Call> void BaseBehaviourManager::RunPass(Call call)
{
    for (auto& entry : m_Lists)
        entry.second->active.SpliceToBack(entry.second->pending);

    // Entries created during the pass are visited too (std::map iterators stay valid on insert);
    // their active lists are empty since additions go to the pending lists. Each list is walked in
    // place: a node that leaves it before the walk reaches it is not called.
    for (auto& entry : m_Lists)
    {
        Lists& lists = *entry.second;
        const size_t known = lists.visited;
        lists.added = 0;
        lists.visited = ListWalk(lists.active.First())
                            .VisitInOrder(lists.active.End(), lists.order, known,
                                          [&call](ListElement& element)
                                          {
                                              // Only AddBehaviour puts nodes into the lists.
                                              const PassNode& node = static_cast<PassNode&>(element);
                                              if (PassNode::DirectCode code = node.GetDirectCode()) [[likely]]
                                                  CallDirect(node, code);
                                              else if (ListNode::PassCall direct = node.GetCall())
                                                  direct(*node.GetOwner());
                                              else
                                                  call(*node.GetOwner());
                                          });
    }
}

void BehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.Update(); });
}

void FixedBehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.FixedUpdate(); });
}

void LateBehaviourManager::Update()
{
    RunPass([](Behaviour& behaviour) { behaviour.LateUpdate(); });
}

BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

BehaviourManager* GetBehaviourManagerPtr()
{
    return gBehaviourManager;
}

void CreateBehaviourManagers()
{
    if (gBehaviourManager == nullptr)
        gBehaviourManager = SK_NEW(BehaviourManager, kMemManager)();
    if (gFixedBehaviourManager == nullptr)
        gFixedBehaviourManager = SK_NEW(FixedBehaviourManager, kMemManager)();
    if (gLateBehaviourManager == nullptr)
        gLateBehaviourManager = SK_NEW(LateBehaviourManager, kMemManager)();
}

void DestroyBehaviourManagers()
{
    SK_DELETE(gBehaviourManager, kMemManager);
    gBehaviourManager = nullptr;
    SK_DELETE(gFixedBehaviourManager, kMemManager);
    gFixedBehaviourManager = nullptr;
    SK_DELETE(gLateBehaviourManager, kMemManager);
    gLateBehaviourManager = nullptr;
}
