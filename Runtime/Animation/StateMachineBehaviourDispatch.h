#pragma once
// StateMachineBehaviourDispatch: how state machine messages reach the script behaviours attached to
// states. The sender (the controller playable) gives its status, the behaviour references and the
// description: state keys (state id, layer index) sorted by id then layer, each with a range into
// the behaviour index array, whose entries index the references.
//
// Messages (identifier, script method, arguments):
//   1 "OnStateEnter", 2 "OnStateExit", 4 "OnStateUpdate", 8 "OnStateMove", 16 "OnStateIK":
//       animator, state information, layer index (+ the controller playable for four parameters)
//   32 "OnStateMachineEnter", 64 "OnStateMachineExit":
//       animator, state machine id (+ the controller playable for three parameters)
// Any other identifier logs the warning kUnknownMessage (hexadecimal, tagged with the animator's
// instance id) once per behaviour that would have received it.
//
// The methods are the checked ones of the behaviour's script cache, slots 22 to 28 in the order of
// the table (RegisterStateMachineBehaviourMethods): a state message method with 3 parameters must
// take (Animator, AnimatorStateInfo, int) and one with 4 parameters (Animator, AnimatorStateInfo,
// int, AnimatorControllerPlayable); a state machine message method with 2 parameters (Animator,
// int) and with 3 (Animator, int, AnimatorControllerPlayable). A method whose parameters differ is
// no method; other parameter counts are kept unchecked.
//
// Any behaviour call may destroy objects: behaviours are resolved by reference for each call, and
// the sender's status is read before each one.
//
// Thread rules: main thread.
#include <cstddef>
#include <cstdint>
#include <utility>
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/PPtr.h"

class Object;

namespace StateMachineBehaviourTexts
{
constexpr const char* kUnknownMessage = "Unknow Message ID: %x";
} // namespace StateMachineBehaviourTexts

// Serialized as "StateKey" ("m_StateID", "m_LayerIndex") and "StateRange" ("m_StartIndex",
// "m_Count").
struct StateKey
{
    uint32_t stateID;
    int32_t layerIndex;
    static const char* GetTypeString() { return "StateKey"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stateID, "m_StateID");
        transfer.Transfer(layerIndex, "m_LayerIndex");
    }
};
inline bool operator<(const StateKey& a, const StateKey& b)
{
    return a.stateID != b.stateID ? a.stateID < b.stateID : a.layerIndex < b.layerIndex;
}

struct StateRange
{
    uint32_t startIndex;
    uint32_t count;
    static const char* GetTypeString() { return "StateRange"; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr size_t MinimumStreamSize() { return 8; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(startIndex, "m_StartIndex");
        transfer.Transfer(count, "m_Count");
    }
};

struct StateMachineBehaviourDescription
{
    dynamic_array<std::pair<StateKey, StateRange>> ranges{kMemDynamicArray}; // sorted by key
    dynamic_array<uint32_t> behaviourIndices{kMemDynamicArray};
};

class IStateMachineBehaviourSender
{
public:
    // 1 while the animator may go on evaluating.
    virtual int32_t GetStatus() const = 0;
    virtual const dynamic_array<PPtr<Object>>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourDescription& GetBehaviourDescription() const = 0;

protected:
    ~IStateMachineBehaviourSender() = default;
};

// Registers and clears the seven script method slots with their signature checkers (the animation
// module's start and stop, before any script cache is built).
void RegisterStateMachineBehaviourMethods();
void UnregisterStateMachineBehaviourMethods();
// The script cache slot of a message identifier, -1 for an unknown one.
int32_t GetStateMachineBehaviourSlot(uint32_t messageID);

// The range of a key, (0, 0) when absent.
StateRange FindBehaviourRange(const StateMachineBehaviourDescription& description, const StateKey& key);

class StateMachineBehaviourDispatch
{
public:
    explicit StateMachineBehaviourDispatch(IStateMachineBehaviourSender* sender) : m_Sender(sender) {}

    // True when at least one behaviour method ran without a script exception.
    bool SendStateMessage(const AnimatorStateInfoWords& stateInfo, int32_t layerIndex, uint32_t messageID);
    bool SendStateMachineMessage(int32_t stateMachineID, int32_t layerIndex, uint32_t messageID);
    bool IsSenderValid() const { return m_Sender != nullptr && m_Sender->GetStatus() == 1; }

    Object* animator = nullptr;
    PlayableHandle controllerPlayable = kNullPlayableHandle;

private:
    bool Dispatch(const StateKey& key, const AnimatorStateInfoWords* stateInfo, int32_t value,
                  uint32_t messageID, bool stateForm);
    IStateMachineBehaviourSender* m_Sender;
};
