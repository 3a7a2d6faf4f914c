/*
 * Turns an archive into a registered AssetBundle object. OpenArchive opens and checks the archive
 * and keeps it in m_Archive; LoadArchiveAndCreateBundle mounts it, opens its serialized files and
 * calls CreateAssetBundle, which passes the archive and the storage folder on to the bundle. A
 * failure while the files are opened or compared undoes the mount, and whatever the bundle did not
 * take over is given back in the destructor. Errors share one slot guarded by m_Mutex, and a
 * stored code also makes IsDone true.
 */
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/AssetBundleFileSystem.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuildSettings.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The CRC is computed over the data stream in pieces of this size.
constexpr uint64_t kCRCPiece = 0x8000;

// Taking the array by reference keeps its length in the type, so sizeof(words) is 16 and not the
// size of a pointer. The bytes are copied as they lie in memory: on a little-endian machine the
// word 0x04030201 becomes 01 02 03 04.
Hash128 ToHash(const uint32_t (&words)[4])
{
    Hash128 hash;
    static_assert(sizeof(words) == sizeof(hash.bytes), "a stored hash is 16 bytes");
    std::memcpy(hash.bytes, words, sizeof(hash.bytes));
    return hash;
}
} // namespace

const char* GetAssetBundleLoadErrorText(int32_t code)
{
    switch (code)
    {
    case kAssetBundleLoadOK:
        return "";
    case kAssetBundleLoadCancelled:
        return "Cancelled loading AssetBundle '%s'.";
    case kAssetBundleLoadInvalidCRC:
        return "AssetBundle '%s' has invalid crc!";
    case kAssetBundleLoadCacheFailed:
        return "Failed to initialize cache for the AssetBundle '%s'.";
    case kAssetBundleLoadNotAValidBundle:
        return "The '%s' file is not a valid AssetBundle.";
    case kAssetBundleLoadNoSerializedData:
        return "The AssetBundle '%s' can't be loaded because it doesn't have serialized data.";
    case kAssetBundleLoadIncompatible:
        return "The AssetBundle '%s' can't be loaded because it was not built with the right version or "
               "build "
               "target.";
    case kAssetBundleLoadAlreadyLoaded:
        return "The AssetBundle '%s' can't be loaded because another AssetBundle with the same files is "
               "already "
               "loaded.";
    case kAssetBundleLoadReadFailed:
        return "Failed to read data for the AssetBundle '%s'.";
    case kAssetBundleLoadDecompressFailed:
        return "Failed to decompress data for the AssetBundle '%s'.";
    // Codes outside the enum end here, such as the -1 set when there is no persistent manager or
    // no bundle object can be produced.
    default:
        return "The AssetBundle '%s' can't be loaded because of internal error.";
    }
}

AssetBundleLoadFromAsyncOperation::AssetBundleLoadFromAsyncOperation(MemLabelId label, const char* name)
    : PreloadManagerOperation(label)
{
    m_Name.assign(name != nullptr ? name : "");
    // The second reference keeps the operation alive after LoadFromFileSynchronously drops one, so
    // the caller can still read the bundle id.
    AddRef();
}

AssetBundleLoadFromAsyncOperation::~AssetBundleLoadFromAsyncOperation()
{
    // CreateAssetBundle nulls m_Archive and clears m_StorageFolder once the bundle has them, so
    // after that handover neither step here has anything to do.
    DestroyArchive();
    if (!m_StorageFolder.empty())
        ReleaseAssetBundleBackingFolder(m_StorageFolder, m_StorageFolderIsCached);
}

bool AssetBundleLoadFromAsyncOperation::IsDone() const
{
    // An error counts as done even if the base class has not finished, so a poller does not wait
    // on a failed load.
    return GetError() != kAssetBundleLoadOK || PreloadManagerOperation::IsDone();
}

void AssetBundleLoadFromAsyncOperation::IntegrateMainThread()
{
    if (!LoadArchiveAndCreateBundle())
        ReportLoadError();
}

