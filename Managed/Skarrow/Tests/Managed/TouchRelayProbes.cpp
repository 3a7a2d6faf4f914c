// SkarrowTests.TouchRelayProbe (TouchRelayProbes.decl): counts the relayed positions, keeping the last.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Math/Vector2f.h"
#include "SkarrowTests/TouchRelayProbe.h"

extern "C" void SkarrowTests_TouchRelayProbe_OnRelayedTouch(SkarrowTests_TouchRelayProbe_t* self, Vector2f position,
                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->received = position;
    ++self->count;
}
