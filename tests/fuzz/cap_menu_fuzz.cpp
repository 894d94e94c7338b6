// libFuzzer target: create-a-player menu files ("SHELL/CAPMN_BE.BIN") fed to the compiler's check of a
// written file, which the menu loader's own checks follow. A file the check accepts is then walked as
// the screen walks it: each category's list along its siblings and into every child list, each of which
// must end within the record count. Given an empty corpus folder, it first fills it with the menu file
// capc writes for the sample data.
//
// Nothing here stops the program on damaged data; any panic or sanitizer report is a finding.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/CAP/CapMenuFile.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/CapData.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<uint8_t> parts, menu;
    std::string error;
    if (!CapCompileFolder(TORVANE_SOURCE_ROOT "/data/cap", &parts, &menu, &error)) std::abort();
    FuzzInitialize(argc, argv, {menu});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    if (!CapMenuVerify(bytes, &error)) return 0;
    const uint32_t n = BeRead32(data);
    std::vector<CAPMenuData> records(n);
    for (uint32_t i = 0; i < n; ++i) DecodeCapMenuRecord(data + kCapMenuHeaderSize + i * kCapMenuRecordSize, records[i]);
    // Every list reached from the roots, breadth first, each list once; a walk longer than the record
    // count is a loop the check let through.
    std::vector<int32_t> lists;
    std::vector<bool> listed(n, false);
    int roots = 0;
    for (uint32_t i = 0; i < n; ++i) {
        roots += records[i].m_Parent == -1;
        if (records[i].m_Parent == -1 && records[i].m_PrevSibling == -1) {
            lists.push_back(int32_t(i));
            listed[i] = true;
        }
    }
    if (roots != kCapMenuRootCount) std::abort();
    for (size_t l = 0; l < lists.size(); ++l) {
        int32_t at = lists[l];
        for (uint32_t steps = 0; at >= 0; ++steps) {
            if (steps > n || at >= int32_t(n)) std::abort();
            const int32_t child = records[size_t(at)].m_FirstChild;
            if (child >= 0 && !listed[size_t(child)]) {
                listed[size_t(child)] = true;
                lists.push_back(child);
            }
            at = records[size_t(at)].m_NextSibling;
        }
    }
    return 0;
}
