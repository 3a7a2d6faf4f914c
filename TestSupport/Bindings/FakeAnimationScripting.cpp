/*
 * Answers the animation calls of the script bindings from plain in-memory data, so a test can
 * prepare objects, run managed code and inspect the outcome. Many operations append a line of text
 * to calls, while simple getters and state setters only read or write fields. Animation states
 * belong to their FakeLegacyAnimation and are looked up by name through GetState, which first lets
 * BuildStates fill an empty list from the clips. Playables belong to the fake and are reached
 * through handles, whose nodes stay allocated after DestroyPlayable. Parameter calls on the
 * animator answer with the values the test stored in parameterResult and boolParameter.
 */
#include "TestSupport/Bindings/FakeAnimationScripting.h"
#include <algorithm>
#include <sstream>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

namespace FakeAnimationClasses
{
// Each class transfers only what its base class does, so fields such as length, clips and layers
// are not serialized. A field that has to survive serialization needs a Transfer of its own
// instead of this macro.
#define SK_FAKE_ANIMATION_TRANSFER(ClassName)                                                                \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_FAKE_ANIMATION_TRANSFER(AnimationClip)
SK_FAKE_ANIMATION_TRANSFER(Animation)
SK_FAKE_ANIMATION_TRANSFER(Animator)
#undef SK_FAKE_ANIMATION_TRANSFER
} // namespace FakeAnimationClasses

void RegisterFakeAnimationClasses()
{
    RegisterObjectClass<FakeAnimationClip>(ClassID::FirstTest + 960);
    RegisterObjectClass<FakeLegacyAnimation>(ClassID::FirstTest + 961);
    RegisterObjectClass<FakeAnimator>(ClassID::Animator);
}

