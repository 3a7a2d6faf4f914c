// Bodies of the internal calls of VexelEngine.Experimental.Director.Playable, GenericMixerPlayable
// and Playables: the handle checks, queries and settings of one playable, creating a generic mixer,
// casting, destroying, and connecting and disconnecting playables (PlayableHandle.h). What changes
// the graph goes to the animation module (AnimationBindings.h).
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Cil/Bindings/AnimationBindings.h"
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Cil/Bindings/PlayableHandleChecks.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// The three restrictions below are reported as log entries and the call then returns, so the
// script goes on. A failed cast raises an exception instead.
constexpr const char* kInputsFixedError = "Cannot change inputs on playables where canChangeInputs is false.";
constexpr const char* kWeightsFixedError = "Cannot change weights on playables where canSetWeights is false.";
constexpr const char* kCannotDestroyError = "Cannot destroy playables where canDestroy is false.";
constexpr const char* kUnrelatedCast = "Invalid cast between unrelated Playable types";

// Making a handle and changing the graph both go through here. Without an animation module the
// call raises in the script instead of using a null pointer. Plain reads such as time, duration or
// port counts do not need the module.
IAnimationScripting& Module()
{
    return *Scripting::RaiseIfNull(GetEngineServices().animationScripting);
}

// The playable of a checked handle.
Playable& CheckValid(const PlayableHandle* handle)
{
    return CheckPlayableHandle(*handle);
}

// The playable's handle; the null handle for no playable.
PlayableHandle HandleOf(Playable* playable)
{
    if (playable == nullptr)
        return PlayableHandle{nullptr, 0};
    // The module is asked because a playable gets its handle slot on the first request, so its own
    // slot pointer may still be null here.
    return Module().GetHandle(*playable);
}

// Answers which playable sits at one port. An index outside the array gives the same handle as an
// empty port and raises nothing: with two slots, -1 and 2 give it, while 0 and 1 reach a
// connection.
PlayableHandle SlotHandle(const dynamic_array<PlayableConnection>& slots, int32_t index)
{
    if (index < 0 || size_t(index) >= slots.size())
        return PlayableHandle{nullptr, 0};
    return HandleOf(slots[size_t(index)].playable);
}

