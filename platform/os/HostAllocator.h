// An allocator for the platform's own long-lived containers: their blocks come from the host's heap,
// never from the program's operator new, which serves the game's current heap. A buffer grown while a
// match's heap group is current would otherwise vanish with that group at the match's end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

template <class T>
struct HostAllocator {
    using value_type = T;

    HostAllocator() = default;
    template <class U>
    HostAllocator(const HostAllocator<U>&) {}

    T* allocate(std::size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (!p) {
            std::fprintf(stderr, "HostAllocator: out of host memory for %zu bytes\n", n * sizeof(T));
            std::abort();
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <class U>
    bool operator==(const HostAllocator<U>&) const {
        return true;
    }
};
