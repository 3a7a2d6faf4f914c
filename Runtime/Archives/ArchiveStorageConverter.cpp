/*
 * Converts an archive while its bytes are still arriving, either by copying it or by decoding and
 * re-encoding its blocks. AddData puts bytes into a ring buffer, and Process, run by the caller or
 * a worker thread, reads them through a memory file. Once the header is parsed the listener is
 * told and has to call BeginOutput, which picks between ProcessCopy and ProcessReencode. Both can
 * stop when data runs out and resume at m_Processed, releasing ring data behind them. End has to
 * come last: it stops the worker, processes what remains and completes the output.
 */
#include "Runtime/Archives/ArchiveStorageConverter.h"
#include <algorithm>
#include "Runtime/Archives/ArchiveStorageHeader.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/RingBufferMemoryFileData.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// Waiting means that the input so far is too short and the same step can be tried again after more
// data; failed ends the conversion.
enum StepResult : int
{
    kStepFailed = -1,
    kStepDone = 0,
    kStepWaiting = 1,
};

// The shortest start of an archive that tells its signature and the header's first fields.
constexpr uint64_t kMinimumHeaderProbe = 12;

// Treats the two LZ4 types as equal, so that blocks differing only in that respect can be copied
// instead of encoded again.
uint32_t NormalizedType(uint32_t type)
{
    return type == kCompressionLz4Variant ? uint32_t(kCompressionLz4) : type;
}
} // namespace

ArchiveStorageConverter::ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread)
    : m_Listener(listener), m_UseThread(useThread)
{
    m_Ring = SK_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile);
    m_Ring->SetUnbounded(true);
    // With a worker, a read may wait for bytes that AddData will bring. Without one, the reading
    // thread is also the one that supplies the data, so waiting would never end.
    m_Ring->SetBlocking(useThread);
    m_MemoryFile = SK_NEW(MemoryFile, kMemFile)(kMemFile, m_Ring, kReadWriteMode);
    m_Thread.SetName("ArchiveConvert");
}

ArchiveStorageConverter::~ArchiveStorageConverter()
{
    // Blocking ends before the worker is awaited, since a worker held up in the ring could not get
    // to its quit check. The reader, writer and memory file are destroyed only after the worker
    // has stopped using them.
    m_Ring->SetBlocking(false);
    StopThread();
    if (m_CopyOutput != nullptr)
    {
        m_CopyOutput->Close();
        SK_DELETE(m_CopyOutput, kMemFile);
    }
    if (m_Writer != nullptr)
        SK_DELETE(m_Writer, kMemFile);
    if (m_Reader != nullptr)
    {
        m_Reader->CloseFile();
        m_Reader->Release();
    }
    SK_DELETE(m_MemoryFile, kMemFile);
    // The memory file held its own reference.
    m_Ring->Release();
}

void ArchiveStorageConverter::StopThread()
{
    if (!m_Thread.IsRunning())
        return;
    // The quit request is set before the signal, so the loop sees it as soon as it wakes. In the
    // other order the worker could wake, find no request and wait again.
    m_Thread.SignalQuit();
    m_DataArrived.Signal();
    m_Thread.WaitForExit(true);
}

// Without a worker the result is that of the conversion step itself. With one, kStepDone says only
// that the bytes were accepted; a failure in the worker shows up in a later call through m_Failed.
int ArchiveStorageConverter::AddData(const void* bytes, uint64_t size)
{
    if (m_Ended || m_Failed.load())
        return kStepFailed;
    if (size != 0 && m_Ring->WriteAt(0, size, bytes) != size)
    {
        m_Failed = true;
        return kStepFailed;
    }
    m_Received += size;
    if (!m_UseThread)
    {
        const int result = Process();
        if (result == kStepFailed)
            m_Failed = true;
        return result;
    }
    if (m_Failed.load())
        return kStepFailed;
    // The worker starts with the first data, so a converter that never receives any creates no
    // thread.
    if (!m_Thread.IsRunning() && !m_Thread.IsQuitSignaled())
    {
        if (!m_Thread.Run(&ThreadEntry, this))
        {
            m_Failed = true;
            return kStepFailed;
        }
    }
    m_DataArrived.Signal();
    return kStepDone;
}

void* ArchiveStorageConverter::ThreadEntry(void* converter)
{
    static_cast<ArchiveStorageConverter*>(converter)->ThreadLoop();
    return nullptr;
}

void ArchiveStorageConverter::ThreadLoop()
{
    while (!m_Thread.IsQuitSignaled())
    {
        // Done and waiting are handled alike: the worker sleeps until AddData or StopThread
        // signals.
        if (Process() == kStepFailed)
        {
            m_Failed = true;
            // Drop what is buffered and let the producer write freely, so that it never waits for
            // a conversion that has ended.
            m_Ring->ReleaseBefore(UINT64_MAX);
            m_Ring->SetUnbounded(true);
            return;
        }
        m_DataArrived.WaitForSignal();
    }
}

