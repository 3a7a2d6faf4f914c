// System.Net.Dns: forward and reverse name resolution of the OS layer; the out parameters always
// receive a name and two arrays, whatever the outcome.
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Dns.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::System::System::Net::Dns
{

namespace
{

QorvString* Text(const std::string& text)
{
    return vm::String::NewLen(text.data(), static_cast<uint32_t>(text.size()));
}

QorvArray* Texts(const std::vector<std::string>& texts)
{
    QorvArray* array =
        vm::Array::NewFromElementClass(qorv_defaults.stringClass, static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        vm::Array::Element<QorvString*>(array, i) = Text(texts[i]);
    return array;
}

using Lookup = int32_t (*)(const std::string&, std::string*, std::vector<std::string>*,
                           std::vector<std::string>*);

bool Resolve(Lookup lookup, QorvString* text, const char* parameter, QorvString** name, QorvArray** aliases,
             QorvArray** addresses)
{
    if (text == nullptr)
        RaiseArgumentNull(parameter);
    std::string canonical;
    std::vector<std::string> aliasList;
    std::vector<std::string> addressList;
    const int32_t result = lookup(utils::StringUtils::Utf16ToUtf8(text->chars, text->length), &canonical,
                                  &aliasList, &addressList);
    *name = Text(canonical);
    *aliases = Texts(aliasList);
    *addresses = Texts(addressList);
    return result == 0;
}

} // namespace

bool GetHostByName_internal(QorvString* host, QorvString** h_name, QorvArray** h_aliases,
                            QorvArray** h_addr_list)
{
    return Resolve(&os::Dns::GetHostByName, host, "host", h_name, h_aliases, h_addr_list);
}

bool GetHostByAddr_internal(QorvString* addr, QorvString** h_name, QorvArray** h_aliases,
                            QorvArray** h_addr_list)
{
    return Resolve(&os::Dns::GetHostByAddress, addr, "addr", h_name, h_aliases, h_addr_list);
}

} // namespace qorv::icalls::System::System::Net::Dns
