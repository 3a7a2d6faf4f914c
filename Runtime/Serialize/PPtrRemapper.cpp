/*
 * Keeps the meta flags of nested fields as a stack of running ORs, so leaving a field restores its
 * parent's flags.
 */
#include "Runtime/Serialize/PPtrRemapper.h"

PPtrRemapper::PPtrRemapper(uint32_t flags, GenerateIDFunctor& functor, bool writeBack)
    : TransferBase(flags, kMemTempAlloc), m_Functor(functor), m_MetaFlagStack(kMemTempAlloc),
      m_WriteBack(writeBack)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void PPtrRemapper::PushMetaFlag(TransferMetaFlags flags)
{
    // Entries are cumulative: pushing 0x4 under 0x1 stores 0x5, so popping just reads the new top.
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void PPtrRemapper::PopMetaFlag()
{
    // The bottom entry (0) is never popped.
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}
