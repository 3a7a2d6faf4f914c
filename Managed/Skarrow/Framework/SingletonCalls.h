#pragma once
// Inline form of Singleton<T>.get_Instance for native callers in other units, so that a caller
// reading a registered, initialised manager does so without a call: SKARROW_SINGLETON_INLINE_CALLS(S)
// gives a GNU inline definition of the closed instance's own symbol (S: the instance's name suffix,
// as in Skarrow_Singleton_1_get_Instance_<S>, the manager's type being S##_t). The compiler uses it
// only for inlining and never emits it, so the program's one out-of-line body stays the one the
// runtime registers. The unit that defines the instance's bodies must not include it.
//
// The inline form answers the common case of GetInstance (Singleton.h) with one load: the closed
// type's ready instance (SkarrowSingleton::t_ReadyInstance, set once its manager is initialised and
// cleared whenever it is unregistered, replaced, un-initialised or the runtime starts again), then
// the engine's null comparison of that manager. Anything else (no ready instance, as before the
// first read or after a start of the runtime; no manager; a destroyed one; one not initialised or
// initialising) goes to the out-of-line body, which creates, initialises and raises as it always
// does. Main thread only, as get_Instance.
#include "Managed/Skarrow/Framework/Singleton.h"

namespace SkarrowSingleton
{
// The out-of-line body, called through its address hidden from the optimiser so that the inline
// definition is not inlined into its own slow path; cold, so that the callers' hot path runs
// straight through.
template <class T> [[gnu::cold, gnu::noinline]] T* CallBody(T* (*body)(const QorvMethod*))
{
    __asm__("" : "+r"(body));
    return body(nullptr);
}
} // namespace SkarrowSingleton

#define SKARROW_SINGLETON_INLINE_CALLS(S)                                                                    \
    extern "C"                                                                                               \
    {                                                                                                        \
        extern inline __attribute__((gnu_inline)) S##_t* Skarrow_Singleton_1_get_Instance_##S(const QorvMethod*) \
        {                                                                                                    \
            auto* ready = static_cast<S##_t*>(                                                               \
                SkarrowSingleton::t_ReadyInstance<Skarrow_Singleton_1_##S##_StaticFields>);                  \
            if (SkarrowSingleton::Alive(ready)) [[likely]]                                                   \
                return ready;                                                                                \
            return SkarrowSingleton::CallBody(&Skarrow_Singleton_1_get_Instance_##S);                        \
        }                                                                                                    \
    }
