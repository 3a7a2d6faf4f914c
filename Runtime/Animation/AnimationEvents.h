#pragma once
// Delivery of animation events to the script behaviours of the animated game object. The script
// runtime answers through IAnimationEventScripting (installed with SetAnimationEventScripting;
// without one nothing is delivered): which method of a behaviour's class has the event's name and
// what it takes, and the call itself.
//
// FireAnimationEvent: the receiver's game object must be active in the hierarchy; every script
// behaviour (persistent type 114) with a matching method receives the call, in component order,
// with immediate destruction disabled during the call. A method with more than one parameter, or
// one the event cannot fill, gets "Failed to call AnimationEvent %s of class %s.\nThe function must
// have either 0 or 1 parameters and the parameter can only be: string, float, int, enum, Object and
// AnimationEvent." and is not called. The components are walked by index with the game object
// looked up again by instance id after every call (a handler may remove components).
//
// Thread rules: main thread.
#include <cstdint>
#include <string>
#include "Runtime/Animation/AnimationClipCurves.h"

class AnimationState;
class Object;
namespace Vexel
{
class Component;
}

enum class AnimationEventParameter
{
    kNone,
    kFloat,
    kInt,
    kString,
    kAnimationEvent,
    kObject,
    kEnum,
    kUnsupported,
};

struct AnimationEventMethod
{
    const void* handle = nullptr;
    int32_t parameterCount = 0;
    AnimationEventParameter parameter = AnimationEventParameter::kNone;
};

// Who sent an event: a legacy state, or controller playback's state and clip info.
struct AnimationEventSender
{
    AnimationState* state = nullptr;
    const void* stateInfo = nullptr;
    const void* clipInfo = nullptr;
};

struct AnimationEventArgument
{
    AnimationEventParameter kind = AnimationEventParameter::kNone;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    const std::string* stringValue = nullptr;
    const AnimationEvent* event = nullptr;
    Object* object = nullptr;
    AnimationEventSender sender;
};

class IAnimationEventScripting
{
public:
    virtual ~IAnimationEventScripting() = default;
    // The behaviour's script method of that name; false when it has no script instance or no such
    // method.
    virtual bool FindMethod(Vexel::Component& behaviour, const char* name, AnimationEventMethod& out) = 0;
    // Whether an object (non-null) fits the method's object parameter.
    virtual bool AcceptsObject(const AnimationEventMethod& method, Object& object) = 0;
    // The name of the behaviour's script class, for messages.
    virtual std::string GetClassName(Vexel::Component& behaviour) = 0;
    // Calls the method; a script exception is logged by the runtime and does not escape.
    virtual void Invoke(Vexel::Component& behaviour, const AnimationEventMethod& method,
                        const AnimationEventArgument& argument) = 0;
};

// Installs the scripting answer and returns the previous one (null removes it).
IAnimationEventScripting* SetAnimationEventScripting(IAnimationEventScripting* scripting);
IAnimationEventScripting* GetAnimationEventScripting();

// Delivers one event to the script behaviours of the receiver's game object.
void FireAnimationEvent(const AnimationEvent& event, Vexel::Component& receiver, AnimationState* state,
                        const void* stateInfo = nullptr, const void* clipInfo = nullptr);
