// Legacy networking: the network manager over the kit's loopback peer, network views, RPCs, view-id
// batches and the state stream packer.
#include "Runtime/Engine/ModuleDescriptor.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

SK_DECLARE_MODULE(Objects);
SK_DECLARE_MODULE(Serialize);
SK_DECLARE_MODULE(Transform);

namespace
{
void RegisterNetworkClasses()
{
    RegisterClass_NetworkManager();
    RegisterClass_NetworkView();
}

const ModuleDescriptor* const kNeeds[] = {&kObjectsModule, &kSerializeModule, &kTransformModule};
} // namespace

SK_DEFINE_MODULE(Network, kNeeds, &RegisterNetworkClasses, {});
