/*
 * Builds the display text of an assembly from its metadata record, either directly or by way of a
 * class's image. FormatFullName appends to the caller's string without clearing it, so text
 * already there stays in front.
 */
#include "Libraries/libqorv/vm/AssemblyName.h"
#include "Libraries/libqorv/vm/MetadataCache.h"

namespace qorv::vm
{

void AssemblyName::FormatFullName(std::string& out, const QorvAssemblyName& name)
{
    out += MetadataCache::GetString(name.nameIndex);
    out += ", Version=" + std::to_string(name.major) + "." + std::to_string(name.minor) + "." +
           std::to_string(name.build) + "." + std::to_string(name.revision);
    out += ", Culture=";
    // Index -1 stands for no culture and must not reach the string lookup.
    out += name.cultureIndex == -1 ? "neutral" : MetadataCache::GetString(name.cultureIndex);
    out += ", PublicKeyToken=";
    if (name.publicKeyToken[0] == 0)
        out += "null";
    else
    {
        static const char kDigits[] = "0123456789abcdef";
        for (uint8_t byte : name.publicKeyToken)
        {
            // High half first, so byte 0xB7 is written as "b7" and 0x05 keeps its leading zero.
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0xF];
        }
    }
    if (name.flags & kRetargetableFlag)
        out += ", Retargetable=Yes";
}

std::string AssemblyName::GetClassAssemblyName(const QorvClass* klass)
{
    std::string out;
    if (klass == nullptr || klass->image == nullptr)
        return out;
    // When no assembly is found for the image, the result stays empty.
    if (const QorvAssemblyDefinition* assembly =
            MetadataCache::GetAssemblyFromIndex(klass->image->assemblyIndex))
        FormatFullName(out, assembly->aname);
    return out;
}

} // namespace qorv::vm
