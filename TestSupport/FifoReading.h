#pragma once
// Tests of readers handed a FIFO. A reader that opens one with a blocking open(2) waits for a
// writer for ever, so the reading runs on a thread of its own: when it has not returned after ten
// seconds the FIFO is opened for writing (which lets a waiting open return) and closed again until
// the reading comes back, and the test fails instead of hanging.
#include <functional>
#include <string>

// Makes a FIFO at path (mode 0600); false when the system refuses.
bool MakeFifo(const std::string& path);

// Runs work on a new thread; true when it returned within ten seconds, false when the FIFO at
// fifoPath had to be opened for writing to release it.
bool ReturnsWithoutWaitingOnFifo(const std::string& fifoPath, const std::function<void()>& work);
