// The create-a-player screen's tests: the front-end disc with a small menu file of its own (built here,
// laid out through the menu file's shared record layout), a screen object whose clock the tests set, and input on
// the first controller one menu tick at a time.
#pragma once

#include <string>
#include <vector>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapMenuFile.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "tests/game/StateMgrs/ScreenFlows/SelectScreenFixture.h"

// Field ids of the record the fixture's menu edits.
constexpr uint32_t kHairField = 0x35D8FC99;
constexpr uint32_t kHairColorField = 0x2A7A6C05;
constexpr uint32_t kWaistField = 0xBB5A9375;
constexpr uint32_t kScaleField = 0x8EB94EBB;
constexpr uint32_t kEntranceField = 0x23744F9A;
// Label ids: the hair item turns the preview to the head, the boots item to the feet.
constexpr uint32_t kHairLabel = 0xBB835EA7;
constexpr uint32_t kBootsLabel = 0x9391E7EA;

// The fixture's menu, by record index:
//   0-3   the Basic, Head, Body and Costume roots
//   4-10  Basic: seven navigation items; item 4 opens the entrance list 26-33
//   11    Head: the hair item (opens the grid rows 14-15), 12 the hair colour item (opens the colour row 16)
//   13    Body: the waist slider, then 17 the height slider and 18 the boots item (opens 19)
//   14-15 the hair grid: rows of 4 and 3 choices
//   16    the hair colour row
//   20    Costume: one navigation item (opens 21-25)
//   26-33 the entrance choices (movie rows)
enum : int32_t {
    kBasicRoot = 0, kHeadRoot = 1, kBodyRoot = 2, kCostumeRoot = 3,
    kFirstBasic = 4, kHairItem = 11, kColorItem = 12, kWaistItem = 13, kGridRow0 = 14, kGridRow1 = 15,
    kColorRow = 16, kScaleItem = 17, kBootsItem = 18, kBootsChild = 19, kCostumeItem = 20, kFirstEntrance = 26,
    kFixtureRecords = 34,
};

// The menu file of some records: the count, padding to 32 bytes, the records.
inline std::vector<uint8_t> CapMenuBytes(const std::vector<CAPMenuData>& records) {
    std::vector<uint8_t> bytes(kCapMenuHeaderSize + kCapMenuRecordSize * records.size());
    BeWrite32(bytes.data(), uint32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i)
        EncodeCapMenuRecord(records[i], bytes.data() + kCapMenuHeaderSize + kCapMenuRecordSize * i);
    return bytes;
}

inline std::vector<CAPMenuData> CAPFixtureMenu() {
    std::vector<CAPMenuData> r(kFixtureRecords);
    for (int32_t i = 0; i < kFixtureRecords; ++i) r[i] = {uint32_t(i), 0x1000u + uint32_t(i), 0, -1, -1, -1, -1, 0, 0, 255};
    auto list = [&](int32_t parent, std::vector<int32_t> items) {
        if (parent >= 0) r[parent].m_FirstChild = items[0];
        for (size_t k = 0; k < items.size(); ++k) {
            r[items[k]].m_Parent = parent;
            r[items[k]].m_PrevSibling = k > 0 ? items[k - 1] : -1;
            r[items[k]].m_NextSibling = k + 1 < items.size() ? items[k + 1] : -1;
        }
    };
    list(-1, {kBasicRoot, kHeadRoot, kBodyRoot, kCostumeRoot});
    list(kBasicRoot, {4, 5, 6, 7, 8, 9, 10});
    list(kHeadRoot, {kHairItem, kColorItem});
    list(kBodyRoot, {kWaistItem, kScaleItem, kBootsItem});
    list(kCostumeRoot, {kCostumeItem});
    list(kHairItem, {kGridRow0, kGridRow1});
    list(kColorItem, {kColorRow});
    list(kBootsItem, {kBootsChild});
    list(kCostumeItem, {21, 22, 23, 24, 25});
    list(kFirstBasic, {26, 27, 28, 29, 30, 31, 32, 33});
    r[kHairItem].m_UIName = kHairLabel;
    r[kBootsItem].m_UIName = kBootsLabel;
    for (int32_t g : {kGridRow0, kGridRow1}) {
        r[g].m_Type = eCAPMenuItemType_GridSelection;
        r[g].m_NodeName = kHairField;
        r[g].m_GridCount = g == kGridRow0 ? 4 : 3;
        r[g].m_GridCurrentSelection = 0;
    }
    r[kColorRow].m_Type = eCAPMenuItemType_Color;
    r[kColorRow].m_NodeName = kHairColorField;
    r[kWaistItem].m_Type = r[kScaleItem].m_Type = eCAPMenuItemType_Scalar;
    r[kWaistItem].m_NodeName = kWaistField;
    r[kScaleItem].m_NodeName = kScaleField;
    for (int32_t e = kFirstEntrance; e < kFixtureRecords; ++e) {
        r[e].m_Type = eCAPMenuItemType_StateMovie;
        r[e].m_NodeName = kEntranceField;
    }
    return r;
}

class CAPScreenTest : public SelectScreenTest {
protected:
    static constexpr const char* kFixtureMenu = "SHELL/CAPFIXT.BIN";

    void SetUp() override {
        SelectScreenTest::SetUp();
        if (HasFatalFailure()) return;
        g_GlobalCapModelInfo.SetDefaults();
        CAPScreenSaveSlot = -1;
        WriteMenu(CAPFixtureMenu());
    }
    void TearDown() override {
        delete m_Screen;
        m_Screen = nullptr;
        FreeDebugCap();
        CAPScreenSaveSlot = -1;
        g_GlobalCapModelInfo.SetDefaults();
        SelectScreenTest::TearDown();
    }

    void WriteMenu(const std::vector<CAPMenuData>& records) {
        WriteFile(m_Disc + "/DATA/" + kFixtureMenu, CapMenuBytes(records));
    }
    void WriteMenuBytes(const std::vector<uint8_t>& bytes) { WriteFile(m_Disc + "/DATA/" + kFixtureMenu, bytes); }

    // A screen object (no resources, no set) whose menu holds the fixture's records, showing `category`.
    CAPVerticalMenu& Menu(eCAPTopLevelMenu_t category = eCAPTopLevelMenu_Basic) {
        if (!m_Screen) m_Screen = new CAPScreenFlow;
        m_Screen->m_Time = 1.0f;
        m_Screen->m_Menu.LoadCAPMenu(kFixtureMenu);
        m_Screen->m_Menu.setMenu(category);
        return m_Screen->m_Menu;
    }
    // One menu tick at the screen time `at` (seconds after the last) with `pressed` newly pressed.
    void Tick(uint32_t pressed = 0, float after = 1.0f / 30.0f) {
        m_Screen->m_Time += after;
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = pressed;
        m_Screen->m_Menu.tickInput();
        Pad[0].bnew = Pad[0].brepeat = PadAny.bnew = PadAny.brepeat = 0;
    }
    // Ends any slide: one draw after the slide's time.
    void Settle() {
        m_Screen->m_Time += 0.2f;
        m_Screen->m_Menu.render(Transform2D());
    }
    CAPMenuItem& Row() { return m_Screen->m_Menu.m_CurrentMenu[m_Screen->m_Menu.m_Selection]; }
    // Opens the list of record `item` of the current list by confirming it.
    void Open(int32_t item) {
        CAPVerticalMenu& menu = m_Screen->m_Menu;
        while (int32_t(Row().m_MenuID) != item) Tick(PAD_DOWN);
        Tick(PAD_A);
        Settle();
        (void)menu;
    }

    CAPScreenFlow* m_Screen = nullptr;
};
