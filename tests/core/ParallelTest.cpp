/*
 * Tests ParallelFor, which calls a body for each index below a count, on up to a given number of
 * threads. The checks cover that every index runs, that an empty range runs nothing, and which
 * exception escapes when several indices throw.
 */
#include "framework/core/Parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using fmx::ParallelFor;

TEST(ParallelFor, RunsEveryIndexOnce)
{
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        // The counters are atomic because bodies for different indices may run at the same time.
        std::vector<std::atomic<int>> runs(1000);
        ParallelFor(runs.size(), threads, [&](std::size_t i) { ++runs[i]; });
        for (const std::atomic<int>& r : runs)
            ASSERT_EQ(r.load(), 1);
    }
    ParallelFor(0, 2, [](std::size_t) { FAIL() << "no index to run"; });
}

TEST(ParallelFor, RaisesTheFailureARunInOrderMeetsFirst)
{
    // The run is repeated 50 times because the interleaving of the two threads differs from run to
    // run. Index 7 must be the one raised over 8 and 40, whatever order they actually fail in.
    for (int attempt = 0; attempt < 50; ++attempt) {
        std::atomic<std::size_t> started{0};
        try {
            ParallelFor(100, 2, [&](std::size_t i) {
                ++started;
                if (i == 7 || i == 8 || i == 40)
                    throw std::runtime_error(std::to_string(i));
            });
            FAIL() << "no failure";
        } catch (const std::runtime_error& e) {
            ASSERT_STREQ(e.what(), "7");
        }
        // Fewer than 100 starts shows that once a failure is seen, indices not yet begun are not
        // run.
        EXPECT_LT(started.load(), 100u) << "no new index after a failure";
    }
}
