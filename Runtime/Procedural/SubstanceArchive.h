#pragma once
// SubstanceArchive: a package of procedural graphs (class "SubstanceArchive", persistent id 184):
// the graph assembly that the kit's linker takes (docs/SUBSTANCE_ASSEMBLY.md), shared by every
// material of the package through its SubstancePackageData.
//
// Stored form: "m_Name", "m_PackageData" (the assembly bytes, aligned).
//
// Thread rules: main thread; the package data is shared with the worker (reference counted).
#include <cstdint>
#include <string>
#include "Runtime/Objects/NamedObject.h"

class SubstancePackageData;

class SubstanceArchive : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject)
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);

    // The package data with one more reference (the caller releases it under Substance).
    SubstancePackageData* AcquirePackageData();
    void SetAssembly(const std::string& assembly);
    const std::string& GetAssembly() const;

protected:
    ~SubstanceArchive() override;

private:
    SubstancePackageData* m_Data = nullptr;
};

void RegisterClass_SubstanceArchive();