void ArchiveStorageConverter::SetPriority(ThreadPriority priority)
{
    m_Thread.SetPriority(priority);
}

// The release position never moves back: after 5000, a call with 300 still releases up to 5000.
void ArchiveStorageConverter::Release(uint64_t position)
{
    if (position > m_ReleasePosition)
        m_ReleasePosition = position;
    m_Ring->ReleaseBefore(m_ReleasePosition);
}

// Works in two stages: it first finds out how many bytes the header needs, then waits until the
// ring holds them. The number is kept in m_RequiredHeaderBytes, so later calls skip the first
// stage. Nothing is released meanwhile, which lets both stages read from position 0.
int ArchiveStorageConverter::ParseHeader()
{
    if (m_RequiredHeaderBytes == 0)
    {
        // Exactly 12 bytes still count as too few; parsing is first tried with 13.
        if (m_Received.load() <= kMinimumHeaderProbe || m_Ring->Size() <= kMinimumHeaderProbe)
            return kStepWaiting;
        FileAccessor file;
        if (!file.Open(FileEntryData(m_MemoryFile, kMemFile, false), kReadMode, 0))
            return kStepFailed;
        ArchiveStorageHeader header;
        ArchiveBlocksInfo info;
        ArchiveReadResult read = header.ReadSignature(file);
        if (read == kArchiveReadDone)
            read = header.IsWeb() || header.IsRaw() ? header.ReadWebHeader(file, info)
                                                    : header.ReadFSHeader(file);
        if (read == kArchiveReadShort)
            return kStepWaiting;
        SK_REFUSE_IF(read != kArchiveReadDone, kStepFailed,
                     "Unable to convert the archive: its header is not valid");
        m_RequiredHeaderBytes = header.GetRequiredHeaderBytes();
        // The block information lies at an end whose position the header does not tell.
        SK_REFUSE_IF(m_RequiredHeaderBytes == 0, kStepFailed,
                     "Unable to convert the archive: its block information is at its end and its size is "
                     "not known");
    }
    if (m_Ring->Size() < m_RequiredHeaderBytes)
        return kStepWaiting;

    ArchiveStorageReader* reader = SK_NEW(ArchiveStorageReader, kMemFile)();
    const int result = reader->Initialize(FileEntryData(m_MemoryFile, kMemFile, false), 0);
    // A reader that could not be initialized is dropped and its result passed on as the step
    // result. If that is kStepWaiting, the next call builds a new reader.
    if (result != 0)
    {
        reader->Release();
        return result;
    }
    m_Reader = reader;
    // A copy reads the archive again from its first byte; a re-encoding releases from where the
    // reader is.
    m_ReleasePosition = 0;
    m_Processed = 0;
    m_Total = m_Reader->GetDataLength();
    // Set before the listener is called, because BeginOutput refuses to work until the header is
    // parsed. The totals are set earlier still, as BeginOutput replaces them for a copy.
    m_HeaderParsed = true;
    if (m_Listener != nullptr && !m_Listener->OnHeaderRead(*this, *m_Reader))
        return kStepFailed;
    return kStepDone;
}

int ArchiveStorageConverter::ReportDirectory()
{
    if (m_NodesReported.load() || !m_Reader->AreNodesKnown())
        return kStepDone;
    // Set before the callback so that GetNodes already returns the list inside OnDirectoryRead,
    // and so that the directory is reported once.
    m_NodesReported = true;
    if (m_Listener != nullptr && !m_Listener->OnDirectoryRead(*this, *m_Reader))
        return kStepFailed;
    return kStepDone;
}

int ArchiveStorageConverter::ProcessCopy()
{
    if (!m_WorkBuffer.resize_uninitialized(kArchiveConverterCopyPiece))
        return kStepFailed;
    while (m_Processed.load() < m_Total.load())
    {
        const uint64_t processed = m_Processed.load();
        // For a copy m_Total is the size from the archive's header, so bytes that arrive behind
        // the archive are not written.
        const uint64_t want = std::min<uint64_t>(kArchiveConverterCopyPiece, m_Total.load() - processed);
        uint64_t read = 0;
        if (!m_MemoryFile->ReadAt(processed, want, m_WorkBuffer.data(), &read))
            return kStepFailed;
        if (read == 0)
            return kStepWaiting;
        uint64_t written = 0;
        if (!m_CopyOutput->Write(read, m_WorkBuffer.data(), &written) || written != read)
            return kStepFailed;
        m_Processed = processed + read;
        // The bytes are given up only after the output has taken them, since the ring holds the
        // data that a copy reads from.
        Release(processed + read);
    }
    return kStepDone;
}

