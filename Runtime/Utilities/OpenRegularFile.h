#pragma once
// Opening a path that is read from. A plain open(2) of a FIFO waits until a writer opens it, and
// one of a terminal or device may wait too, so a reader handed such a path would hang. Every engine
// reader of a path opens through OpenRegularFile: it opens without blocking, then checks the opened
// descriptor (fstat), so the object checked is the object read, and gives the descriptor back in
// blocking mode.
#include <sys/types.h>

// Opens path with the open(2) flags (O_CLOEXEC is added; O_CREAT takes mode). Answers the
// descriptor, or -1 with errno set: the system's error; EISDIR for a folder (not logged: readers
// probe folders); EINVAL for any other object that is not a regular file, refused with the logged
// error "Refused to read '<path>': it is <a FIFO, a character device, ...>, not a regular file".
int OpenRegularFile(const char* path, int flags, mode_t mode = 0644);
