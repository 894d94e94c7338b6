// Object-core containers against the standard library's in the same run: array appends (which
// reallocate on every append by design), map adds and finds, and name lookups from text and from CRC.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnTemplate.h"

namespace {

// The array is built and destroyed inside the timed loop, so an iteration covers growth from
// empty, the appends and the release of the memory.
void BM_TArrayAppend(benchmark::State& State) {
    const int Count = int(State.range(0));
    for (auto _ : State) {
        TArray<int> A;
        // The placement form hands the array to operator new, which supplies the slot that the int
        // is then constructed in.
        for (int i = 0; i < Count; ++i) new (A) int(i);
        benchmark::DoNotOptimize(A.Data);
    }
    // Items are appends, not iterations: 10 iterations at Count 256 report 2560, which keeps the
    // rates of different sizes comparable.
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_TArrayAppend)->Arg(16)->Arg(256)->Arg(4096);

void BM_StdVectorAppend(benchmark::State& State) {
    const int Count = int(State.range(0));
    for (auto _ : State) {
        // No reserve call, so the vector pays for its own growth just as the array above does.
        std::vector<int> V;
        for (int i = 0; i < Count; ++i) V.push_back(i);
        benchmark::DoNotOptimize(V.data());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_StdVectorAppend)->Arg(16)->Arg(256)->Arg(4096);

void BM_TMapAdd(benchmark::State& State) {
    const int Count = int(State.range(0));
    for (auto _ : State) {
        TMap<int, int> Map;
        // Multiplying by 7919 gives distinct, spread-out keys (0, 7919, 15838); the largest, 4095
        // * 7919 = 32428305, still fits an int.
        for (int i = 0; i < Count; ++i) Map.Add(i * 7919, i);
        benchmark::DoNotOptimize(Map.Hash);
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_TMapAdd)->Arg(16)->Arg(256)->Arg(4096);

void BM_StdUnorderedMapAdd(benchmark::State& State) {
    const int Count = int(State.range(0));
    for (auto _ : State) {
        std::unordered_map<int, int> Map;
        // emplace inserts only when the key is absent; as the keys are distinct, the map ends with
        // Count entries.
        for (int i = 0; i < Count; ++i) Map.emplace(i * 7919, i);
        benchmark::DoNotOptimize(Map.size());
    }
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_StdUnorderedMapAdd)->Arg(16)->Arg(256)->Arg(4096);

void BM_TMapFind(benchmark::State& State) {
    const int Count = int(State.range(0));
    TMap<int, int> Map;
    // Filled before the timed loop, so only lookups are measured, and with the same keys that are
    // later asked for.
    for (int i = 0; i < Count; ++i) Map.Add(i * 7919, i);
    int Key = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Map.Find(Key * 7919));
        // Wraps at Count, so every lookup hits: at 16 the keys run 0 to 15 and start again. The
        // standard map's loop below steps the same way, so this cost is in both.
        Key = (Key + 1) % Count;
    }
}
BENCHMARK(BM_TMapFind)->Arg(16)->Arg(256)->Arg(4096);

void BM_StdUnorderedMapFind(benchmark::State& State) {
    const int Count = int(State.range(0));
    std::unordered_map<int, int> Map;
    for (int i = 0; i < Count; ++i) Map.emplace(i * 7919, i);
    int Key = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Map.find(Key * 7919));
        Key = (Key + 1) % Count;
    }
}
BENCHMARK(BM_StdUnorderedMapFind)->Arg(16)->Arg(256)->Arg(4096);

// Texts of names already in the table, so the lookups below find and never add.
const std::vector<std::string>& NameTexts() {
    static const std::vector<std::string> Texts = [] {
        std::vector<std::string> Out;
        for (int i = 0; i < 2000; ++i) Out.push_back("BenchName_" + std::to_string(i));
        return Out;
    }();
    // Constructing each FName is done for its side effect of entering the text in the name table.
    // It runs once, and must stay after Texts, which it reads.
    static const bool Made = [] {
        for (const std::string& Text : Texts) (void)FName(Text.c_str());
        return true;
    }();
    (void)Made;
    return Texts;
}

void BM_FNameFromText(benchmark::State& State) {
    const std::vector<std::string>& Texts = NameTexts();
    size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(FName(Texts[i].c_str()).Index);
        i = (i + 1) % Texts.size();
    }
}
BENCHMARK(BM_FNameFromText);

void BM_FNameFromCRC(benchmark::State& State) {
    std::vector<uint32_t> CRCs;
    // Going through NameTexts first guarantees that the names exist before their CRCs are looked
    // up; the CRCs are gathered outside the timing.
    for (const std::string& Text : NameTexts()) CRCs.push_back(FName(Text.c_str()).GetCRC());
    size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(FName(CRCs[i]).Index);
        i = (i + 1) % CRCs.size();
    }
}
BENCHMARK(BM_FNameFromCRC);

void BM_StdUnorderedMapNameLookup(benchmark::State& State) {
    const std::vector<std::string>& Texts = NameTexts();
    std::unordered_map<std::string, int> Table;
    for (size_t n = 0; n < Texts.size(); ++n) Table.emplace(Texts[n], int(n));
    size_t i = 0;
    for (auto _ : State) {
        // Passing c_str() makes find build a temporary std::string each time, so this lookup
        // starts from plain characters as the FName one does.
        benchmark::DoNotOptimize(Table.find(Texts[i].c_str()));
        i = (i + 1) % Texts.size();
    }
}
BENCHMARK(BM_StdUnorderedMapNameLookup);

void BM_TMapFindByName(benchmark::State& State) {
    const std::vector<std::string>& Texts = NameTexts();
    TMap<FName, int> Map;
    std::vector<FName> Keys;
    // Only the first 256 of the 2000 names are used, and their FNames are made here so that the
    // loop times the map search without the text lookup.
    for (size_t n = 0; n < 256; ++n) {
        Keys.push_back(FName(Texts[n].c_str()));
        Map.Add(Keys.back(), int(n));
    }
    size_t i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Map.Find(Keys[i]));
        i = (i + 1) % Keys.size();
    }
}
BENCHMARK(BM_TMapFindByName);

}  // namespace