void LogError(const char* text)
{
    LogMessage(text, 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    // The one query here that answers for a bad handle without raising: a default value (null, 0),
    // the null handle and a stale version all give false. Scripts can call it before the others,
    // which raise for those.
    bool VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_IsValidInternal(PlayableHandle* handle)
    {
        return IsValid(*handle);
    }

    int32_t
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetPlayStateInternal(PlayableHandle* handle)
    {
        return CheckValid(handle).GetPlayState();
    }

    // On the base node this reaches further than one playable: the state is stored, the script
    // callback runs, then every non-empty input gets the same state in turn.
    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetPlayStateInternal(PlayableHandle* handle,
                                                                                       int32_t state)
    {
        CheckValid(handle).SetPlayState(state);
    }

    double VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetTimeInternal(PlayableHandle* handle)
    {
        return CheckValid(handle).GetTime();
    }

    // Spreads like the play state: on the base node the script callback runs first, then every
    // non-empty input is set to the same time.
    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetTimeInternal(PlayableHandle* handle,
                                                                                  double time)
    {
        CheckValid(handle).SetTime(time);
    }

    double
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetDurationInternal(PlayableHandle* handle)
    {
        return CheckValid(handle).GetDuration();
    }

    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetDurationInternal(PlayableHandle* handle,
                                                                                      double duration)
    {
        CheckValid(handle).SetDuration(duration);
    }

    // Counts ports, not connections: a node with three input ports and one playable connected
    // gives 3, so a caller walking them must expect empty ones.
    int32_t
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputCountInternal(PlayableHandle* handle)
    {
        return int32_t(CheckValid(handle).Inputs().size());
    }

    // Empty ports count here too. A new node has one empty output port, so it gives 1 before
    // anything is connected.
    int32_t
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetOutputCountInternal(PlayableHandle* handle)
    {
        return int32_t(CheckValid(handle).Outputs().size());
    }

    // The handle is checked before the result is stored, so when the check raises, the caller's
    // value stays unwritten.
    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputInternal(PlayableHandle* handle,
                                                                                   int32_t index,
                                                                                   PlayableHandle* value)
    {
        *value = SlotHandle(CheckValid(handle).Inputs(), index);
    }

    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetOutputInternal(PlayableHandle* handle,
                                                                                    int32_t index,
                                                                                    PlayableHandle* value)
    {
        *value = SlotHandle(CheckValid(handle).Outputs(), index);
    }

    void VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_SetInputWeightFromIndexInternal(
        PlayableHandle* handle, int32_t index, float weight)
    {
        Playable& playable = CheckValid(handle);
        if ((playable.flags & Playable::kWeightsFixed) != 0)
        {
            LogError(kWeightsFixedError);
            return;
        }
        Module().SetInputWeight(playable, index, weight);
    }

    // Reading ignores the fixed-weights flag. A missing port gives 0, which a caller cannot tell
    // from a real weight of 0.
    float
    VexelEngine_Experimental_Director_Playable_INTERNAL_CALL_GetInputWeightInternal(PlayableHandle* handle,
                                                                                    int32_t index)
    {
        const Playable& playable = CheckValid(handle);
        if (index < 0 || size_t(index) >= playable.Inputs().size())
            return 0.0f;
        return playable.Inputs()[size_t(index)].weight;
    }

    // The generic mixer value holds the handle as its one field.
    void VexelEngine_Experimental_Director_GenericMixerPlayable_InternalCreate(PlayableHandle* playable)
    {
        *playable = Module().CreatePlayable(kGenericMixerPlayable);
    }

    // Wraps an existing playable in a new managed object of the requested class. The handle
    // arrives as its two separate fields and has its own checks: a stale version gives null here,
    // where the other calls raise.
    QorvObject* VexelEngine_Experimental_Director_Playables_CastToInternal(QorvObject* type, intptr_t node,
                                                                           int32_t version)
    {
        auto* handleNode = reinterpret_cast<PlayableHandleNode*>(node);
        if (handleNode == nullptr)
            Scripting::RaiseNullReferenceException("(null)");
        // Reading the slot is possible even after its playable was destroyed, because slots
        // outlive their nodes. The playable is fetched only once the versions match.
        if (version != handleNode->version)
            return nullptr;
        Playable& playable = *Scripting::RaiseIfNull(handleNode->playable);
        QorvClass* klass = type != nullptr
                               ? qorv::vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(type)->type)
                               : nullptr;
        // A null type ends here as well, since it leaves the class null. Testing before the
        // allocation means a refused cast makes no object.
        if (klass == nullptr || !playable.IsOfScriptClass(klass))
            Scripting::RaiseInvalidCastException("%s", kUnrelatedCast);
        QorvObject* made = qorv::vm::Object::New(klass);
        // The handle is the managed playable's first field.
        *reinterpret_cast<PlayableHandle*>(reinterpret_cast<char*>(made) + sizeof(QorvObject)) =
            HandleOf(&playable);
        return made;
    }

    // Destroying raises the slot's version, so every copy of the handle goes stale at once and
    // later calls through one raise. A refused destroy leaves them all valid.
    void VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_InternalDestroy(PlayableHandle* handle)
    {
        Playable& playable = CheckValid(handle);
        if ((playable.flags & Playable::kCannotBeDestroyed) != 0)
        {
            LogError(kCannotDestroyError);
            return;
        }
        Module().DestroyPlayable(playable);
    }

    // Both handles are checked before the restriction, so a bad handle raises even when the
    // target's inputs are fixed. False means refused here or is the module's own answer.
    bool VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_ConnectInternal(PlayableHandle* source,
                                                                                   PlayableHandle* target,
                                                                                   int32_t sourceOutputPort,
                                                                                   int32_t targetInputPort)
    {
        // The target counts as the call's own handle and the source as an argument, which decides
        // the exception and text. A source of (null, 10) passes, while (null, 0) raises
        // ArgumentException.
        Playable& to = CheckValid(target);
        // A null source connects nothing to the input.
        CheckPlayableArgument(*source, true);
        if ((to.flags & Playable::kInputsFixed) != 0)
        {
            LogError(kInputsFixedError);
            return false;
        }
        // Default and stale sources have raised by now, so an invalid handle here can only be the
        // null playable.
        Playable* from = IsValid(*source) ? source->m_Handle->playable : nullptr;
        return Module().Connect(from, to, sourceOutputPort, targetInputPort);
    }

    // The connection is named from its receiving end, so the target's fixed-inputs flag decides,
    // as it does for connecting.
    void VexelEngine_Experimental_Director_Playables_INTERNAL_CALL_DisconnectInternal(PlayableHandle* target,
                                                                                      int32_t inputPort)
    {
        Playable& playable = CheckValid(target);
        if ((playable.flags & Playable::kInputsFixed) != 0)
        {
            LogError(kInputsFixedError);
            return;
        }
        Module().Disconnect(playable, inputPort);
    }
} // extern "C"
