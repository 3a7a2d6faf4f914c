// Skarrow.DigestUtil and Skarrow.CompressionUtil (Packages.decl).
#include <string>
#include <string_view>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/Data/PackageFormat.h"
#include "Runtime/Utilities/Digest.h"
#include "Skarrow/CompressionUtil.h"
#include "Skarrow/DigestUtil.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/Packages.usages.h"
#include "mscorlib/Encoding.h"

namespace
{
constexpr const char* kLogPrefix = "[CompressionUtil] ";
constexpr const char* kWrongTagMessage = "The package holds data of another kind: ";

// Raises an exception class of the core library, looked up by namespace and name. It does not
// return, so callers need no break or return value after it.
[[noreturn]] void RaiseCorlib(const char* namespaceName, const char* name, const std::string& message)
{
    qorv::vm::Exception::Raise(
        qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, namespaceName, name, message.c_str()));
}

// Hands the array back unchanged, or raises ArgumentNullException with the parameter's name. It
// has to run before the length of the array is read.
QorvArray* Required(QorvArray* array, const char* parameterName)
{
    if (array == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException(parameterName));
    return array;
}

// The address of element 0, so the array must have at least one element. Callers test the length
// first and pass null for an empty array.
const uint8_t* BytesOf(QorvArray* array)
{
    return &qorv::vm::Array::Element<uint8_t>(array, 0);
}

// A new byte array (`byteClass`: System.Byte) holding the bytes.
QorvArray* NewBytes(QorvClass* byteClass, const uint8_t* bytes, size_t count)
{
    // The managed array gets its own copy, so the native buffer may go away as soon as this
    // returns.
    QorvArray* array = qorv::codegen::NewArray(byteClass, static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i)
        qorv::vm::Array::Element<uint8_t>(array, i) = bytes[i];
    return array;
}

// The text's bytes in the encoding, UTF-8 (`utf8`: Encoding.get_UTF8) when it is null.
QorvArray* EncodedText(QorvString* text, System_Text_Encoding_t* encoding, const QorvMethod* utf8)
{
    if (text == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("text"));
    if (encoding == nullptr)
        encoding = System_Text_Encoding_get_UTF8(utf8);
    // The call goes through the encoding's virtual slot, so the bytes are those of the encoding
    // object the caller chose.
    return qorv::codegen::CallVirtual<QorvArray*>(encoding, System_Text_Encoding_GetBytes_Slot, text);
}

// N is both the size of the stack buffer and the length of the returned array, so it must be the
// exact number of bytes Compute writes. The digest function is a template argument, which lets
// each entry point pick its pair at compile time.
template <size_t N, bool (*Compute)(const void*, size_t, uint8_t*)>
QorvArray* DigestOf(QorvArray* bytes, QorvClass* byteClass)
{
    Required(bytes, "bytes");
    uint8_t digest[N];
    const int32_t length = qorv::codegen::ArrayLength(bytes);
    if (!Compute(length != 0 ? BytesOf(bytes) : nullptr, static_cast<size_t>(length), digest))
        RaiseCorlib("System.Security.Cryptography", "CryptographicException",
                    "The digest could not be computed.");
    return NewBytes(byteClass, digest, N);
}

// These three wrappers give the digest functions the one signature that DigestOf takes as its
// template argument.
bool Md5(const void* bytes, size_t length, uint8_t* out)
{
    return ComputeMD5(bytes, length, out);
}
bool Sha1(const void* bytes, size_t length, uint8_t* out)
{
    return ComputeSHA1(bytes, length, out);
}
bool Sha256(const void* bytes, size_t length, uint8_t* out)
{
    return ComputeSHA256(bytes, length, out);
}

// A null text becomes an empty one. For the packages this means that Compress stores an empty tag
// and Decompress accepts any tag.
std::string Utf8(QorvString* text)
{
    return text != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length) : std::string();
}
} // namespace

extern "C" QorvArray* Skarrow_DigestUtil_Md5(QorvArray* bytes, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DigestUtil_Md5);
    return DigestOf<kMD5DigestSize, Md5>(bytes, QORV_CLASS("System.Byte"));
}

