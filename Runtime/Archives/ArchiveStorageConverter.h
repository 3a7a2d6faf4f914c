#pragma once
// ArchiveStorageConverter: takes an archive that arrives piece by piece (a download, a file read in
// pieces) and writes it to a file that can be read at random positions: copied unchanged when its
// blocks already suit, else re-encoded through an ArchiveStorageWriter (ArchiveStorageWriter.h)
// into blocks of one compression type, with the block information at the end.
//
//   class Owner : public IArchiveStorageConverterListener {
//       bool OnHeaderRead(ArchiveStorageConverter& c, ArchiveStorageReader&) override
//       { return c.BeginOutput("Cache/x/__data", kCompressionLz4, 128 * 1024); }
//       bool OnDirectoryRead(ArchiveStorageConverter&, ArchiveStorageReader&) override { return true; }
//   };
//   ArchiveStorageConverter converter(&owner, true);   // on a conversion thread of its own
//   while (download) if (converter.AddData(bytes, n) < 0) fail;
//   uint32_t crc; bool ok = converter.End(&crc);       // the file is complete and in place
//
// Incoming bytes wait in a ring of 32 KiB blocks (RingBufferMemoryFileData.h) and are dropped as
// soon as they are processed. With the thread the ring is bounded once the output is chosen, so the
// producer waits while the conversion is behind: about twice the larger of one output block and
// three times the incoming archive's largest block estimate stays buffered. The output file is
// written under "<path>.part" and renamed to the path by End, so a file already at the path stays
// whole until the new one is complete.
//
// Processing steps answer 0 (everything received so far is processed), 1 (waiting for more bytes)
// or -1 (failed). Without the thread, each AddData runs one step on the caller's thread and answers
// its result; with it, AddData answers -1 once the thread failed and 0 otherwise, and the listener's
// calls come from the conversion thread.
//
// Thread rules: one owner thread calls AddData, End, SetPriority and the destructor; the getters may
// be called from it while the conversion thread runs.
#include <atomic>
#include <cstdint>
#include "Runtime/Archives/ArchiveFormat.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

class ArchiveStorageConverter;
class ArchiveStorageReader;
class ArchiveStorageWriter;
class MemoryFile;
class RingBufferMemoryFileData;

class IArchiveStorageConverterListener
{
public:
    virtual ~IArchiveStorageConverterListener() = default;
    // The incoming header and block information are known: choose the output (BeginOutput). False
    // stops the conversion with an error.
    virtual bool OnHeaderRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
    // The incoming node list is known (reader.GetNodes()). False stops the conversion.
    virtual bool OnDirectoryRead(ArchiveStorageConverter& converter, ArchiveStorageReader& reader) = 0;
};

// The work buffer of a copy.
constexpr uint32_t kArchiveConverterCopyPiece = 65536;

class ArchiveStorageConverter
{
public:
    ArchiveStorageConverter(IArchiveStorageConverterListener* listener, bool useThread);
    // Stops waiting, stops the thread, and frees the output, the reader and the buffered bytes. An
    // unfinished output stays under "<path>.part".
    ~ArchiveStorageConverter();
    ArchiveStorageConverter(const ArchiveStorageConverter&) = delete;
    ArchiveStorageConverter& operator=(const ArchiveStorageConverter&) = delete;

    // Hands in the next bytes of the incoming archive. See above for the answer.
    int AddData(const void* bytes, uint64_t size);
    // Chooses the output; called from OnHeaderRead. Re-encodes into blocks of type (chunks of
    // blockSize bytes; type 0: plain streamed blocks) when NeedsReencoding(type), else copies the
    // incoming archive. False when an output was chosen already, the header is not known yet, or
    // the file cannot be opened ("Unable to open archive file for writing: '%s'").
    bool BeginOutput(const char* path, CompressionType type, uint32_t blockSize);
    // No more bytes follow: processes the rest, finishes the output and puts it at its path. False
    // when the incoming archive is incomplete or anything failed. crc: 0 (the re-encoded output has
    // its block information at the end, and a copy is not checked here).
    bool End(uint32_t* crc);

    // Whether an incoming block is streamed and compressed, or of another type than target (types 2
    // and 3 both count as 2), or the incoming header's archive size is 0 or too small for its stored
    // blocks (a copy takes that many bytes).
    bool NeedsReencoding(CompressionType target) const;

    // The incoming node list once known, else null.
    const dynamic_array<ArchiveNode>* GetNodes() const;
    // The incoming header's archive size once parsed, else 0.
    uint64_t GetArchiveSize() const;
    // Once parsed: data length + incoming header size + 20 + 10 per block + 4 + (21 + path length)
    // per node; else 0.
    uint64_t GetOutputSizeEstimate() const;
    // processed / total once parsed and total is not 0, else 0.
    float GetProgress() const;
    void SetPriority(ThreadPriority priority);
    // Whether the chosen output is a re-encoding (else a copy, or none chosen yet).
    bool IsReencoding() const { return m_Reencoding.load(); }

private:
    int Process();
    int ParseHeader();
    int ProcessCopy();
    int ProcessReencode();
    int ReportDirectory();
    void Release(uint64_t position);
    static void* ThreadEntry(void* converter);
    void ThreadLoop();
    void StopThread();

    IArchiveStorageConverterListener* m_Listener;
    RingBufferMemoryFileData* m_Ring;    // kMemFile; the memory file holds a reference
    MemoryFile* m_MemoryFile;            // kMemFile; read by the conversion side only
    std::atomic<uint64_t> m_Received{0}; // bytes handed in
    uint64_t m_RequiredHeaderBytes = 0;
    ArchiveStorageReader* m_Reader = nullptr;
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_NodesReported{false};
    std::atomic<uint64_t> m_Processed{0};
    std::atomic<uint64_t> m_Total{0};
    uint64_t m_ReleasePosition = 0;
    bool m_OutputChosen = false;
    std::atomic<bool> m_Reencoding{false};
    FileAccessor* m_CopyOutput = nullptr;     // kMemFile
    ArchiveStorageWriter* m_Writer = nullptr; // kMemFile
    EngineString m_OutputPath{kMemFile};
    EngineString m_PartialPath{kMemFile};
    uint32_t m_BlockSize = 0;
    dynamic_array<uint8_t> m_WorkBuffer{kMemFile};

    Thread m_Thread;
    Semaphore m_DataArrived; // the conversion thread waits here for more bytes
    bool m_UseThread;
    std::atomic<bool> m_Failed{false};
    bool m_Ended = false;
};
