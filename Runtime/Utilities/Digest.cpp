/*
 * Runs each digest through one helper around OpenSSL's one-shot EVP_Digest, which checks both the
 * result code and the digest length. The public functions only choose the algorithm and its size,
 * then return the bytes raw or as hexadecimal text.
 */
#include "Runtime/Utilities/Digest.h"
#include <openssl/evp.h>
#include "Runtime/Logging/Check.h"
#include "Runtime/Utilities/HexText.h"

namespace
{
// One-shot digest; false when the library refuses (logged).
bool Digest(const EVP_MD* type, const void* bytes, size_t length, uint8_t* out, unsigned expected)
{
    // Gives the library a valid pointer for empty input, so a null with length 0 yields the digest
    // of zero bytes.
    static const uint8_t kNoBytes = 0;
    unsigned written = 0;
    const int ok = EVP_Digest(length > 0 ? bytes : &kNoBytes, length, out, &written, type, nullptr);
    SK_REFUSE_IF(ok != 1 || written != expected, false, "Computing a %s digest failed",
                 EVP_MD_get0_name(type));
    return true;
}
} // namespace

EngineString ComputeSHA1Hex(const void* bytes, size_t length)
{
    uint8_t digest[kSHA1DigestSize];
    // Failure shows as an empty string, which no successful digest gives.
    if (!Digest(EVP_sha1(), bytes, length, digest, kSHA1DigestSize))
        return EngineString();
    return BytesToHexText(digest, kSHA1DigestSize);
}

namespace
{
template <size_t N> bool DigestInto(const EVP_MD* type, const void* bytes, size_t length, uint8_t* out)
{
    // Digesting into a local buffer leaves out untouched on failure. N must be the algorithm's
    // full digest size, because the length is checked only after the bytes are written.
    uint8_t digest[N];
    if (!Digest(type, bytes, length, digest, N))
        return false;
    for (size_t i = 0; i < N; ++i)
        out[i] = digest[i];
    return true;
}
} // namespace

bool ComputeMD5(const void* bytes, size_t length, uint8_t out[kMD5DigestSize])
{
    return DigestInto<kMD5DigestSize>(EVP_md5(), bytes, length, out);
}

bool ComputeSHA1(const void* bytes, size_t length, uint8_t out[kSHA1DigestSize])
{
    return DigestInto<kSHA1DigestSize>(EVP_sha1(), bytes, length, out);
}

bool ComputeSHA256(const void* bytes, size_t length, uint8_t out[kSHA256DigestSize])
{
    return DigestInto<kSHA256DigestSize>(EVP_sha256(), bytes, length, out);
}
