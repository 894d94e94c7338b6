// Fan-out of the shown pictures and the played audio frames to the host's backends.
#include "platform/host/HostOutputs.h"

#include <algorithm>
#include <vector>

namespace {

// A callback and the user pointer handed back to it. Both together identify an entry, so one
// function can be listed twice with different users.
template <typename Fn>
struct Output {
    Fn fn;
    void* user;
    bool operator==(const Output&) const = default;
};

std::vector<Output<VIHostDisplayFn>> s_Displays;
std::vector<Output<AIHostSink>> s_Sinks;

// Walks the live list, so a display must not add or remove displays from inside its callback: that
// would invalidate the loop's iterators.
void ShowAll(uint32_t retraceCount, const void* xfb, uint32_t width, uint32_t height, BOOL black, void*) {
    for (const auto& d : s_Displays) d.fn(retraceCount, xfb, width, height, black, d.user);
}

void PlayAll(const int16_t* samples, uint32_t frames, void*) {
    for (const auto& s : s_Sinks) s.fn(samples, frames, s.user);
}

template <typename Fn>
void Add(std::vector<Output<Fn>>* list, Fn fn, void* user) {
    // A null callback is ignored, and a pair already listed keeps its place, so it is not called
    // twice per picture or sound block.
    if (fn && std::find(list->begin(), list->end(), Output<Fn>{fn, user}) == list->end()) list->push_back({fn, user});
}

template <typename Fn>
void Remove(std::vector<Output<Fn>>* list, Fn fn, void* user) {
    // The remaining entries keep their order; a pair that is not listed changes nothing.
    list->erase(std::remove(list->begin(), list->end(), Output<Fn>{fn, user}), list->end());
}

}  // namespace

void HostAddDisplay(VIHostDisplayFn display, void* user) {
    Add(&s_Displays, display, user);
    VIHostSetDisplay(ShowAll, nullptr);
}

void HostRemoveDisplay(VIHostDisplayFn display, void* user) {
    Remove(&s_Displays, display, user);
    // ShowAll stays installed while another display still needs it.
    if (s_Displays.empty()) VIHostSetDisplay(nullptr, nullptr);
}

void HostAddAudioSink(AIHostSink sink, void* user) {
    Add(&s_Sinks, sink, user);
    AIHostSetSink(PlayAll, nullptr);
}

void HostRemoveAudioSink(AIHostSink sink, void* user) {
    Remove(&s_Sinks, sink, user);
    if (s_Sinks.empty()) AIHostSetSink(nullptr, nullptr);
}