namespace
{
// Stream formatting keeps six significant digits and drops trailing zeros, so a float 0.3 widened
// to double is written as "0.3" and 2.0 as "2". std::to_string would give "0.300000", and the
// strings expected in calls would no longer match.
std::string Text(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// The cast is unchecked: the object must be a FakeLegacyAnimation, as made by NewAnimation.
FakeLegacyAnimation& AnimationOf(Object& object)
{
    return static_cast<FakeLegacyAnimation&>(object);
}

template <class T> T& Produce()
{
    return *static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

// Both placeholders take the state name, so callers pass it twice.
constexpr const char* kMissingState =
    "The animation state %s could not be played because it couldn't be found!\nPlease attach an animation "
    "clip "
    "with the name '%s' or call this function only for existing animations.";
} // namespace

// m_Slot is the last member declared, so it is constructed after the containers and destroyed
// before them. The service is therefore installed only while calls, nodes and playables exist;
// keep that order in the class.
FakeAnimationScripting::FakeAnimationScripting() : m_Slot(&EngineServices::animationScripting, this) {}

FakeAnimationScripting::~FakeAnimationScripting() = default;

FakeLegacyAnimation& FakeAnimationScripting::NewAnimation()
{
    return Produce<FakeLegacyAnimation>();
}

FakeAnimationClip& FakeAnimationScripting::NewClip(const char* name, float length, float sampleRate)
{
    FakeAnimationClip& clip = Produce<FakeAnimationClip>();
    clip.SetName(name);
    clip.length = length;
    clip.sampleRate = sampleRate;
    return clip;
}

FakeAnimator& FakeAnimationScripting::NewAnimator()
{
    return Produce<FakeAnimator>();
}

// Each state has its own allocation, so the returned reference stays good when the vector grows
// and ends only when the state is removed. Names are not checked for duplicates; GetState finds
// the earliest one.
AnimationStateHead& FakeAnimationScripting::AddState(FakeLegacyAnimation& animation, const char* name,
                                                     float length)
{
    auto state = std::make_unique<AnimationStateHead>();
    state->name = name;
    state->length = length;
    animation.states.push_back(std::move(state));
    return *animation.states.back();
}

// Returns null for a handle that IsValid rejects. The cast relies on the node pointing to a
// FakePlayable, which holds for handles from NewPlayable.
FakePlayable* FakeAnimationScripting::PlayableOf(const PlayableHandle& handle) const
{
    return IsValid(handle) ? static_cast<FakePlayable*>(handle.m_Handle->playable) : nullptr;
}

// Unlike CreatePlayable this leaves no entry in calls, so a test can set up playables without
// disturbing the record it checks.
PlayableHandle FakeAnimationScripting::NewPlayable(int32_t kind, uint32_t flags)
{
    m_Playables.push_back(std::make_unique<FakePlayable>(kind));
    FakePlayable& playable = *m_Playables.back();
    playable.flags = flags;
    return GetHandle(playable);
}

// The first request makes the node and later ones reuse it, so handles to one living playable
// share node and version. The version is copied into the handle, which is what lets a later bump
// in the node tell old handles apart.
PlayableHandle FakeAnimationScripting::GetHandle(Playable& playable)
{
    if (playable.node == nullptr)
    {
        m_Nodes.push_back(std::make_unique<PlayableHandleNode>());
        playable.node = m_Nodes.back().get();
    }
    playable.node->playable = &playable;
    return PlayableHandle{playable.node, playable.node->version};
}

// --- Animation ------------------------------------------------------------------------------------

Object* FakeAnimationScripting::GetDefaultClip(Object& animation)
{
    return AnimationOf(animation).defaultClip;
}

// The overload for a single state records under the same word but puts the state name first:
// "SetWrapMode 2" here, "SetWrapMode walk 2" there.
void FakeAnimationScripting::SetWrapMode(Object&, int32_t wrapMode)
{
    Record("SetWrapMode " + std::to_string(wrapMode));
}

// Only enabled is cleared and the times stay; Rewind does the reverse. Neither calls BuildStates,
// so with no states yet only the record changes.
void FakeAnimationScripting::Stop(Object& animation)
{
    for (auto& state : AnimationOf(animation).states)
        state->enabled = false;
    Record("Stop");
}

void FakeAnimationScripting::Rewind(Object& animation)
{
    for (auto& state : AnimationOf(animation).states)
        state->time = 0.0;
    Record("Rewind");
}

void FakeAnimationScripting::Sample(Object&)
{
    Record("Sample");
}

bool FakeAnimationScripting::IsPlaying(Object& animation, const char* name)
{
    // The lookup may build the states as a side effect. An unknown name counts as not playing and
    // logs nothing.
    const AnimationStateHead* state = GetState(animation, name);
    return state != nullptr && state->enabled;
}

// The call is recorded before the lookup, and the answer is true even for an unknown name, with no
// error logged. CrossFade treats a missing state differently.
bool FakeAnimationScripting::Play(Object& animation, const char* name, int32_t playMode)
{
    Record(std::string("Play ") + name + " " + std::to_string(playMode));
    if (AnimationStateHead* state = GetState(animation, name))
        state->enabled = true;
    return true;
}

void FakeAnimationScripting::CrossFade(Object& animation, const char* name, float fadeLength,
                                       int32_t playMode)
{
    // The lookup comes before the record, so a failed fade shows up as a logged error and not in
    // calls. With a state "run", a fade of 0.25 and mode 4 the entry is "CrossFade run 0.25 4".
    AnimationStateHead* state = GetState(animation, name);
    if (state == nullptr)
    {
        FormatBuffer text(kMissingState, name, name);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    Record(std::string("CrossFade ") + name + " " + Text(fadeLength) + " " + std::to_string(playMode));
    state->enabled = true;
}

AnimationStateHead* FakeAnimationScripting::QueueCrossFade(Object& animation, const char* name,
                                                           float fadeLength, int32_t queueMode,
                                                           int32_t playMode)
{
    AnimationStateHead* state = GetState(animation, name);
    if (state == nullptr)
    {
        FormatBuffer text(kMissingState, name, name);
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    Record(std::string("QueueCrossFade ") + name + " " + Text(fadeLength) + " " + std::to_string(queueMode) +
           " " + std::to_string(playMode));
    // Queueing "walk" adds a separate state named "walk - Queued Clone" with the same length and
    // clip, and does not enable the original. Queueing it twice gives two states of that name.
    AnimationStateHead& clone =
        AddState(AnimationOf(animation), (std::string(name) + " - Queued Clone").c_str(), state->length);
    // state is still valid after AddState has grown the vector, because the vector moves only the
    // owning pointers, not the states.
    clone.clip = state->clip;
    return &clone;
}

void FakeAnimationScripting::AddClip(Object& animation, Object& clip, const char* newName, int32_t firstFrame,
                                     int32_t lastFrame, bool addLoopFrame)
{
    Record(std::string("AddClip ") + newName + " " + std::to_string(firstFrame) + " " +
           std::to_string(lastFrame) + " " + (addLoopFrame ? "1" : "0"));
    // The frame range is recorded but not applied: a clip of 2 seconds added with frames 0 to 10
    // still gives a state of length 2.
    auto& source = static_cast<FakeAnimationClip&>(clip);
    AnimationStateHead& state = AddState(AnimationOf(animation), newName, source.length);
    state.clip = &clip;
}

// Removes every state that uses the clip, queued clones included, and frees them, so pointers from
// GetState or QueueCrossFade to those states must not be used afterwards. The record holds the
// fixed word "clip", not the clip's name.
void FakeAnimationScripting::RemoveClip(Object& animation, Object& clip)
{
    auto& states = AnimationOf(animation).states;
    states.erase(
        std::remove_if(states.begin(), states.end(), [&](const auto& s) { return s->clip == &clip; }),
        states.end());
    Record("RemoveClip clip");
}

// The name must match in full, so removing "walk" leaves "walk - Queued Clone" in place.
void FakeAnimationScripting::RemoveClip(Object& animation, const char* name)
{
    auto& states = AnimationOf(animation).states;
    states.erase(std::remove_if(states.begin(), states.end(), [&](const auto& s) { return s->name == name; }),
                 states.end());
    Record(std::string("RemoveClip ") + name);
}

// Enables no state; the result only tells whether a default clip is set.
bool FakeAnimationScripting::PlayDefaultAnimation(Object& animation, int32_t playMode)
{
    Record("PlayDefaultAnimation " + std::to_string(playMode));
    return AnimationOf(animation).defaultClip != nullptr;
}

AnimationStateHead* FakeAnimationScripting::GetState(Object& animation, const char* name)
{
    BuildStates(animation);
    for (auto& state : AnimationOf(animation).states)
        if (state->name == name)
            return state.get();
    return nullptr;
}

// Runs only while the list is empty, so repeated lookups do not duplicate states. A state added
// earlier by AddState or AddClip also keeps the clip list from being read.
void FakeAnimationScripting::BuildStates(Object& animation)
{
    FakeLegacyAnimation& legacy = AnimationOf(animation);
    if (!legacy.states.empty())
        return;
    for (FakeAnimationClip* clip : legacy.clips)
        AddState(legacy, clip->GetName(), clip->length).clip = clip;
}

// Counts what exists now without building states from the clips, so call BuildStates or GetState
// first if those should be included.
int32_t FakeAnimationScripting::GetStateCount(Object& animation)
{
    return int32_t(AnimationOf(animation).states.size());
}

AnimationStateHead* FakeAnimationScripting::GetStateAt(Object& animation, int32_t index)
{
    // The index is not checked; it must lie from 0 to GetStateCount minus one.
    return AnimationOf(animation).states[size_t(index)].get();
}

// --- AnimationState -------------------------------------------------------------------------------

void FakeAnimationScripting::SetEnabled(AnimationStateHead& state, bool enabled)
{
    // Enabled, time and speed are stored in the state and not recorded, so tests check the state
    // itself.
    state.enabled = enabled;
}

void FakeAnimationScripting::SetWrapMode(AnimationStateHead& state, int32_t wrapMode)
{
    Record(std::string("SetWrapMode ") + state.name.c_str() + " " + std::to_string(wrapMode));
}

void FakeAnimationScripting::SetTime(AnimationStateHead& state, double time)
{
    state.time = time;
}

void FakeAnimationScripting::SetSpeed(AnimationStateHead& state, float speed)
{
    state.speed = speed;
}

// The transform is left out of the record; only the state name and the recursive flag can be
// checked.
void FakeAnimationScripting::AddMixingTransform(AnimationStateHead& state, Object&, bool recursive)
{
    Record(std::string("AddMixingTransform ") + state.name.c_str() + " " + (recursive ? "1" : "0"));
}

// --- AnimationClip --------------------------------------------------------------------------------

float FakeAnimationScripting::GetClipLength(Object& clip)
{
    return static_cast<FakeAnimationClip&>(clip).length;
}

float FakeAnimationScripting::GetClipSampleRate(Object& clip)
{
    return static_cast<FakeAnimationClip&>(clip).sampleRate;
}

void FakeAnimationScripting::AddClipEvent(Object& clip, const AnimationEventRecord& event)
{
    auto& events = static_cast<FakeAnimationClip&>(clip).events;
    // Inserting before the first event that is not earlier keeps the list sorted by time: 0.3 goes
    // between 0.1 and 0.5. An event with an equal time lands in front of those already there.
    auto at = std::find_if(events.begin(), events.end(), [&](const auto& e) { return e.time >= event.time; });
    events.insert(at, event);
}

// --- Animator -------------------------------------------------------------------------------------

bool FakeAnimationScripting::GetAnimatorStateInfo(Object& animator, int32_t layer, int32_t,
                                                  AnimatorStateInfoWords& result)
{
    // A missing controller fails silently, while a bad layer also logs a warning: with two layers,
    // 0 and 1 succeed and 2 warns. On failure result is left untouched. The unnamed third argument
    // has no influence on the answer.
    auto& fake = static_cast<FakeAnimator&>(animator);
    if (!fake.hasController)
        return false;
    if (layer < 0 || size_t(layer) >= fake.layers.size())
    {
        FormatBuffer text("Invalid Layer Index '%d'", int(layer));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeWarning);
        return false;
    }
    result = fake.layers[size_t(layer)];
    return true;
}

void FakeAnimationScripting::SetAnimatorSpeed(Object&, float speed)
{
    Record("SetAnimatorSpeed " + Text(speed));
}

void FakeAnimationScripting::StopPlayback(Object&)
{
    Record("StopPlayback");
}

void FakeAnimationScripting::PlayAnimator(Object&, int32_t layer, int32_t stateHash, float normalizedTime,
                                          int32_t option1, int32_t option2)
{
    // The hash is written before the layer, the reverse of the parameter order: layer 0, hash 123,
    // time 0.5 and options 1 and 2 give "PlayAnimator 123 0 0.5 1 2".
    Record("PlayAnimator " + std::to_string(stateHash) + " " + std::to_string(layer) + " " +
           Text(normalizedTime) + " " + std::to_string(option1) + " " + std::to_string(option2));
}

void FakeAnimationScripting::UpdateAnimator(Object&, float deltaTime)
{
    Record("UpdateAnimator " + Text(deltaTime));
}

// The value is recorded but not stored, and the answer is parameterResult for whatever id is
// given.
AnimatorParameterResult FakeAnimationScripting::SetFloat(Object&, int32_t id, float value)
{
    Record("SetFloat " + std::to_string(id) + " " + Text(value));
    return parameterResult;
}

AnimatorParameterResult FakeAnimationScripting::SetBool(Object&, int32_t id, bool value)
{
    Record("SetBool " + std::to_string(id) + " " + (value ? "1" : "0"));
    return parameterResult;
}

AnimatorParameterResult FakeAnimationScripting::GetBool(Object&, int32_t id, bool& value)
{
    // Cleared first so that the caller gets a defined false when parameterResult is not
    // kParameterOk. A value passed to SetBool earlier does not come back here; boolParameter
    // decides.
    value = false;
    Record("GetBool " + std::to_string(id));
    if (parameterResult == kParameterOk)
        value = boolParameter;
    return parameterResult;
}

// --- Playables ------------------------------------------------------------------------------------

PlayableHandle FakeAnimationScripting::CreatePlayable(int32_t kind)
{
    Record("CreatePlayable " + std::to_string(kind));
    return NewPlayable(kind);
}

// The playable must be owned by this fake and have a node, which NewPlayable ensures.
void FakeAnimationScripting::DestroyPlayable(Playable& playable)
{
    Record("DestroyPlayable");
    // Neighbours keep their slots and lose only the pointer, so their other port numbers do not
    // shift.
    for (PlayableConnection& input : playable.inputs)
        if (input.playable != nullptr)
            for (PlayableConnection& output : input.playable->outputs)
                if (output.playable == &playable)
                    output.playable = nullptr;
    for (PlayableConnection& output : playable.outputs)
        if (output.playable != nullptr)
            for (PlayableConnection& input : output.playable->inputs)
                if (input.playable == &playable)
                    input.playable = nullptr;
    // Raising the version makes handles given out earlier differ from the node, which itself stays
    // in m_Nodes for them to read.
    playable.node->version += 1;
    playable.node->playable = nullptr;
    // This frees the playable, so it has to come after the last use of its slots and node.
    m_Playables.erase(std::find_if(m_Playables.begin(), m_Playables.end(),
                                   [&](const auto& p) { return p.get() == &playable; }));
}

// Port -1 appends a slot; a port beyond the slots grows them.
bool FakeAnimationScripting::Connect(Playable* source, Playable& target, int32_t sourceOutputPort,
                                     int32_t targetInputPort)
{
    Record("Connect " + std::to_string(sourceOutputPort) + " " + std::to_string(targetInputPort));
    // With one slot, port 3 grows the list to four and leaves slots 1 and 2 empty. The reference
    // is good only until the list grows again, so each call uses it at once.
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
    // Only the pointer is written, so a weight already set on the slot is kept. A null source
    // empties the input.
    slotAt(target.inputs, targetInputPort).playable = source;
    if (source != nullptr)
        slotAt(source->outputs, sourceOutputPort).playable = &target;
    return true;
}

void FakeAnimationScripting::Disconnect(Playable& target, int32_t inputPort)
{
    // A bad port logs an error and is not recorded. A good one keeps its slot and weight, so later
    // inputs hold their numbers.
    if (inputPort < 0 || size_t(inputPort) >= target.inputs.size())
    {
        FormatBuffer text("Attempt to disconnect invalid input (%d)", int(inputPort));
        LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    Record("Disconnect " + std::to_string(inputPort));
    target.inputs[size_t(inputPort)].playable = nullptr;
}

void FakeAnimationScripting::SetInputWeight(Playable& playable, int32_t index, float weight)
{
    // Recorded before the checks, so calls also shows attempts with a negative weight or an
    // unknown index, which then change nothing and log nothing.
    Record("SetInputWeight " + std::to_string(index) + " " + Text(weight));
    if (weight < 0.0f || index < 0 || size_t(index) >= playable.inputs.size())
        return;
    playable.inputs[size_t(index)].weight = weight;
}