void AssetBundleLoadFromAsyncOperation::SetError(int32_t code, const char* message)
{
    Mutex::AutoLock lock(m_Mutex);
    // Tested under the lock, so of two threads that fail together only one writes its text and
    // code.
    if (GetError() != kAssetBundleLoadOK)
        return;
    if (code != kAssetBundleLoadOK)
    {
        if (message != nullptr)
            m_ErrorMessage.assign(message);
        else
            m_ErrorMessage = Format(GetAssetBundleLoadErrorText(code), m_Name.c_str());
    }
    // Stored after the text and with release order: a thread that sees the code through GetError
    // finds the matching message already written.
    m_Error.store(code, std::memory_order_release);
}

EngineString AssetBundleLoadFromAsyncOperation::GetErrorMessage() const
{
    Mutex::AutoLock lock(m_Mutex);
    return EngineString(m_ErrorMessage, kMemString);
}

void AssetBundleLoadFromAsyncOperation::ReportLoadError()
{
    const int32_t error = GetError();
    if (error == kAssetBundleLoadOK || error == kAssetBundleLoadCancelled)
        return;
    Mutex::AutoLock lock(m_Mutex);
    SK_LOG_ERROR(m_ErrorMessage.c_str());
}

void AssetBundleLoadFromAsyncOperation::SetStorageFolder(const EngineString& folder, bool cached)
{
    m_StorageFolder = folder;
    m_StorageFolderIsCached = cached;
}

void AssetBundleLoadFromAsyncOperation::DestroyArchive()
{
    if (m_Archive != nullptr)
        m_Archive->Release();
    m_Archive = nullptr;
}

int AssetBundleLoadFromAsyncOperation::OpenArchive(const char* path, uint64_t offset)
{
    DestroyArchive();
    m_Archive = SK_NEW(ArchiveStorageReader, kMemFile)();
    if (m_Archive->Initialize(path, offset) != 0)
    {
        DestroyArchive();
        return -1;
    }
    // Returning 1 leaves the error unset on purpose of the next step: LoadArchiveAndCreateBundle
    // gives up at once if a code is stored, so a converted archive could not be finished. The CRC
    // is not checked on this path.
    if (!m_Archive->AreNodesKnown() || m_Archive->HasStreamedCompressedBlocks())
    {
        m_Archive->CloseFile();
        DestroyArchive();
        return 1;
    }
    // The check reads through the archive's open file, so it has to come before CloseFile. A
    // mismatch has already set its own error when -1 is returned.
    if (!CheckArchiveCRC(*m_Archive))
    {
        m_Archive->CloseFile();
        DestroyArchive();
        return -1;
    }
    m_Archive->CloseFile();
    return 0;
}

bool AssetBundleLoadFromAsyncOperation::CheckArchiveCRC(ArchiveStorageReader& archive)
{
    if (m_ExpectedCRC == 0)
        return true;
    const uint64_t total = archive.GetDataLength();
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(size_t(total < kCRCPiece ? total : kCRCPiece));
    uint32_t crc = CRC32Begin();
    // Position advances by the bytes really read, so a short read is continued from where it
    // stopped. With full reads, a total of 0x12000 is taken as 0x8000, 0x8000 and 0x2000.
    for (uint64_t position = 0; position < total;)
    {
        const uint64_t piece = total - position < kCRCPiece ? total - position : kCRCPiece;
        uint64_t read = 0;
        // A failed or empty read ends the loop without an error of its own; the CRC of the bytes
        // read so far is then compared as usual.
        if (!archive.Read(position, piece, buffer.data(), &read) || read == 0)
            break;
        crc = CRC32Update(crc, buffer.data(), size_t(read));
        position += read;
    }
    crc = CRC32End(crc);
    if (crc == m_ExpectedCRC)
        return true;
    SetError(kAssetBundleLoadInvalidCRC,
             Format("CRC Mismatch. Provided %x, calculated %x from data. Will not load AssetBundle '%s'",
                    m_ExpectedCRC, crc, m_Name.c_str())
                 .c_str());
    return false;
}

