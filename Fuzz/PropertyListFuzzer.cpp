// Feeds arbitrary bytes to the property-list reader and to the provisioning profile's extraction
// (the application folder's files, which anything may have written): no crash, no hang, and a
// refused document leaves the output untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "Platform/Shell/PropertyList.h"
#include "Platform/Shell/ShellServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    PropertyListValue value;
    value.type = PropertyListValue::kString;
    std::string error;
    if (!ParsePropertyList(text, size, value, error) &&
        (value.type != PropertyListValue::kString || error.empty()))
        std::abort();
    std::string plist;
    if (ExtractProvisioningPropertyList(text, size, plist))
    {
        PropertyListValue profile;
        ParsePropertyList(plist.data(), plist.size(), profile, error);
    }
    return 0;
}
