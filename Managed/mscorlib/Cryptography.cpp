// System.Security.Cryptography's digests (Cryptography.decl) over OpenSSL's EVP interface.
#include <openssl/evp.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/mscorlib/Internal/StreamSupport.h"
#include "mscorlib/Cryptography.usages.h"
#include "mscorlib/HashAlgorithm.h"
#include "mscorlib/MD5.h"
#include "mscorlib/MD5CryptoServiceProvider.h"
#include "mscorlib/SHA1.h"
#include "mscorlib/SHA1CryptoServiceProvider.h"
#include "mscorlib/SHA256.h"
#include "mscorlib/SHA256Managed.h"
#include "mscorlib/Stream.h"

namespace
{
using Hash = System_Security_Cryptography_HashAlgorithm_t;

// Each concrete constructor below stores one of these in the object's kind field, and DigestOf
// turns it back into an OpenSSL digest. A new algorithm needs a value here, a case there and a
// constructor that sets it.
constexpr int32_t kMd5 = 1, kSha1 = 2, kSha256 = 3;
// Bytes asked of a stream per read. If every read is filled, a 150000-byte stream is hashed in
// steps of 65536, 65536 and 18928 bytes.
constexpr int32_t kStreamStep = 64 * 1024;

// Falls back to SHA-1 for kSha1 and for any kind not listed, so an object whose constructor set no
// kind still gets a digest.
const EVP_MD* DigestOf(const Hash* self)
{
    switch (self->kind)
    {
    case kMd5:
        return EVP_md5();
    case kSha256:
        return EVP_sha256();
    default:
        return EVP_sha1();
    }
}

// Lets unique_ptr own an OpenSSL context, so that it is freed on a normal return and also when a
// C++ exception unwinds the scope.
struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

// Starts a digest in a new context that the caller owns. Nothing of the running digest is kept in
// the object, so one object can compute many hashes, each independent of the one before.
Context Begin(Hash* self)
{
    if (self->disposed)
        qorv::corlib::RaiseObjectDisposed("Cannot access a disposed object.");
    Context context(EVP_MD_CTX_new());
    // The null test must come first, since the init call uses the context. A failed allocation and
    // a failed init are both reported as out of memory.
    if (context == nullptr || EVP_DigestInit_ex(context.get(), DigestOf(self), nullptr) != 1)
        qorv::vm::Exception::RaiseOutOfMemoryException();
    return context;
}

// Ends the digest and publishes the result. The context stays the caller's to free and takes no
// more data without a new init.
QorvArray* Finish(Hash* self, EVP_MD_CTX* context)
{
    // The length is known only after the final call, so the digest lands in a buffer of the
    // largest size first. The managed array is then made to fit: 16 bytes for MD5, 20 for SHA-1,
    // 32 for SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context, digest, &size);
    QorvArray* result = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(size));
    std::memcpy(qorv::vm::Array::GetFirstElementAddress(result), digest, size);
    // The object keeps the very array it returns, so a caller that changes its bytes also changes
    // what get_Hash gives.
    self->hashValue = result;
    return result;
}

// Allocates an object and runs its constructor by hand. The constructor can't be left out, as it
// is what selects the digest through kind.
template <class T> T* Make(QorvClass* klass, void (*constructor)(T*, const QorvMethod*))
{
    T* object = qorv::codegen::New<T>(klass);
    constructor(object, nullptr);
    return object;
}
} // namespace

// The abstract bases set nothing. The concrete constructors below don't chain to them and only
// choose the kind.
extern "C" void System_Security_Cryptography_HashAlgorithm_ctor(Hash*, const QorvMethod*) {}
extern "C" void System_Security_Cryptography_MD5_ctor(System_Security_Cryptography_MD5_t*, const QorvMethod*)
{
}
extern "C" void System_Security_Cryptography_SHA1_ctor(System_Security_Cryptography_SHA1_t*,
                                                       const QorvMethod*)
{
}
extern "C" void System_Security_Cryptography_SHA256_ctor(System_Security_Cryptography_SHA256_t*,
                                                         const QorvMethod*)
{
}

extern "C" void System_Security_Cryptography_MD5CryptoServiceProvider_ctor(
    System_Security_Cryptography_MD5CryptoServiceProvider_t* self, const QorvMethod*)
{
    self->kind = kMd5;
}

extern "C" void System_Security_Cryptography_SHA1CryptoServiceProvider_ctor(
    System_Security_Cryptography_SHA1CryptoServiceProvider_t* self, const QorvMethod*)
{
    self->kind = kSha1;
}

extern "C" void
System_Security_Cryptography_SHA256Managed_ctor(System_Security_Cryptography_SHA256Managed_t* self,
                                                const QorvMethod*)
{
    self->kind = kSha256;
}

