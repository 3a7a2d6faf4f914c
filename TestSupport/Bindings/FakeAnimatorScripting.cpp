/*
 * Serves the animator and playable calls of the script bindings while using the engine's own
 * Animator class. Because that class has no room for test data, the controller flag and layers are
 * kept in a FakeAnimatorState found through StateOf by instance id. Animator commands are only
 * turned into text in calls, and parameter calls answer with values preset by the test. Playables
 * are made and owned here, linked in both directions by Connect, and handed out as handles that
 * carry a node and its version.
 */
#include "TestSupport/Bindings/FakeAnimatorScripting.h"
#include <algorithm>
#include <sstream>
#include "Runtime/Animation/Animator.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

void RegisterFakeAnimatorClasses()
{
    RegisterClass_Animator();
}

namespace
{
// Gives short numbers for the record: 0.5 becomes "0.5" and 1.0 becomes "1", with at most six
// significant digits. Expected strings in tests depend on this format.
std::string Text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The object is created from T's own runtime type, which is what makes the downcast to T correct.
template <class T> T& Produce()
{
    return *static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}
} // namespace

FakeAnimatorScripting::FakeAnimatorScripting() : m_Slot(&EngineServices::animationScripting, this) {}

FakeAnimatorScripting::~FakeAnimatorScripting() = default;

Animator& FakeAnimatorScripting::NewAnimator()
{
    return Produce<Animator>();
}

// Returns a reference into the stored state, so a test changes hasController or layers through it
// and GetAnimatorStateInfo sees the change on its next call.
FakeAnimatorState& FakeAnimatorScripting::StateOf(const Object& animator)
{
    return m_Animators[animator.GetInstanceID()];
}

// A handle that IsValid rejects gives null, so a test can use this to see that a playable is gone.
FakePlayable* FakeAnimatorScripting::PlayableOf(const PlayableHandle& handle) const
{
    return IsValid(handle) ? static_cast<FakePlayable*>(handle.m_Handle->playable) : nullptr;
}

// Sets up a playable without recording anything; CreatePlayable adds the record and then comes
// here with the default flags.
PlayableHandle FakeAnimatorScripting::NewPlayable(int32_t kind, uint32_t flags)
{
    m_Playables.push_back(std::make_unique<FakePlayable>(kind));
    FakePlayable& playable = *m_Playables.back();
    playable.flags = flags;
    return GetHandle(playable);
}

// The node is made once per playable and then reused, so repeated requests return equal handles
// until DestroyPlayable raises the version.
PlayableHandle FakeAnimatorScripting::GetHandle(Playable& playable)
{
    if (playable.node == nullptr)
    {
        m_Nodes.push_back(std::make_unique<PlayableHandleNode>());
        playable.node = m_Nodes.back().get();
    }
    playable.node->playable = &playable;
    return PlayableHandle{playable.node, playable.node->version};
}

// --- Animator -------------------------------------------------------------------------------------

