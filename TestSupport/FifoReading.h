#pragma once
// Tests of readers and writers handed a FIFO. A reader that opens one with a blocking open(2) waits
// for a writer for ever (and a writer for a reader), so the work runs on a thread of its own: when it
// has not returned after ten seconds the FIFO is opened from the other side (which lets a waiting
// open return) until the work comes back, and the test fails instead of hanging.
#include <functional>
#include <string>

// Makes a FIFO at path (mode 0600); false when the system refuses.
bool MakeFifo(const std::string& path);

// Runs work on a new thread; true when it returned within ten seconds, false when the FIFO at
// fifoPath had to be opened for writing to release it.
bool ReturnsWithoutWaitingOnFifo(const std::string& fifoPath, const std::function<void()>& work);

// The same for work that opens the FIFO for writing: a waiting writer is released by a reader,
// which stays open until the work returns (so that nothing written meets a FIFO without reader).
bool ReturnsWithoutWaitingOnFifoReader(const std::string& fifoPath, const std::function<void()>& work);
