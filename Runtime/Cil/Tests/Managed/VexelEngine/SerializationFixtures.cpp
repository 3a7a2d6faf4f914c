// The methods of the serialization tests' script classes (SerializationFixtures.decl): the receiver
// methods count their calls, Inner's constructor leaves a value the tests recognise.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Inner.h"
#include "VexelEngine/NestedReceiver.h"
#include "VexelEngine/Style.h"
#include "VexelEngine/CallbackReceiver.h"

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
    self->value += 1000;
}

extern "C" void
SerializationTests_NestedReceiver_OnAfterDeserialize(SerializationTests_NestedReceiver_t* self,
                                                     const QorvMethod*)
{
    self->value += 1;
}

extern "C" void SerializationTests_Inner_ctor(SerializationTests_Inner_t* self, const QorvMethod*)
{
    self->value = 7;
}

extern "C" void SerializationTests_Style_InternalOnAfterDeserialize(SerializationTests_Style_t* self,
                                                                    const QorvMethod*)
{
    self->afterReadCalls += 1;
}
