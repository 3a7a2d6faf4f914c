#pragma once
// Display names of assemblies: "Name, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null",
// with ", Retargetable=Yes" for retargetable assemblies.
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class AssemblyName
{
public:
    static constexpr uint32_t kRetargetableFlag = 0x100;

    static void FormatFullName(std::string& out, const QorvAssemblyName& name);
    // The display name of a class's assembly; empty for a class without an image.
    static std::string GetClassAssemblyName(const QorvClass* klass);
};

} // namespace qorv::vm
