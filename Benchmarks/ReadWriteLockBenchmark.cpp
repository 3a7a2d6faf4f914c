// The engine's writer-first reader-writer lock against std::shared_mutex and pthread_rwlock, in the
// same run: an uncontended read lock and unlock (one compare-and-swap each), and lookups by
// several reader threads while one thread in eight writes now and then.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <shared_mutex>
#include "Runtime/Threads/ReadWriteLock.h"
#include "Benchmarks/BenchmarkEngine.h"

namespace
{
// Measures the cost of taking and releasing three reader-writer locks around accesses to one small
// shared table. The uncontended functions time a lone thread's read lock, load and unlock, while
// the contended ones pass their lock's four operations to one shared template, so the loop body is
// the same for each lock. The table's elements are plain ints, so every access must stay between a
// lock call and its matching unlock.
ReadWriteLock gEngineLock;
std::shared_mutex gStdLock;
pthread_rwlock_t gPosixLock = PTHREAD_RWLOCK_INITIALIZER;
int gTable[64];

void EngineUncontendedRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        gEngineLock.ReadLock();
        // The loaded value is otherwise unused; this keeps the compiler from dropping the read
        // inside the lock.
        benchmark::DoNotOptimize(gTable[0]);
        gEngineLock.ReadUnlock();
    }
}

void StdSharedMutexUncontendedRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        gStdLock.lock_shared();
        benchmark::DoNotOptimize(gTable[0]);
        gStdLock.unlock_shared();
    }
}

void PosixRwlockUncontendedRead(benchmark::State& state)
{
    for (auto _ : state)
    {
        pthread_rwlock_rdlock(&gPosixLock);
        benchmark::DoNotOptimize(gTable[0]);
        pthread_rwlock_unlock(&gPosixLock);
    }
}

// Each thread reads the table; thread 0 writes it every 64th iteration.
template <class Read, class ReadDone, class Write, class WriteDone>
void MostlyReads(benchmark::State& state, Read read, ReadDone readDone, Write write, WriteDone writeDone)
{
    // Local to each thread's call, so counting iterations adds no sharing between threads.
    int i = 0;
    for (auto _ : state)
    {
        // The short circuit leaves i at 0 on the other threads, which therefore keep reading
        // element 0.
        if (state.thread_index() == 0 && (++i & 63) == 0)
        {
            write();
            // i is a multiple of 64 here (64, 128, ...), so the index is 0: the element the other
            // threads read.
            gTable[i & 63] = i;
            writeDone();
        }
        else
        {
            read();
            benchmark::DoNotOptimize(gTable[i & 63]);
            readDone();
        }
    }
}

void EngineMostlyReads(benchmark::State& state)
{
    MostlyReads(
        state, [] { gEngineLock.ReadLock(); }, [] { gEngineLock.ReadUnlock(); },
        [] { gEngineLock.WriteLock(); }, [] { gEngineLock.WriteUnlock(); });
}

void StdSharedMutexMostlyReads(benchmark::State& state)
{
    MostlyReads(
        state, [] { gStdLock.lock_shared(); }, [] { gStdLock.unlock_shared(); }, [] { gStdLock.lock(); },
        [] { gStdLock.unlock(); });
}

void PosixRwlockMostlyReads(benchmark::State& state)
{
    // POSIX has one unlock call for both modes, hence the same second and fourth lambdas.
    MostlyReads(
        state, [] { pthread_rwlock_rdlock(&gPosixLock); }, [] { pthread_rwlock_unlock(&gPosixLock); },
        [] { pthread_rwlock_wrlock(&gPosixLock); }, [] { pthread_rwlock_unlock(&gPosixLock); });
}
} // namespace

BENCHMARK(EngineUncontendedRead);
BENCHMARK(StdSharedMutexUncontendedRead);
BENCHMARK(PosixRwlockUncontendedRead);
// Wall time counts the time threads spend blocked on the lock, which CPU time would leave out.
BENCHMARK(EngineMostlyReads)->Threads(4)->UseRealTime();
BENCHMARK(StdSharedMutexMostlyReads)->Threads(4)->UseRealTime();
BENCHMARK(PosixRwlockMostlyReads)->Threads(4)->UseRealTime();
SK_ENGINE_BENCHMARK_MAIN(kEngineLevelFoundation)
