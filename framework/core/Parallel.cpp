/*
 * Runs indexed work on helper jthreads plus the calling thread, all drawing the next index from
 * one shared atomic counter. Each failure is stored at its own index, and after every thread has
 * joined, the lowest stored one is rethrown.
 */
#include "Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace fmx {

void ParallelFor(std::size_t count, unsigned maxThreads, const std::function<void(std::size_t)>& work)
{
    // One slot per index, and only the thread that took an index writes its slot, so no lock is
    // needed.
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto runIndices = [&] {
        // A thread stops once indices run out or any work has failed; an index drawn after a
        // failure is left unrun.
        for (std::size_t i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
                failed = true;
            }
        }
    };
    // A count of zero gives zero helpers; the caller's own pass then finds nothing to do.
    const std::size_t threads = std::min<std::size_t>({count, maxThreads, std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::jthread> helpers;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.emplace_back(runIndices);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one do the work.
    }
    runIndices();
    // Destroying the jthreads joins them, so every slot is final before the failures are read.
    helpers.clear();  // joins
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

}  // namespace fmx
