/*
 * Holds the assembly of one package in a counted SubstancePackageData, created with the archive
 * and released with it. AcquirePackageData hands out further references, and SetAssembly writes in
 * place only while the archive is the sole holder.
 */
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Procedural/SubstanceLinker.h"

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    m_Data = SK_NEW(SubstancePackageData, kMemSubstance)();
}

SubstanceArchive::~SubstanceArchive()
{
    ThreadSharedObject::Release(m_Data, kMemSubstance);
}

SubstancePackageData* SubstanceArchive::AcquirePackageData()
{
    // The count goes up before the pointer leaves, so the caller's data outlives a later
    // SetAssembly or the archive itself.
    m_Data->AddRef();
    return m_Data;
}

void SubstanceArchive::SetAssembly(const std::string& assembly)
{
    // Materials already set up keep the data they took; a new assembly is a new record.
    if (m_Data->GetRefCount() > 1)
    {
        ThreadSharedObject::Release(m_Data, kMemSubstance);
        m_Data = SK_NEW(SubstancePackageData, kMemSubstance)();
    }
    m_Data->assembly = assembly;
}

const std::string& SubstanceArchive::GetAssembly() const
{
    return m_Data->assembly;
}

void RegisterClass_SubstanceArchive()
{
    RegisterObjectClass<SubstanceArchive>(ClassID::SubstanceArchive);
}