int ArchiveStorageConverter::ProcessReencode()
{
    if (!m_WorkBuffer.resize_uninitialized(m_BlockSize))
        return kStepFailed;
    while (m_Processed.load() < m_Total.load())
    {
        const uint64_t processed = m_Processed.load();
        // Counts decoded bytes, unlike ProcessCopy, which counts stored ones. The reader decodes
        // up to one output block at a time and the writer compresses it again.
        const uint64_t want = std::min<uint64_t>(m_BlockSize, m_Total.load() - processed);
        uint64_t read = 0;
        if (!m_Reader->Read(processed, want, m_WorkBuffer.data(), &read))
            return kStepFailed;
        if (read == 0)
            return kStepWaiting;
        if (!m_Writer->AddData(m_WorkBuffer.data(), read))
            return kStepFailed;
        m_Processed = processed + read;
        // m_Processed is a position in the decoded data and says nothing about the ring, so the
        // release follows the memory file's position in the stored bytes.
        Release(m_MemoryFile->Position());
        // A node list at the start of the data becomes known once it was read.
        if (ReportDirectory() != kStepDone)
            return kStepFailed;
    }
    return kStepDone;
}

// Can be called repeatedly: header parsing and the directory report are skipped once done, and the
// chosen output carries on from m_Processed. The worker and End both call it, but End does so
// after the worker has stopped.
int ArchiveStorageConverter::Process()
{
    if (!m_HeaderParsed.load())
    {
        const int parsed = ParseHeader();
        if (parsed != kStepDone)
            return parsed;
    }
    if (ReportDirectory() != kStepDone)
        return kStepFailed;
    if (m_CopyOutput != nullptr)
        return ProcessCopy();
    if (m_Writer != nullptr)
        return ProcessReencode();
    // The listener chose no output.
    return kStepFailed;
}

bool ArchiveStorageConverter::NeedsReencoding(CompressionType target) const
{
    if (m_Reader == nullptr)
        return false;
    // A copy takes the archive's size from its header: one that does not cover the stored blocks
    // (and a block information at the end) would be cut short.
    const ArchiveStorageHeader& header = m_Reader->GetHeader();
    // Adds up where the stored data ends. With a data offset of 100, blocks of 500 and 300 bytes
    // and a block information of 40 at the end, that is 940; a header size of 900 then rules out a
    // copy.
    uint64_t storedEnd = header.GetDataOffset();
    for (const ArchiveBlock& block : m_Reader->GetBlocksInfo().blocks)
        storedEnd += block.compressedSize;
    if ((header.flags & kArchiveBlocksInfoAtEnd) != 0)
        storedEnd += header.compressedBlocksInfoSize;
    if (header.size == 0 || header.size < storedEnd)
        return true;
    for (const ArchiveBlock& block : m_Reader->GetBlocksInfo().blocks)
    {
        // Streamed blocks can be copied only if they are uncompressed; a compressed one forces
        // re-encoding even when its type equals the target.
        if (block.IsStreamed() && block.GetCompressionType() != kCompressionNone)
            return true;
        if (NormalizedType(block.GetCompressionType()) != NormalizedType(target))
            return true;
    }
    return false;
}

// Meant to be called from OnHeaderRead, since Process fails if no output exists when that callback
// returns. It succeeds once; a call that fails leaves m_OutputChosen unset.
bool ArchiveStorageConverter::BeginOutput(const char* path, CompressionType type, uint32_t blockSize)
{
    if (m_OutputChosen || !m_HeaderParsed.load() || path == nullptr)
        return false;
    m_OutputPath = path;
    m_PartialPath = m_OutputPath;
    m_PartialPath.append(kArchivePartialFileSuffix);
    if (NeedsReencoding(type))
    {
        // At least 1, because a block size of 0 would make ProcessReencode ask for 0 bytes and
        // report that it is waiting without end.
        m_BlockSize = std::max<uint32_t>(blockSize, 1);
        ArchiveStorageWriter* writer = SK_NEW(ArchiveStorageWriter, kMemFile)();
        const bool streamed = type == kCompressionNone;
        if (!writer->Open(path, false) ||
            !writer->BeginBlock(streamed, type, 1, streamed ? UINT32_MAX : m_BlockSize))
        {
            SK_DELETE(writer, kMemFile);
            return false;
        }
        m_Writer = writer;
        m_Reencoding = true;
        // Limits the ring so that a fast producer waits for the worker instead of filling memory.
        // The limit is twice the larger of the output block and three reader buffers, plus two
        // ring blocks, to leave room for what the reader needs at once. Without a worker the ring
        // stays unbounded, as AddData would be waiting for itself.
        if (m_UseThread)
        {
            const uint64_t larger =
                std::max<uint64_t>(m_BlockSize, 3 * uint64_t(m_Reader->GetLargestBufferEstimate()));
            const uint64_t limit = larger * 2 / RingBufferMemoryFileData::kBlockSize + 2;
            m_Ring->SetUnbounded(false);
            m_Ring->RaiseBlockLimit(uint32_t(std::min<uint64_t>(limit, UINT32_MAX)));
        }
    }
    else
    {
        FileAccessor* output = SK_NEW(FileAccessor, kMemFile)();
        // A copy goes to the partial path and gets its final name in End, so an interrupted
        // conversion leaves no incomplete archive under the output path.
        if (!output->OpenPath(m_PartialPath.c_str(), kWriteMode, 0))
        {
            FormatBuffer text("Unable to open archive file for writing: '%s'", m_PartialPath.c_str());
            SK_LOG_ERROR(text.Text());
            SK_DELETE(output, kMemFile);
            return false;
        }
        m_CopyOutput = output;
        m_Processed = 0;
        // Progress now counts stored archive bytes instead of the decoded length that ParseHeader
        // set.
        m_Total = m_Reader->GetHeader().size;
    }
    m_OutputChosen = true;
    return true;
}

