#pragma once
// ParticleSystemModule: the common base of a particle system's modules, the enabled flag that
// comes first in every module's serialized form ("enabled", bool, then aligned).
#include "Runtime/Serialize/SerializeTraits.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled = false) : m_Enabled(enabled) {}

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
