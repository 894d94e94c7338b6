// Independent pieces of a tool's work shared by two threads: this one and a helper.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

// Calls `each(i)` once for every i below `count`, on this thread and one helper, each taking the next
// piece as it finishes one; returns when all are done. `each` writes only what belongs to its piece, so
// the result does not depend on which thread took which.
template <typename Each>
void RunOnTwoThreads(size_t count, const Each& each) {
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i; (i = next++) < count;) each(i);
    };
    std::thread helper(work);
    work();
    helper.join();
}
