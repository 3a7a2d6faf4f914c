#pragma once
// Copying and moving files and folders between any two places of the file system. Inside one
// handler the handler's own CopyFile and Move do the work; between handlers (disk to memory,
// memory to disk, an archive to either) the bytes are streamed, and a move is a copy followed by a
// delete of the source:
//
//   FileEntryData from("/data/cache"), to("mem:/cache");
//   if (!MoveFileOrDirectory(from, to, kMoveWithBackup))
//       ... from.lastError / to.lastError tell why (FileSystemError)
//
// A move loses nothing when one of its steps fails: a file or folder is copied under its "part"
// side name beside the destination and renamed to the destination only once complete, so that
// after a crash at any moment the destination's path holds the whole old or the whole new entry
// (a folder moved onto an existing folder without kMoveWithBackup is merged into it in place); with
// kMoveWithBackup a destination it replaces is kept under its "bak" side name until the source is
// deleted and comes back when the move fails; a source folder is renamed to its "tmp" side name
// before it is deleted, and is copied back when that delete fails. The next move to the same
// destination removes a "part" and a "bak" entry an interrupted move left there (a "bak" entry
// whose destination is missing is put back instead); the file system's start clears those left in
// the application's writable folders (ClearMoveLeftovers). The copy is synced to the disk (file
// and folder) before it is renamed, so that a power loss cannot leave the destination's name over
// data that never reached the disk. Failures answer false; the texts logged are
// those of the functions below. No locking of its own: a move must not run beside other writers of
// its paths, nor use the side names of its destination for anything else.
#include <cstdint>
#include "Runtime/Files/FileEntryData.h"

class FileAccessor;

enum CopyFlags : uint32_t
{
    kCopyReplace = 0x1,      // the destination is deleted (with everything below it) first
    kCopyKeepExisting = 0x4, // an existing destination file is kept; the copy counts as done
};

enum MoveFlags : uint32_t
{
    // When the two low bits are exactly this, an existing destination is replaced through a backup.
    kMoveWithBackup = 0x2,
};

// Side names: the path, '.', the extension.
constexpr const char* kMoveBackupExtension = "bak";
constexpr const char* kMoveStagingExtension = "tmp";
constexpr const char* kMovePartialExtension = "part";

// The largest piece StreamCopy moves at once.
constexpr uint64_t kStreamCopyBlockSize = 65536;

// A file, or a folder with its members (each copied with kCopyReplace, in listing order), from one
// entry to the other. Folders are made in the destination's handler; files in one handler go
// through its CopyFile, between handlers through StreamCopy. False when either entry has no
// handler, a folder cannot be listed, or any member fails (the first failure ends the copy).
bool CopyFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags);

// Moves a file or folder. Inside one handler its Move is tried first; when that is not supported
// or crosses devices, and always between handlers, the move goes through MoveByCopy. With
// kMoveWithBackup an existing destination is kept as "<to>.bak" (in its own handler;
// kFileErrorCrossDevice when the side name lies in another), deleted once the move is done and
// moved back when it fails: the source is copied to "<to>.part" first and exchanged with the
// destination in one step once complete (where the handler cannot exchange: the destination is
// renamed aside, then the copy renamed in).
// Logged: "Unable to delete backup after file move operation from '%s' to '%s'." when the backup
// cannot be deleted (the move still succeeds), "Error while rolling data back after failed file
// move operation from '%s' to '%s'. Backup is located at '%s'" when the backup cannot be moved
// back.
bool MoveFileOrDirectory(FileEntryData& from, FileEntryData& to, uint32_t flags);

// The copy-and-delete step of a move: CopyFileOrDirectory (into "<to>.part", renamed to the
// destination once complete; a folder onto an existing folder straight into it), then the source
// is deleted (a folder after it is renamed to "<from>.tmp"). A failed copy is deleted again ("Unable to
// cleanup copied data after failed file move operation from '%s' to '%s'." when that fails); a file whose
// source cannot be deleted is deleted from the destination again; a folder whose delete fails is copied back
// from the destination.
bool MoveByCopy(FileEntryData& from, FileEntryData& to, uint32_t flags);

// What moves into the folder (and the folders below it, links not followed) left behind when they
// were cut off, cleared at start-up before any move runs: every "<name>.part" entry is deleted (an
// incomplete copy, or the old entry an exchange put under that name); a "<name>.bak" entry beside
// a "<name>.part" one (a move cut off while it replaced its destination) is put back as "<name>"
// when that is missing and deleted when it is there. A "<name>.bak" without its "part" entry is
// kept: it may be the application's own file (the next move to "<name>" clears it). False when the
// folder cannot be listed or an entry cannot be cleared (the others are still cleared).
bool ClearMoveLeftovers(FileEntryData& folder);

// Copies the whole of an open source into an open target in pieces of at most
// kStreamCopyBlockSize bytes (one buffer under kMemTempAlloc), then closes the target. False when
// a read or write fails, the source ends before its size, or the close fails.
bool StreamCopy(FileAccessor& source, FileAccessor& target);