bool ArchiveStorageConverter::End(uint32_t* crc)
{
    if (crc != nullptr)
        *crc = 0;
    if (m_Ended)
        return false;
    m_Ended = true;
    m_Ring->FinishWriting();
    m_Ring->SetBlocking(false);
    StopThread();
    // The last pass runs on the calling thread. Waiting counts as failure here, because no more
    // data can come and the archive is therefore incomplete.
    if (m_Failed.load() || Process() != kStepDone)
        return false;
    if (m_CopyOutput != nullptr)
    {
        // Closed before the move, and a failed close keeps the file from getting its final name.
        // The pointer is cleared so that the destructor does not close it again.
        const bool closed = m_CopyOutput->Close();
        SK_DELETE(m_CopyOutput, kMemFile);
        m_CopyOutput = nullptr;
        if (!closed)
        {
            SK_LOG_ERROR("Failed to close archive file after conversion");
            return false;
        }
        FileEntryData from, to;
        if (!from.SetPath(m_PartialPath.c_str()) || !to.SetPath(m_OutputPath.c_str()) ||
            from.fileSystem == nullptr || from.fileSystem != to.fileSystem ||
            !from.fileSystem->Move(from, to))
        {
            FormatBuffer text("Unable to move the finished archive '%s' to '%s'", m_PartialPath.c_str(),
                              m_OutputPath.c_str());
            SK_LOG_ERROR(text.Text());
            return false;
        }
        return true;
    }
    if (m_Writer == nullptr || m_Reader == nullptr || !m_Reader->AreNodesKnown())
        return false;
    // Re-encoding changes the blocks but not the decoded data, so the nodes keep their offsets and
    // sizes.
    for (const ArchiveNode& node : m_Reader->GetNodes())
        m_Writer->AddNode(node.path.c_str(), node.flags, node.offset, node.size);
    return m_Writer->Finalize(crc);
}

// Null until the directory has been reported. The list belongs to the reader and must not be used
// after the converter is destroyed.
const dynamic_array<ArchiveNode>* ArchiveStorageConverter::GetNodes() const
{
    return m_NodesReported.load() ? &m_Reader->GetNodes() : nullptr;
}

uint64_t ArchiveStorageConverter::GetArchiveSize() const
{
    return m_HeaderParsed.load() ? m_Reader->GetHeader().size : 0;
}

uint64_t ArchiveStorageConverter::GetOutputSizeEstimate() const
{
    if (!m_HeaderParsed.load())
        return 0;
    const ArchiveStorageHeader& header = m_Reader->GetHeader();
    // Takes the data as uncompressed and the block count as unchanged. For 2 blocks the tables add
    // 16 + 4 + 20 + 4 = 44 bytes to the header and data; paths are added once the nodes are known.
    uint64_t size = m_Reader->GetDataLength() + header.GetHeaderSize() + kArchiveBlocksInfoHashSize + 4 +
                    uint64_t(kArchiveBlockRecordSize) * m_Reader->GetBlocksInfo().blocks.size() + 4;
    if (m_NodesReported.load())
    {
        for (const ArchiveNode& node : m_Reader->GetNodes())
            size += kArchiveNodeRecordSize + node.path.size();
    }
    return size;
}

float ArchiveStorageConverter::GetProgress() const
{
    if (!m_HeaderParsed.load())
        return 0.0f;
    const uint64_t total = m_Total.load();
    // Returns 0 for a total of 0, which avoids dividing by zero. The division is done in double
    // because large byte counts would lose precision in float.
    return total == 0 ? 0.0f : float(double(m_Processed.load()) / double(total));
}
