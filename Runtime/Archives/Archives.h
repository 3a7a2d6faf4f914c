#pragma once
// Archives module: several named files packed into one file, read through the virtual file system.
//   CompressionType.h        the compression type codes of archives and blocks
//   Compression.h            codec interfaces and factories; Lz4Codec.h, LzmaDecompressor.h
//   ArchiveFormat.h          blocks, nodes, the block information and big-endian fields
//   ArchiveStorageHeader.h   the header of the four archive signatures and positions derived from it
//   ArchiveStorageReader.h   one open archive: reads of its data stream through a shared block cache
//   ArchiveStorageWriter.h   writes "VexelFS" archives; WriteArchiveFile packs named files into one
//   ArchiveStorageConverter.h an archive arriving in pieces, copied or re-encoded into a file
//   ArchiveFileSystem.h      archive nodes as read-only files below a mount point (ArchiveReadFile.h)
//   AssetBundleFileSystem.h  "archive:/": the files inside loaded asset bundles
//   PlayerDataArchive.h      "data.vexel3d" of the data folder, looked up before the disk
#include "Runtime/Archives/ArchiveFileSystem.h"
#include "Runtime/Archives/ArchiveStorageReader.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/Archives/PlayerDataArchive.h"
