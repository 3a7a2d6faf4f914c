#pragma once
// Packed shipped bundles given in place of the application's resources (tests): the provider
// answers the packed bytes of a name, or false for a copy that is not shipped. It runs inside the
// storage's install of the copy and may call back into the storage. Clear restores the resources.
#include <functional>
#include <string>

namespace SkarrowBundleStorage
{
using ShippedProvider = std::function<bool(const std::string& name, std::string& packed)>;
void SetShippedBundles(ShippedProvider provider);
void ClearShippedBundles();
} // namespace SkarrowBundleStorage
