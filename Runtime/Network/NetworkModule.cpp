// Legacy networking: the network manager (disconnected: the kit's peer is never started), view ids
// and the state stream packer.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Network/NetworkManager.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);

namespace
{
void RegisterNetworkClasses()
{
    RegisterClass_NetworkManager();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule};
} // namespace

SK_DEFINE_MODULE(Network, kNeeds, &RegisterNetworkClasses, {});
