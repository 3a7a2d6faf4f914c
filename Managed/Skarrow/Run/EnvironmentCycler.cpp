// Skarrow.EnvironmentCycler (EnvironmentCycler.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/Character.h"
#include "Skarrow/EnvironmentCycler.h"
#include "Skarrow/EnvironmentCycler.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Each value's list: its two entries in order.
constexpr int32_t kCyclerEntries[2] = {0, 1};
// Has to match the number of entries above: the getters take their indices modulo this length and
// the cycle methods wrap at it, so the two change together.
constexpr int32_t kCyclerLength = 2;
} // namespace

// Both indices start at the first entry. The character is not set here; the session's Awake fills
// it in.
extern "C" void Skarrow_EnvironmentCycler_ctor(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    NullCheck(self)->enabled = true;
    self->indexA = 0;
    self->indexB = 0;
}

extern "C" Skarrow_EnvironmentCycler_t* Skarrow_EnvironmentCycler_get_Instance(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentCycler_get_Instance);
    auto* statics = Skarrow_EnvironmentCycler_Statics(QORV_CLASS("Skarrow.EnvironmentCycler"));
    // The first access makes the cycler and the static field keeps it, so later calls and later
    // sessions share one object. get_Exists looks at the same field without making anything.
    if (statics->instance == nullptr)
    {
        auto* cycler = qorv::codegen::New<Skarrow_EnvironmentCycler_t>(QORV_CLASS("Skarrow.EnvironmentCycler"));
        Skarrow_EnvironmentCycler_ctor(cycler, nullptr);
        statics->instance = cycler;
    }
    return statics->instance;
}

extern "C" bool Skarrow_EnvironmentCycler_get_Exists(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EnvironmentCycler_get_Exists);
    return Skarrow_EnvironmentCycler_Statics(QORV_CLASS("Skarrow.EnvironmentCycler"))->instance != nullptr;
}

extern "C" bool Skarrow_EnvironmentCycler_get_Enabled(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    return NullCheck(self)->enabled;
}

extern "C" void Skarrow_EnvironmentCycler_set_Enabled(Skarrow_EnvironmentCycler_t* self, bool value,
                                                      const QorvMethod*)
{
    NullCheck(self)->enabled = value;
}

extern "C" Skarrow_Character_t* Skarrow_EnvironmentCycler_get_Character(Skarrow_EnvironmentCycler_t* self,
                                                                       const QorvMethod*)
{
    return NullCheck(self)->character;
}

extern "C" void Skarrow_EnvironmentCycler_set_Character(Skarrow_EnvironmentCycler_t* self,
                                                        Skarrow_Character_t* value, const QorvMethod*)
{
    NullCheck(self)->character = value;
}

extern "C" int32_t Skarrow_EnvironmentCycler_get_ValueA(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    // The unsigned cast keeps the subscript in range even for a negative index: −1 becomes
    // 4294967295, and that modulo 2 is 1.
    return kCyclerEntries[uint32_t(NullCheck(self)->indexA) % kCyclerLength];
}

extern "C" int32_t Skarrow_EnvironmentCycler_get_ValueB(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    return kCyclerEntries[uint32_t(NullCheck(self)->indexB) % kCyclerLength];
}

// While the cycler is enabled the index goes 0, 1, 0 and so on; while it is disabled the call
// leaves the value as it was. B has its own index, so the two values move independently.
extern "C" void Skarrow_EnvironmentCycler_CycleA(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    if (NullCheck(self)->enabled)
        self->indexA = (self->indexA + 1) % kCyclerLength;
}

extern "C" void Skarrow_EnvironmentCycler_CycleB(Skarrow_EnvironmentCycler_t* self, const QorvMethod*)
{
    // The same switch governs both cycles, so set_Enabled(false) freezes B together with A at
    // their present entries.
    if (NullCheck(self)->enabled)
        self->indexB = (self->indexB + 1) % kCyclerLength;
}
