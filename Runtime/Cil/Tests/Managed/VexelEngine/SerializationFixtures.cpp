// The methods of the serialization tests' script classes (SerializationFixtures.decl): the receiver
// methods count their calls, Inner's constructor leaves a value the tests recognise, and the
// constructors of the wrapper classes make their native values (SerializationFixtureValues.h).
#include <cstdint>
#include <functional>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Cil/Tests/Managed/VexelEngine/SerializationFixtureValues.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Input/GUIStyle.h"
#include "VexelEngine/AnimationCurve.h"
#include "VexelEngine/Gradient.h"
#include "VexelEngine/Inner.h"
#include "VexelEngine/Linked.h"
#include "VexelEngine/RectOffset.h"
#include "VexelEngine/NestedReceiver.h"
#include "VexelEngine/Style.h"
#include "VexelEngine/CallbackReceiver.h"

// Counts receiver calls, marks constructed objects and backs wrapper objects with native values.
// Each wrapper constructor stores a new value's address in m_Ptr and adds its deleter to one
// shared list, which the release function runs and empties. Release must therefore come after the
// last use of the wrappers.
extern "C" void
SerializationTests_CallbackReceiver_OnBeforeSerialize(SerializationTests_CallbackReceiver_t* self,
                                                      const QorvMethod*)
{
    self->beforeCalls += 1;
}

extern "C" void
SerializationTests_CallbackReceiver_OnAfterDeserialize(SerializationTests_CallbackReceiver_t* self,
                                                       const QorvMethod*)
{
    self->afterCalls += 1;
}

// The nested receiver marks its value: before-serialize adds 1000, after-deserialize adds 1.
extern "C" void SerializationTests_NestedReceiver_OnBeforeSerialize(SerializationTests_NestedReceiver_t* self,
                                                                    const QorvMethod*)
{
    // Adding instead of assigning makes each call visible: a value of 0 is written as 1000, and a
    // second call would give 2000.
    self->value += 1000;
}

extern "C" void
SerializationTests_NestedReceiver_OnAfterDeserialize(SerializationTests_NestedReceiver_t* self,
                                                     const QorvMethod*)
{
    // A value read as 5 ends as 6; a result of 5 would mean this call ran before the read or not
    // at all.
    self->value += 1;
}

extern "C" void SerializationTests_Inner_ctor(SerializationTests_Inner_t* self, const QorvMethod*)
{
    // Nonzero, so an object whose constructor ran differs from zeroed memory: an Inner read from
    // {} still holds 7.
    self->value = 7;
}

extern "C" void SerializationTests_Linked_ctor(SerializationTests_Linked_t* self, const QorvMethod*)
{
    self->value = 7;
}

extern "C" void SerializationTests_Style_InternalOnAfterDeserialize(SerializationTests_Style_t* self,
                                                                    const QorvMethod*)
{
    self->afterReadCalls += 1;
}

namespace
{
// The list is made on first use and returned by reference, so callers share one instance. Nothing
// locks it.
std::vector<std::function<void()>>& Releases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

template <class Native> intptr_t NewFixtureValue()
{
    Native* value = new Native();
    // The lambda keeps the pointer's real type, so one list can delete values of different native
    // classes.
    Releases().push_back([value] { delete value; });
    return reinterpret_cast<intptr_t>(value);
}
} // namespace

void ReleaseSerializationFixtureValues()
{
    for (std::function<void()>& release : Releases())
        release();
    // Without this, a second release would delete the same values again. The wrappers' m_Ptr
    // fields are not changed.
    Releases().clear();
}

int SerializationFixtureValueCount()
{
    return int(Releases().size());
}

extern "C" void VexelEngine_AnimationCurve_ctor(VexelEngine_AnimationCurve_t* self, const QorvMethod*)
{
    self->m_Ptr = NewFixtureValue<AnimationCurve>();
}

extern "C" void VexelEngine_Gradient_ctor(VexelEngine_Gradient_t* self, const QorvMethod*)
{
    self->m_Ptr = NewFixtureValue<Gradient>();
}

extern "C" void VexelEngine_RectOffset_ctor(VexelEngine_RectOffset_t* self, const QorvMethod*)
{
    self->m_Ptr = NewFixtureValue<RectOffset>();
}

extern "C" void SerializationTests_Style_ctor(SerializationTests_Style_t* self, const QorvMethod*)
{
    self->m_Ptr = NewFixtureValue<GUIStyle>();
}