extern "C" QorvArray* Skarrow_DigestUtil_Md5Text(QorvString* text, System_Text_Encoding_t* encoding,
                                                 const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DigestUtil_Md5Text);
    // The text is encoded first, so a null text raises for "text" before any digest work. The
    // result is the digest of the encoded bytes, and the same text gives different digests under
    // different encodings.
    return DigestOf<kMD5DigestSize, Md5>(
        EncodedText(text, encoding, QORV_METHOD("System.Text.Encoding::get_UTF8")),
        QORV_CLASS("System.Byte"));
}

extern "C" QorvArray* Skarrow_DigestUtil_Sha1(QorvArray* bytes, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DigestUtil_Sha1);
    return DigestOf<kSHA1DigestSize, Sha1>(bytes, QORV_CLASS("System.Byte"));
}

extern "C" QorvArray* Skarrow_DigestUtil_Sha256(QorvArray* bytes, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DigestUtil_Sha256);
    return DigestOf<kSHA256DigestSize, Sha256>(bytes, QORV_CLASS("System.Byte"));
}

extern "C" QorvArray* Skarrow_DigestUtil_Sha256Text(QorvString* text, System_Text_Encoding_t* encoding,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_DigestUtil_Sha256Text);
    return DigestOf<kSHA256DigestSize, Sha256>(
        EncodedText(text, encoding, QORV_METHOD("System.Text.Encoding::get_UTF8")),
        QORV_CLASS("System.Byte"));
}

extern "C" QorvArray* Skarrow_CompressionUtil_Compress(QorvArray* data, QorvString* tag, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompressionUtil_Compress);
    Required(data, "data");
    const int32_t length = qorv::codegen::ArrayLength(data);
    std::vector<uint8_t> package;
    // The length comes from a managed array and so cannot exceed the 31-bit limit that Pack
    // checks. A false result therefore means that the compressor failed.
    if (!SkarrowPackages::Pack(length != 0 ? BytesOf(data) : nullptr, static_cast<size_t>(length), Utf8(tag),
                               package))
        RaiseCorlib("System.IO", "IOException", "The data could not be compressed.");
    return NewBytes(QORV_CLASS("System.Byte"), package.data(), package.size());
}

extern "C" QorvArray* Skarrow_CompressionUtil_Decompress(QorvArray* package, QorvString* expectedTag,
                                                         const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompressionUtil_Decompress);
    Required(package, "package");
    const int32_t size = qorv::codegen::ArrayLength(package);
    std::string tag;
    std::vector<uint8_t> data;
    using SkarrowPackages::UnpackError;
    // The tag is filled even when the call fails with WrongTag, and the message below relies on
    // that to name what was found.
    const UnpackError error =
        SkarrowPackages::Unpack(size != 0 ? BytesOf(package) : nullptr, static_cast<size_t>(size),
                                Utf8(expectedTag), SkarrowPackages::kMaxPackageLength, tag, data);
    // Each outcome gets its own exception class, so callers can tell them apart:
    // InvalidOperationException for another tag, EndOfStreamException for a package cut inside its
    // header, and InvalidDataException for a bad tag count, a bad length, a corrupt body or a size
    // that does not match.
    switch (error)
    {
    case UnpackError::None:
        return NewBytes(QORV_CLASS("System.Byte"), data.data(), data.size());
    case UnpackError::WrongTag:
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetInvalidOperationException((std::string(kWrongTagMessage) + tag).c_str()));
    case UnpackError::TruncatedHeader:
        RaiseCorlib("System.IO", "EndOfStreamException", SkarrowPackages::DescribeUnpackError(error));
    default:
        RaiseCorlib("System.IO", "InvalidDataException", SkarrowPackages::DescribeUnpackError(error));
    }
}

extern "C" void Skarrow_CompressionUtil_LogError(QorvString* message, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CompressionUtil_LogError);
    // The message goes through UTF-8 to be joined with the prefix and is then made a managed text
    // again. A null message logs the prefix alone.
    const std::string text = kLogPrefix + Utf8(message);
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())), nullptr,
                          QORV_METHOD("Skarrow.GameLog::Error"));
}
