// libFuzzer target: create-a-player menu files ("SHELL/CAPMN_BE.BIN") fed to the compiler's check of a
// written file and to the game's menu loader (CAPVerticalMenu::LoadCAPMenu). A file the check accepts is
// walked as the screen walks it: each category's list along its siblings and into every child list, each
// of which must end within the record count. A file the loader's own checks accept is loaded by the
// game, and every category and every record's list is then opened by the screen's menu: the windows
// filled, lengths, positions and heads looked up. Given an empty corpus folder, it first fills it with
// the menu file capc writes for the sample data; the parts table capc writes for it is on the disc.
//
// Nothing here stops the program on damaged data (the loader is given only files its checks pass); any
// panic or sanitizer report is a finding, and the menu is freed after every input, so leaks are too.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/CAP/CAPPartTable.h"
#include "game/CAP/CapMenuFile.h"
#include "game/CAP/CapPartsFile.h"
#include "game/StateMgrs/ScreenFlows/CAPVerticalMenu.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/CapData.h"

namespace {

// Loads the file with the game's loader and opens every list of it through the screen's menu.
void LoadAndOpenEveryList(const uint8_t* data, size_t size) {
    FuzzWriteDiscFile(kCapMenuFileName, data, size);
    CAPVerticalMenu menu;
    menu.LoadCAPMenu(kCapMenuFileName);
    // The file's records and the save category's three.
    if (menu.m_TotalMenuItems != BeRead32(data) + 3) std::abort();
    for (int c = 0; c < eCAPTopLevelMenu_Num; ++c) {
        if (!menu.Record(menu.m_TopLevelMenus[c])) std::abort();
        menu.setMenu(eCAPTopLevelMenu_t(c));
        if (menu.m_NumCurrentItems < 0 || uint32_t(menu.m_NumCurrentItems) > menu.m_TotalMenuItems) std::abort();
    }
    for (uint32_t i = 0; i < menu.m_TotalMenuItems; ++i) {
        const unsigned long length = menu.getMenuLength(i);
        if (length == 0 || length > menu.m_TotalMenuItems || menu.getIndex(i) >= length) std::abort();
        if (!menu.Record(long(menu.getPreviousMenuHead(i))) || !menu.Record(long(menu.getMenuSubIndex(i, length))))
            std::abort();
        menu.setNextMenu(i, eVerticalMenuAnim_OffLeft);
        if (menu.m_NumNextItems < 0 || uint32_t(menu.m_NumNextItems) > menu.m_TotalMenuItems) std::abort();
        (void)menu.ShowBackButton();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    std::vector<uint8_t> parts, menu;
    std::string error;
    if (!CapCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/cap", &parts, &menu, &error)) std::abort();
    FuzzWriteDiscFile(kCapPartsFileName, parts);
    LoadCapDatabase();  // kept for every input, as the screen keeps it
    FuzzInitialize(argc, argv, {menu});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    int32_t record = -1;
    const bool loads = CapMenuFileProblem(data, size, &record) == nullptr;
    if (loads) LoadAndOpenEveryList(data, size);
    if (!CapMenuVerify(bytes, &error)) return 0;
    if (!loads) std::abort();  // the compiler passed a file the game stops on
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
