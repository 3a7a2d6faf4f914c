#pragma once
// The packed form of a bundle file as the application ships it and the content server sends it: a
// tagged DEFLATE package (Managed/Skarrow/Data/PackageFormat.h) under the tag kBundleEntry whose
// data is an asset-bundle archive. Downloaded bytes are outside input: a download larger than
// kMaxDownloadBytes, a package that does not unpack under the tag or data that is no readable
// archive with at least one node is refused with the reason, before anything reaches the cache.
//
//   std::vector<uint8_t> bundle; std::string reason;
//   if (!SkarrowBundleDownloads::UnpackBundle(body, size, bundle, reason)) ... log reason, drop ...
//
// Pure functions: safe from any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SkarrowBundleDownloads
{
// The package tag of a packed bundle.
inline constexpr const char* kBundleEntry = "bundle";
// The largest packed bundle accepted (the package's own data limit is the same 64 MiB).
constexpr size_t kMaxDownloadBytes = size_t(64) << 20;

// Unpacks a packed bundle into `bundle` (cleared first); false with the reason otherwise.
bool UnpackBundle(const uint8_t* packed, size_t size, std::vector<uint8_t>& bundle, std::string& reason);

// Whether the bytes are an archive whose header and node list read (the form of a bundle file).
bool IsBundleArchive(const uint8_t* bytes, size_t size, std::string& reason);

// The packed form of bundle bytes (the data builder and the tests write it).
bool PackBundle(const uint8_t* bundle, size_t size, std::vector<uint8_t>& packed);
} // namespace SkarrowBundleDownloads
