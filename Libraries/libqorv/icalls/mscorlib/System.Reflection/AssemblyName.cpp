// System.Reflection.AssemblyName: parsing of assembly names from text.
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Reflection::AssemblyName
{

// Assembly names are not parsed from text here: the caller falls back to its own reading.
bool ParseName(QorvObject*, QorvString*)
{
    return false;
}

} // namespace qorv::icalls::mscorlib::System::Reflection::AssemblyName
