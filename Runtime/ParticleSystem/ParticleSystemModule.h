#pragma once
// ParticleSystemModule: the common base of a particle system's 21 modules, the enabled flag that
// comes first in every module's serialized form ("enabled", bool, then aligned). Its only virtual
// operation is the destructor. A module is constructed disabled; its Reset then gives every member
// its default and sets enabled (true for the initial, shape and emission modules, false for the
// others; the force module's Reset leaves enabled as it finds it). The component runs every
// module's Reset again from its own reset. A field missing from stored data keeps its default.
#include "Runtime/Serialize/SerializeTraits.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled = false) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

private:
    bool m_Enabled;
};
