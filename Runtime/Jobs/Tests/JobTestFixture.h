#pragma once
// A job queue of its own for each test, destroyed (and so drained) when the test ends.
#include <gtest/gtest.h>
#include "Runtime/Jobs/JobSystem.h"

class JobQueueFixture : public ::testing::Test
{
protected:
    explicit JobQueueFixture(int workers = 3) : m_Workers(workers) {}
    void SetUp() override
    {
        CreateJobQueue("Test Job System", kJobWorkerThreadName, m_Workers);
        ASSERT_TRUE(JobSystemExists());
    }
    void TearDown() override { DestroyJobQueue(); }

    int m_Workers;
};
