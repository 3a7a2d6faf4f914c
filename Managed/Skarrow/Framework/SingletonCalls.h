#pragma once
// Inline form of Singleton<T>.get_Instance for native callers in other units, so that a caller
// reading a registered, initialised manager does so without a call: SKARROW_SINGLETON_INLINE_CALLS(S)
// gives a GNU inline definition of the closed instance's own symbol (S: the instance's name suffix,
// as in Skarrow_Singleton_1_get_Instance_<S>, the manager's type being S##_t). The compiler uses it
// only for inlining and never emits it, so the program's one out-of-line body stays the one the
// runtime registers. The unit that defines the instance's bodies must not include it.
//
// The inline form takes the common case of GetInstance (Singleton.h) itself: the closed class read
// from the out-of-line body's first usage slot, its statics once its class constructor ran, the
// initialised flag and the engine's null comparison of the manager. Anything else (a slot not
// resolved yet, as before the body's first run or after the runtime started again, which clears
// the slots; no manager; a destroyed one; one not initialised or initialising) goes to the
// out-of-line body, which creates, initialises and raises as it always does. The defining body
// must therefore name the closed Singleton<T> class first; SKARROW_SINGLETON_CHECK_INLINE_FORM in
// the defining unit checks that at compile time. Main thread only, as get_Instance.
#include "Managed/Skarrow/Framework/Singleton.h"

#define SKARROW_SINGLETON_INLINE_CALLS(S)                                                                    \
    extern "C"                                                                                               \
    {                                                                                                        \
        extern void* Skarrow_Singleton_1_get_Instance_##S##_u0;                                              \
        extern inline __attribute__((gnu_inline)) S##_t* Skarrow_Singleton_1_get_Instance_##S(const QorvMethod*) \
        {                                                                                                    \
            auto* statics = SkarrowSingleton::ReadyStatics<Skarrow_Singleton_1_##S##_StaticFields>(         \
                qorv::codegen::LoadUsageSlot(&Skarrow_Singleton_1_get_Instance_##S##_u0));                   \
            if (statics != nullptr && statics->initialized && SkarrowSingleton::Alive(statics->instance))    \
                [[likely]]                                                                                   \
                return statics->instance;                                                                    \
            /* The out-of-line body, called through its address hidden from the optimiser so that this */  \
            /* inline definition is not inlined into its own slow path. */                                  \
            auto* body = &Skarrow_Singleton_1_get_Instance_##S;                                              \
            __asm__("" : "+r"(body));                                                                        \
            return body(nullptr);                                                                            \
        }                                                                                                    \
    }

// In the unit that defines the instance's bodies, after its usages header: the first usage slot of
// get_Instance is the closed class, as the inline form reads it.
#define SKARROW_SINGLETON_CHECK_INLINE_FORM(S, closedName)                                                    \
    static_assert(Skarrow_Singleton_1_get_Instance_##S##_Usages::Find(qorv::codegen::UsageKind::kClass,       \
                                                                      closedName) == 0,                       \
                  "get_Instance must name the closed Singleton class first for its inline form")
