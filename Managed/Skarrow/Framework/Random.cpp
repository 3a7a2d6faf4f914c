// Skarrow.RandomGenerator and Skarrow.LoggingRandomGenerator (Random.decl) over the shared steps of
// RandomSteps.h. Their Shuffle<T> instances are written where a program names them.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Framework/RandomSteps.h"
#include "Skarrow/LoggingRandomGenerator.h"
#include "Skarrow/RandomGenerator.h"
#include "Skarrow/Random.usages.h"

// Exposes the shared random steps as the constructors and draw methods of two managed generators.
// Each object holds its own 32-bit state: a constructor seeds it, and the draws pass it by
// reference so that the steps advance it in place. Equal seeds followed by the same calls in the
// same order therefore give equal results, from either generator. The logging variant also carries
// a logger, which its draws here do not use.
extern "C" void Skarrow_RandomGenerator_ctor(Skarrow_RandomGenerator_t* self, uint32_t seed,
                                             const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = SkarrowRandom::SeedState(seed);
}

extern "C" uint32_t Skarrow_RandomGenerator_NextUInt(Skarrow_RandomGenerator_t* self, const QorvMethod*)
{
    // Seed 1 gives 270369 first: the shift by 13 makes 8193, the shift by 17 changes nothing, and
    // the shift by 5 adds 262176. A seeded state is never 0, so neither is the result.
    return SkarrowRandom::Next(qorv::codegen::NullCheck(self)->state);
}

extern "C" int32_t Skarrow_RandomGenerator_Range_Int32_Int32(Skarrow_RandomGenerator_t* self, int32_t min,
                                                             int32_t max, const QorvMethod*)
{
    // For 0 to 10, 2^32 % 10 is 6, so draws from 4294967290 up are rejected and one call may
    // advance the state more than once. When max <= min it returns min and takes no draw.
    return SkarrowRandom::Range(qorv::codegen::NullCheck(self)->state, min, max);
}

extern "C" float Skarrow_RandomGenerator_NextFloat(Skarrow_RandomGenerator_t* self, const QorvMethod*)
{
    return SkarrowRandom::NextFloat(qorv::codegen::NullCheck(self)->state);
}

extern "C" float Skarrow_RandomGenerator_Range_Single_Single(Skarrow_RandomGenerator_t* self, float min,
                                                             float max, const QorvMethod*)
{
    // A NaN bound fails the comparison and gives min without a draw. A sum that rounds up to max
    // also gives min, which keeps max excluded.
    return SkarrowRandom::Range(qorv::codegen::NullCheck(self)->state, min, max);
}

extern "C" void Skarrow_LoggingRandomGenerator_ctor_UInt32(Skarrow_LoggingRandomGenerator_t* self,
                                                           uint32_t seed, const QorvMethod*)
{
    // Seed 0 is replaced by 1337, as xorshift would stay at 0 forever. The logger field is not
    // written here.
    qorv::codegen::NullCheck(self)->state = SkarrowRandom::SeedState(seed);
}

extern "C" void Skarrow_LoggingRandomGenerator_ctor_UInt32_Skarrow_Logger(
    Skarrow_LoggingRandomGenerator_t* self, uint32_t seed, Skarrow_Logger_t* logger, const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->state = SkarrowRandom::SeedState(seed);
    // Stored as given, null included.
    self->logger = logger;
}

extern "C" Skarrow_Logger_t* Skarrow_LoggingRandomGenerator_get_Logger(Skarrow_LoggingRandomGenerator_t* self,
                                                                       const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->logger;
}

extern "C" uint32_t Skarrow_LoggingRandomGenerator_NextUInt(Skarrow_LoggingRandomGenerator_t* self,
                                                            const QorvMethod*)
{
    return SkarrowRandom::Next(qorv::codegen::NullCheck(self)->state);
}

extern "C" int32_t Skarrow_LoggingRandomGenerator_Range_Int32_Int32(Skarrow_LoggingRandomGenerator_t* self,
                                                                    int32_t min, int32_t max,
                                                                    const QorvMethod*)
{
    return SkarrowRandom::Range(qorv::codegen::NullCheck(self)->state, min, max);
}

extern "C" float Skarrow_LoggingRandomGenerator_NextFloat(Skarrow_LoggingRandomGenerator_t* self,
                                                          const QorvMethod*)
{
    return SkarrowRandom::NextFloat(qorv::codegen::NullCheck(self)->state);
}

extern "C" float Skarrow_LoggingRandomGenerator_Range_Single_Single(Skarrow_LoggingRandomGenerator_t* self,
                                                                    float min, float max, const QorvMethod*)
{
    return SkarrowRandom::Range(qorv::codegen::NullCheck(self)->state, min, max);
}
