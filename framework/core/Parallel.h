#pragma once

// Independent pieces of work spread over threads.

#include <cstddef>
#include <functional>

namespace fmx {

// Runs work(0) .. work(count - 1), each once, on up to maxThreads threads (the
// calling one among them, and never more than the processor has), taking the
// indices in order. After a failure no further index is started; once the
// running ones have ended, the failure of the lowest index is raised again,
// which is the failure a run in order would have met first.
void ParallelFor(std::size_t count, unsigned maxThreads, const std::function<void(std::size_t)>& work);

}  // namespace fmx