bool FakeAnimatorScripting::GetAnimatorStateInfo(Object& animator, int32_t layer, int32_t,
                                                 AnimatorStateInfoWords& result)
{
    const FakeAnimatorState& fake = StateOf(animator);
    if (!fake.hasController)
        return false;
    // The negative test comes first because a negative layer turned into size_t would become a
    // huge number. With one layer only index 0 passes; other indexes log a warning and leave
    // result as it was.
    if (layer < 0 || size_t(layer) >= fake.layers.size())
    {
        FormatBuffer text("Invalid Layer Index '%d'", int(layer));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    result = fake.layers[size_t(layer)];
    return true;
}

void FakeAnimatorScripting::SetAnimatorSpeed(Object&, float speed)
{
    Record("SetAnimatorSpeed " + Text(speed));
}

void FakeAnimatorScripting::StopPlayback(Object&)
{
    Record("StopPlayback");
}

void FakeAnimatorScripting::PlayAnimator(Object&, int32_t layer, int32_t stateHash, float normalizedTime,
                                         int32_t option1, int32_t option2)
{
    // The state hash comes before the layer in the text, so layer 1 and hash 77 start the entry
    // with "PlayAnimator 77 1".
    Record("PlayAnimator " + std::to_string(stateHash) + " " + std::to_string(layer) + " " +
           Text(normalizedTime) + " " + std::to_string(option1) + " " + std::to_string(option2));
}

void FakeAnimatorScripting::UpdateAnimator(Object&, float deltaTime)
{
    Record("UpdateAnimator " + Text(deltaTime));
}

AnimatorParameterResult FakeAnimatorScripting::SetFloat(Object&, int32_t id, float value)
{
    Record("SetFloat " + std::to_string(id) + " " + Text(value));
    return parameterResult;
}

AnimatorParameterResult FakeAnimatorScripting::SetBool(Object&, int32_t id, bool value)
{
    Record("SetBool " + std::to_string(id) + " " + (value ? "1" : "0"));
    return parameterResult;
}

AnimatorParameterResult FakeAnimatorScripting::GetBool(Object&, int32_t id, bool& value)
{
    // The output is false unless parameterResult is kParameterOk, so a failed read never leaves
    // the caller's old value in place.
    value = false;
    Record("GetBool " + std::to_string(id));
    if (parameterResult == kParameterOk)
        value = boolParameter;
    return parameterResult;
}

// --- Playables ------------------------------------------------------------------------------------

PlayableHandle FakeAnimatorScripting::CreatePlayable(int32_t kind)
{
    Record("CreatePlayable " + std::to_string(kind));
    return NewPlayable(kind);
}

// Needs a playable from NewPlayable: its node is used without a check, and it must be found in
// m_Playables.
void FakeAnimatorScripting::DestroyPlayable(Playable& playable)
{
    Record("DestroyPlayable");
    // Both directions are cleared before the memory goes, since neighbours hold plain pointers to
    // this playable. Their slots remain, so port numbers stay stable.
    for (PlayableConnection& input : playable.Inputs())
        if (input.playable != nullptr)
            for (PlayableConnection& output : input.playable->Outputs())
                if (output.playable == &playable)
                    output.playable = nullptr;
    for (PlayableConnection& output : playable.Outputs())
        if (output.playable != nullptr)
            for (PlayableConnection& input : output.playable->Inputs())
                if (input.playable == &playable)
                    input.playable = nullptr;
    // Node changes must precede the erase, which frees the playable. The raised version sets
    // handles given out earlier apart from the node.
    playable.node->version += 1;
    playable.node->playable = nullptr;
    m_Playables.erase(std::find_if(m_Playables.begin(), m_Playables.end(),
                                   [&](const auto& p) { return p.get() == &playable; }));
}

// Input port -1 appends a slot, output port -1 is port 0; a port beyond the slots grows them.
bool FakeAnimatorScripting::Connect(Playable* source, Playable& target, int32_t sourceOutputPort,
                                    int32_t targetInputPort)
{
    Record("Connect " + std::to_string(sourceOutputPort) + " " + std::to_string(targetInputPort));
    auto slotAt = [](dynamic_array<PlayableConnection>& slots, int32_t port) -> PlayableConnection&
    {
        if (port < 0)
        {
            slots.push_back(PlayableConnection{});
            return slots.back();
        }
        if (size_t(port) >= slots.size())
            slots.resize_initialized(size_t(port) + 1, PlayableConnection{});
        return slots[size_t(port)];
    };
    // With two inputs present, ports -1 and -1 append input 2 and write output 0. Existing weights
    // are left alone because only the pointer is assigned.
    slotAt(target.Inputs(), targetInputPort).playable = source;
    // Every playable starts with its output port 0, which -1 names.
    if (source != nullptr)
        slotAt(source->Outputs(), sourceOutputPort < 0 ? 0 : sourceOutputPort).playable = &target;
    return true;
}

void FakeAnimatorScripting::Disconnect(Playable& target, int32_t inputPort)
{
    // Rejected ports are logged and not recorded, so calls lists only disconnects that reached a
    // slot. The slot itself remains, with its weight.
    if (inputPort < 0 || size_t(inputPort) >= target.Inputs().size())
    {
        FormatBuffer text("Attempt to disconnect invalid input (%d)", int(inputPort));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    Record("Disconnect " + std::to_string(inputPort));
    target.Inputs()[size_t(inputPort)].playable = nullptr;
}

void FakeAnimatorScripting::SetInputWeight(Playable& playable, int32_t index, float weight)
{
    // The entry is written even when the weight is negative or the index is out of range; such
    // calls then return without changing any input.
    Record("SetInputWeight " + std::to_string(index) + " " + Text(weight));
    if (weight < 0.0f || index < 0 || size_t(index) >= playable.Inputs().size())
        return;
    playable.Inputs()[size_t(index)].weight = weight;
}