bool AssetBundleLoadFromAsyncOperation::CheckSerializedFileCompatibility(const char* path,
                                                                         EngineString& error)
{
    PersistentManager* files = GetPersistentManagerInstance();
    SerializedFile* file = files != nullptr ? files->GetSerializedFile(path) : nullptr;
    const BuildSettings* settings = GetBuildSettingsPtr();
    // With no open file or no build settings there is nothing to compare, and the file counts as
    // compatible.
    if (file == nullptr || settings == nullptr)
        return true;
    for (const SerializedType& type : file->GetTypes())
    {
        const bool isScript = type.classID == ClassID::CilBehaviour;
        // Script types are looked up by their script ID, all others by their runtime class. Either
        // result must equal the hash stored in the file, and the first type that differs rejects
        // the whole file.
        const Hash128 expected = isScript ? settings->GetScriptHash(ToHash(type.scriptID))
                                          : settings->GetRuntimeClassHash(type.type);
        if (expected == ToHash(type.oldTypeHash))
            continue;
        error = Format(
            isScript ? "The AssetBundle '%s' could not be loaded because it references scripts that are "
                       "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                       "this error."
                     : "The AssetBundle '%s' could not be loaded because it contains run-time classes "
                       "of incompatible version. Rebuild the AssetBundle to fix this error.",
            m_Name.c_str());
        return false;
    }
    return true;
}

// Callers pass the full path list even when opening stopped partway, so some of these streams may
// never have been loaded.
void AssetBundleLoadFromAsyncOperation::UnloadBundleStreams(const dynamic_array<EngineString>& paths)
{
    PersistentManager* files = GetPersistentManagerInstance();
    if (files == nullptr)
        return;
    for (const EngineString& path : paths)
        files->UnloadStream(path.c_str(), true);
}

bool AssetBundleLoadFromAsyncOperation::LoadArchiveAndCreateBundle()
{
    if (GetError() != kAssetBundleLoadOK)
    {
        DestroyArchive();
        return false;
    }
    // No archive is held, for example after OpenArchive failed; the error state is left as it is.
    if (m_Archive == nullptr)
        return false;
    PersistentManager* files = GetPersistentManagerInstance();
    if (files == nullptr || !m_Archive->AreNodesKnown() || m_Archive->GetNodes().empty())
    {
        SetError(files == nullptr ? -1 : kAssetBundleLoadNotAValidBundle);
        DestroyArchive();
        return false;
    }

    // The first node's path decides the directory for the whole archive. The archive gets the
    // directory alone as its prefix, while the persistent manager is given paths that start with
    // the mount point.
    const EngineString directory = GetArchiveMountDirectory(m_Archive->GetNodes()[0].path.c_str());
    m_Archive->SetMountPrefix(directory.c_str());
    const EngineString mountPoint = EngineString(kAssetBundleMountPoint) + directory;
    dynamic_array<EngineString> paths(kMemTempAlloc);
    for (const ArchiveNode& node : m_Archive->GetNodes())
        if ((node.flags & kNodeSerializedFile) != 0)
            paths.push_back(AppendPathName(mountPoint, node.path));
    if (paths.empty())
    {
        SetError(kAssetBundleLoadNoSerializedData);
        return false;
    }

    // The lock is held from the duplicate test until the files are open and compared, so no other
    // thread can load the same path in between. Each early return below unlocks by itself, and a
    // new one must do the same.
    files->Lock();
    for (const EngineString& path : paths)
    {
        // All paths are tested before anything is mounted, so this exit has only the lock to undo.
        if (files->IsStreamLoaded(path.c_str()))
        {
            files->Unlock();
            SetError(kAssetBundleLoadAlreadyLoaded);
            return false;
        }
    }
    GetAssetBundleFileSystem().MountArchive(m_Archive);
    for (const EngineString& path : paths)
    {
        // The files are opened through the mounted archive, so MountArchive comes first, and on
        // failure the streams are unloaded before the archive is unmounted.
        if (!files->LoadExternalStream(path.c_str(), path.c_str(), kSerializedFileRead))
        {
            files->Unlock();
            SetError(kAssetBundleLoadIncompatible);
            UnloadBundleStreams(paths);
            GetAssetBundleFileSystem().UnmountArchive(m_Archive);
            return false;
        }
    }
    if (m_CompatibilityChecks)
    {
        for (const EngineString& path : paths)
        {
            EngineString error(kMemTempAlloc);
            if (!CheckSerializedFileCompatibility(path.c_str(), error))
            {
                files->Unlock();
                SetError(kAssetBundleLoadIncompatible, error.c_str());
                UnloadBundleStreams(paths);
                GetAssetBundleFileSystem().UnmountArchive(m_Archive);
                return false;
            }
        }
    }
    files->Unlock();
    // The first serialized file in node order is taken as the main one, where the AssetBundle
    // object is looked for.
    return CreateAssetBundle(paths[0].c_str());
}