extern "C" int32_t System_Security_Cryptography_HashAlgorithm_get_HashSize(Hash* self, const QorvMethod*)
{
    // EVP counts bytes and the property counts bits: SHA-1 gives 20 * 8 = 160. Only kind is read,
    // so this still answers after Clear.
    return int32_t(EVP_MD_size(DigestOf(self))) * 8;
}

extern "C" QorvArray* System_Security_Cryptography_HashAlgorithm_get_Hash(Hash* self, const QorvMethod*)
{
    // The array of the latest ComputeHash, or null once Clear has run.
    return self->hashValue;
}

extern "C" QorvArray* System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray_Int32_Int32(
    Hash* self, QorvArray* buffer, int32_t offset, int32_t count, const QorvMethod*)
{
    // The range is checked before Begin, so a bad range is reported ahead of a disposed object.
    // The size_t conversion below relies on count not being negative.
    const uint8_t* bytes = qorv::corlib::CheckedBufferRange(buffer, offset, count);
    Context context = Begin(self);
    EVP_DigestUpdate(context.get(), bytes, size_t(count));
    return Finish(self, context.get());
}

extern "C" QorvArray*
System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray(Hash* self, QorvArray* buffer,
                                                                 const QorvMethod* method)
{
    // Must precede the GetLength call below, which needs an array.
    if (buffer == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("buffer"));
    return System_Security_Cryptography_HashAlgorithm_ComputeHash_ByteArray_Int32_Int32(
        self, buffer, 0, int32_t(qorv::vm::Array::GetLength(buffer)), method);
}

extern "C" QorvArray* System_Security_Cryptography_HashAlgorithm_ComputeHash_System_IO_Stream(
    Hash* self, System_IO_Stream_t* inputStream, const QorvMethod*)
{
    if (inputStream == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("inputStream"));
    // Comes before the first read, so a disposed object raises without consuming any of the
    // stream.
    Context context = Begin(self);
    QorvArray* step = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, kStreamStep);
    for (;;)
    {
        // Dispatched through the stream's own class. A read may return fewer bytes than asked, so
        // only the first read bytes of step are hashed; the rest may be left from an earlier pass.
        const int32_t read = qorv::codegen::CallVirtual<int32_t>(inputStream, System_IO_Stream_Read_Slot,
                                                                 step, 0, kStreamStep);
        // Zero marks the end of the stream and a negative count is treated alike. The stream is
        // left where it stopped, neither rewound nor closed.
        if (read <= 0)
            break;
        EVP_DigestUpdate(context.get(), qorv::vm::Array::GetFirstElementAddress(step), size_t(read));
    }
    return Finish(self, context.get());
}

extern "C" Hash* System_Security_Cryptography_HashAlgorithm_Create(const QorvMethod* method)
{
    // The default algorithm is SHA-1. The cast relies on the SHA1 type beginning with the fields
    // of Hash.
    return reinterpret_cast<Hash*>(System_Security_Cryptography_SHA1_Create(method));
}

extern "C" System_Security_Cryptography_MD5_t*
System_Security_Cryptography_MD5_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Security_Cryptography_MD5_Create);
    return reinterpret_cast<System_Security_Cryptography_MD5_t*>(
        Make(QORV_CLASS("System.Security.Cryptography.MD5CryptoServiceProvider"),
             &System_Security_Cryptography_MD5CryptoServiceProvider_ctor));
}

extern "C" System_Security_Cryptography_SHA1_t*
System_Security_Cryptography_SHA1_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Security_Cryptography_SHA1_Create);
    return reinterpret_cast<System_Security_Cryptography_SHA1_t*>(
        Make(QORV_CLASS("System.Security.Cryptography.SHA1CryptoServiceProvider"),
             &System_Security_Cryptography_SHA1CryptoServiceProvider_ctor));
}

extern "C" System_Security_Cryptography_SHA256_t*
System_Security_Cryptography_SHA256_Create(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Security_Cryptography_SHA256_Create);
    return reinterpret_cast<System_Security_Cryptography_SHA256_t*>(
        Make(QORV_CLASS("System.Security.Cryptography.SHA256Managed"),
             &System_Security_Cryptography_SHA256Managed_ctor));
}

extern "C" void System_Security_Cryptography_HashAlgorithm_Clear(Hash* self, const QorvMethod*)
{
    // No native memory has to be released, since contexts live only within a ComputeHash call.
    // From here on Begin raises, and a second call changes nothing.
    self->disposed = true;
    self->hashValue = nullptr;
}

extern "C" void System_Security_Cryptography_HashAlgorithm_Dispose(Hash* self, const QorvMethod* method)
{
    System_Security_Cryptography_HashAlgorithm_Clear(self, method);
}