bool AssetBundleLoadFromAsyncOperation::CreateAssetBundle(const char* mainFilePath)
{
    PersistentManager* files = GetPersistentManagerInstance();
    AssetBundle* bundle = nullptr;
    // The stored type is checked before the object is loaded, so an object of another class at
    // identifier 1 is passed over and 2 is tried.
    for (int64_t localIdentifier : {int64_t(1), int64_t(2)})
    {
        const RTTI* type = files->GetSerializedType(mainFilePath, localIdentifier);
        if (type == nullptr || type->persistentTypeID != ClassID::AssetBundle)
            continue;
        const int32_t id = files->GetInstanceIDFromPathAndFileID(mainFilePath, localIdentifier);
        bundle = static_cast<AssetBundle*>(DereferencePPtrOfType(id, *AssetBundle::GetTypeStatic()));
        break;
    }
    // A main file without an AssetBundle object gets an empty one made in code. Its compatibility
    // value of 0 fails the test further down, so such a bundle loads only after
    // DisableCompatibilityChecks.
    if (bundle == nullptr)
    {
        bundle = static_cast<AssetBundle*>(
            Object::Produce(AssetBundle::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (bundle == nullptr)
        {
            SetError(-1);
            return false;
        }
        bundle->Reset();
        bundle->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
        bundle->SetRuntimeCompatibility(0);
    }

    // The bundle takes over the archive and the folder here. The members are emptied so that the
    // destructor does not release them a second time, and from this point a failure is undone with
    // UnloadAssetBundle instead of UnloadBundleStreams.
    bundle->SetArchiveStorage(m_Archive);
    m_Archive = nullptr;
    bundle->SetBackingFilePath(m_StorageFolder.c_str());
    bundle->SetBackingFileIsCached(m_StorageFolderIsCached);
    m_StorageFolder.clear();

    // Slices that point outside the preload table come only from damaged or forged data.
    if (bundle->HasInvalidPreloadSlices())
    {
        SetError(kAssetBundleLoadNotAValidBundle);
        UnloadAssetBundle(*bundle, true);
        return false;
    }
    if (m_CompatibilityChecks && bundle->GetRuntimeCompatibility() == 0)
    {
        SetError(
            kAssetBundleLoadIncompatible,
            Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer "
                   "version of the Vexel runtime. Rebuild the AssetBundle to fix this error.",
                   m_Name.c_str())
                .c_str());
        UnloadAssetBundle(*bundle, true);
        return false;
    }
    if (AssetBundleManager* manager = GetAssetBundleManager())
        manager->RegisterAssetBundle(*bundle);
    // Published last, after the checks and the registration, so a nonzero id seen from another
    // thread belongs to a bundle that passed both checks.
    m_Bundle.store(bundle->GetInstanceID(), std::memory_order_release);
    return true;
}
