// The create-a-player screen's menu.
#include "game/StateMgrs/ScreenFlows/CAPVerticalMenu.h"

#include <cstring>
#include <vector>

#include "engine/Font.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/Pad.h"
#include "game/CAP/CAPPartTable.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenDraw.h"
#include "game/StateMgrs/ScreenFlows/CAPScreenFlow.h"
#include "game/StateMgrs/UISounds.h"

namespace {

// Runs a linked tree of menu records and edits the created player's data through it. LoadCAPMenu
// must succeed and setMenu choose a category before there are rows to tick or draw. tickInput
// moves the highlight, ticks the highlighted row, lets ApplyEdits copy its value to
// g_GlobalCapModelInfo and the preview model, then lets Navigate change list. A change of level
// goes through setNextMenu, which fills a second set of rows; render slides the two sets past each
// other and then copies the new set over the current one. Links are record indices, with -1 for
// none.
constexpr float kSlideSeconds = 0.15f;
constexpr float kSlideDistance = 180.0f;
constexpr float kListX = 150.0f;
constexpr float kListY = 180.0f;
constexpr float kTitleHeight = 26.0f;
// Added to the pill's centre in proportion to the scroll fraction: from 228 at 0 to 528 at 1,
// which is symmetrical about the bar's centre at 378.
constexpr float kThumbTravel = 300.0f;
// How long the input must rest before a colour is stored. Storing also updates the mesh colour and
// asks for a texture bake, so it is not done at every step of the row.
constexpr float kColorRestSeconds = 1.0f;
constexpr float kGridRestSeconds = 1.0f;
// The low byte is left zero because DrawList puts the list's fade there through CAPWithAlpha.
constexpr uint32_t kTitleGrey = 0xEAEAEA00;

// Entering one of these moves the preview to the head view; leaving it brings the full view back.
constexpr uint32_t kHeadViewItems[] = {0xE18C96CA, 0xBB835EA7, 0xA427C990, 0xD2AC146E,
                                       0x44452497, 0x33F0580A, 0x7F4EEC12};
constexpr uint32_t kFeetViewItem = 0x9391E7EA;

bool HeadViewItem(uint32_t name) {
    for (uint32_t id : kHeadViewItems)
        if (id == name) return true;
    return false;
}

void Set(MenuElement& e, float x, float y, float w, float h) {
    e.m_Position = {x, y};
    e.m_Size = {w, h};
}

[[noreturn]] void BadMenuFile(const char* path) { DEBUG_ERROR("LoadCAPMenu: bad menu file %s\n", path); }

}  // namespace

// Bounds check behind the link walks: a link of -1 gives null, which is what ends the loops over
// siblings and stops a climb past a root. With no menu loaded every index gives null.
CAPMenuData* CAPVerticalMenu::Record(long index) const {
    if (!m_MenuItems || index < 0 || index >= long(m_TotalMenuItems)) return nullptr;
    return &m_MenuItems[index];
}

// Replaces any menu already loaded. The visible rows are not refilled here, so setMenu has to
// follow before they match the new records.
void CAPVerticalMenu::LoadCAPMenu(const char* path) {
    LoadCapDatabase();
    FreeMenu();
    const int32_t handle = FileOpen(path, "rb");
    if (handle == 0) BadMenuFile(path);
    const uint32_t size = FileGetRemaining(handle);
    std::vector<uint8_t> bytes(size);
    // An empty file skips the read and goes on to the check as zero bytes; a short read makes this
    // false, and the check on line order below then refuses the file before its contents are
    // examined.
    const bool whole = size == 0 || FileReadBytes(handle, bytes.data(), size) == size;
    FileClose(handle);
    int32_t faulty = -1;
    if (!whole || CapMenuFileProblem(bytes.data(), bytes.size(), &faulty)) BadMenuFile(path);
    // Read after the check has passed, so the count can be used for the allocation and the
    // decoding loop without further tests.
    const uint32_t n = BeRead32(bytes.data());

    // Room for the records and the save category's three.
    m_MenuItems = new CAPMenuData[size_t(n) + 6]();
    for (uint32_t i = 0; i < n; ++i)
        DecodeCapMenuRecord(bytes.data() + kCapMenuHeaderSize + size_t(i) * kCapMenuRecordSize, m_MenuItems[i]);
    // Only the file's records count for now. The total grows by three at the end, once the save
    // records are filled in and linked.
    m_TotalMenuItems = n;

    m_CurrentNumVisible = 0;
    m_QuitScreen = m_SaveAndQuit = m_TextureBakeRequired = 0;
    m_InputStartTime = -1.0f;
    m_NextAnim = eVerticalMenuAnim_None;
    m_CurrentPercent = m_NextPercent = -1.0f;
    Set(m_ScrollArrowTop, -50, 194, 32, 32);
    Set(m_ScrollArrowBottom, -50, 562, 32, 32);
    Set(m_ScrollBG, -50, 378, 16, 368);
    Set(m_ScrollPill, -50, 228, 29, 45);
    Set(m_Title, 0, -30, 0, kTitleHeight);

    m_TopLevelMenus[eCAPTopLevelMenu_Save] = -1;
    int next = 0;
    // Roots fill the category slots in file order: the first becomes Basic, the fourth Costume.
    // The array has room because the file check admits exactly four roots.
    for (uint32_t i = 0; i < n; ++i)
        if (m_MenuItems[i].m_Parent == -1) m_TopLevelMenus[next++] = int32_t(i);

    // The save category: its root after the costume root, holding save-and-leave and leave-without-saving.
    const int32_t costume = m_TopLevelMenus[eCAPTopLevelMenu_Costume];
    // The new records follow the file's directly, so an index still equals the position in the
    // array. With 40 records the root is 40, save-and-leave is 41 and leave-without-saving is 42;
    // Navigate tells the two rows apart by that offset.
    const int32_t save = int32_t(n);
    m_MenuItems[save] = {uint32_t(save), kCAPSaveLabel, 0, costume, -1, save + 1, -1, eCAPMenuItemType_Nav, 0, 255};
    m_MenuItems[save + 1] = {uint32_t(save + 1), kCAPSaveLabel, 0, -1, save + 2, -1, save, eCAPMenuItemType_Nav, 0,
                             kCAPSaveIcon};
    m_MenuItems[save + 2] = {uint32_t(save + 2), kCAPDontSaveLabel, 0, save + 1, -1, -1, save, eCAPMenuItemType_Nav, 0,
                             kCAPDontSaveIcon};
    m_TopLevelMenus[eCAPTopLevelMenu_Save] = save;
    // Completes the link in the forward direction; the save root already points back at the
    // costume root. Both directions must agree, since heads are found by walking back and lengths
    // by walking forward.
    m_MenuItems[costume].m_NextSibling = save;
    m_TotalMenuItems = n + 3;
}

// Clears the pointer and the total so that Record answers null afterwards and a second call, such
// as the destructor's, does nothing.
void CAPVerticalMenu::FreeMenu() {
    if (!m_MenuItems) return;
    delete[] m_MenuItems;
    m_MenuItems = nullptr;
    m_TotalMenuItems = 0;
}

// Both sets need the back pointer, because render copies rows of the next set over the current one
// when a slide ends.
void CAPVerticalMenu::SetParents() {
    for (CAPMenuItem& row : m_CurrentMenu) row.m_ParentMenu = this;
    for (CAPMenuItem& row : m_NextMenu) row.m_ParentMenu = this;
}

// Loads a row from its record and, for scalars and colours, from the created player's stored
// value. The row therefore starts equal to the stored value, and ApplyEdits sees a difference only
// after the user changes it.
void CAPVerticalMenu::FillRow(CAPMenuItem& row, const CAPMenuData& record, bool highlighted, bool animate) {
    row.init(record.m_MenuID, eCAPMenuItemType_t(record.m_Type), 0);
    row.setText(GetUIName(record.m_UIName));
    const eDynamicMenuItemAnim_t anim = highlighted ? eDynamicMenuItemAnim_Highlight : eDynamicMenuItemAnim_Lowlight;
    // Scrolling lets the row play its highlight change, while a freshly filled window takes the
    // final look at once.
    if (animate)
        row.setAnim(anim);
    else
        row.forceAnim(anim);
    if (record.m_NodeName != 0) {
        if (record.m_Type == eCAPMenuItemType_Scalar) {
            float value = 0.0f;
            g_GlobalCapModelInfo.GetFloatData(record.m_NodeName, &value);
            row.setValue(value);
        } else if (record.m_Type == eCAPMenuItemType_Color) {
            unsigned long color = 0;
            g_GlobalCapModelInfo.GetRGBData(record.m_NodeName, &color);
            row.setColor(color);
        }
    }
    // The item id is the position among the siblings, not the record index. For a grid row
    // Navigate replaces it with the stored choice afterwards.
    row.setItemID(long(getIndex(record.m_MenuID)));
}

// Follows the sibling links from `first` and stops at the end of the list or the window. Rows past
// the returned count keep their old contents, so drawing must be limited by the list's length as
// well.
int CAPVerticalMenu::FillWindow(CAPMenuItem* rows, long first, int window, long highlight) {
    int filled = 0;
    for (const CAPMenuData* r = Record(first); r && filled < window; r = Record(r->m_NextSibling))
        FillRow(rows[filled++], *r, long(r->m_MenuID) == highlight, false);
    return filled;
}

// Shows a category's top list at once, without a slide: first row highlighted, camera on the full
// view. A category with no root or no children gives zero items and draws no rows.
void CAPVerticalMenu::setMenu(eCAPTopLevelMenu_t category) {
    SetParents();
    m_TopLevelSelection = category;
    m_Selection = 0;
    m_InputStartTime = -1.0f;
    if (CAPScreenFlow::mScreen) CAPScreenFlow::mScreen->setCamera(eCAPCamera_Full);
    const CAPMenuData* root = Record(m_TopLevelMenus[category]);
    const long first = root ? root->m_FirstChild : -1;
    m_CurrentNumVisible = kCAPMenuWindow;
    FillWindow(m_CurrentMenu, first, kCAPMenuWindow, first);
    m_NumCurrentItems = first >= 0 ? int32_t(getMenuLength(first)) : 0;
    m_CurrentAnim = eVerticalMenuAnim_None;
    m_AnimStartTime = -1.0f;
    const CAPMenuData* head = Record(first);
    if (head && head->m_Type == eCAPMenuItemType_GridSelection) {
        m_CurrentPercent = -1.0f;
        m_CurrentNumVisible = 3;
    } else {
        // A fraction of -1 means no scroll bar, so a list that fits in the window gets none; a
        // longer one starts with the pill at the top.
        m_CurrentPercent = m_NumCurrentItems > kCAPMenuWindow ? 0.0f : -1.0f;
    }
}

// Prepares the list holding `index` as the incoming one, with that record highlighted, and starts
// the slide. An index outside the records changes nothing but the rows' back pointers.
void CAPVerticalMenu::setNextMenu(unsigned long index, eVerticalMenuAnim_t anim) {
    SetParents();
    const CAPMenuData* target = Record(long(index));
    if (!target) return;
    const long length = long(getMenuLength(index)), at = long(getIndex(index));
    // Disarms the rest timer, so input made in the old list cannot trigger a colour or grid edit
    // on a row of the new one.
    m_InputStartTime = -1.0f;
    m_NextNumVisible = kCAPMenuWindow;
    long first = long(getPreviousMenuHead(index));
    // A grid takes the window alone: one row, starting at the record itself, and no scroll bar.
    if (target->m_Type == eCAPMenuItemType_GridSelection) {
        first = long(index);
        m_NextNumVisible = 1;
        m_NextPercent = -1.0f;
    } else if (length <= kCAPMenuWindow) {
        m_NextPercent = -1.0f;
    } else {
        // The chosen record goes to the top unless that would leave empty rows below; then the
        // window starts five from the end. In a list of 12, record 3 gives rows 3 to 7, while
        // record 10 gives rows 7 to 11 with the fourth highlighted.
        first = at < length - kCAPMenuWindow ? long(index) : long(getMenuSubIndex(index, length - kCAPMenuWindow));
        // Fraction of the scrollable range, matching what tickInput computes from the top row. In
        // a list of 12, record 3 gives 3/7, and record 10 gives 10/7, which is cut to 1 because
        // the window already stands at the end.
        float percent = float(at) / float(length - kCAPMenuWindow);
        m_NextPercent = percent < 0.0f ? 0.0f : percent > 1.0f ? 1.0f : percent;
    }
    FillWindow(m_NextMenu, first, m_NextNumVisible, long(index));
    m_NumNextItems = int32_t(length);
    m_CurrentAnim = anim;
    // Being other than None is what makes render draw the incoming list beside the outgoing one.
    m_NextAnim = eVerticalMenuAnim_t(anim + 1);
    m_AnimStartTime = CAPScreenNow();
    if (m_NextMenu[0].m_Type == eCAPMenuItemType_GridSelection) m_NumNextItems = m_NextNumVisible = 1;
}

// Walks back to the first sibling. An invalid index gives 0, which is also a real record, so
// setNextMenu and getMenuLength test the index before they ask.
unsigned long CAPVerticalMenu::getPreviousMenuHead(unsigned long index) const {
    const CAPMenuData* r = Record(long(index));
    if (!r) return 0;
    while (const CAPMenuData* prev = Record(r->m_PrevSibling)) r = prev;
    return r->m_MenuID;
}

unsigned long CAPVerticalMenu::getMenuLength(unsigned long index) const {
    if (!Record(long(index))) return 0;
    unsigned long length = 0;
    for (const CAPMenuData* r = Record(long(getPreviousMenuHead(index))); r; r = Record(r->m_NextSibling)) ++length;
    return length;
}

// The n-th record, from zero, of the list that `index` belongs to. An n past the end gives the
// last record, so a stored choice larger than the list still opens on a row.
unsigned long CAPVerticalMenu::getMenuSubIndex(unsigned long index, unsigned long n) const {
    const CAPMenuData* r = Record(long(getPreviousMenuHead(index)));
    if (!r) return 0;
    for (unsigned long i = 0; i < n; ++i) {
        const CAPMenuData* next = Record(r->m_NextSibling);
        if (!next) break;
        r = next;
    }
    return r->m_MenuID;
}

// Counts the siblings before the record, so the head of a list gives 0; an invalid index gives 0
// too.
unsigned long CAPVerticalMenu::getIndex(unsigned long index) const {
    unsigned long position = 0;
    const CAPMenuData* r = Record(long(index));
    while (r && (r = Record(r->m_PrevSibling))) ++position;
    return position;
}

// A positive direction means the named item is being entered, a negative one that it is being
// left. Items outside the head and feet sets leave the camera as it is.
void CAPVerticalMenu::checkForCameraChange(long direction, unsigned long uiName) {
    CAPScreenFlow* screen = CAPScreenFlow::mScreen;
    if (!screen || direction == 0) return;
    const uint32_t name = uint32_t(uiName);
    const bool head = HeadViewItem(name), feet = name == kFeetViewItem;
    if (direction > 0) {
        if (head) screen->setCamera(eCAPCamera_Head);
        if (feet) screen->setCamera(eCAPCamera_Feet);
    } else if (head || feet) {
        screen->setCamera(eCAPCamera_Full);
    }
}

// True while the highlighted row is a child of the save root, which means either of its two rows.
bool CAPVerticalMenu::ShowBackButton() const {
    if (m_Selection < 0 || m_Selection >= kCAPMenuWindow) return false;
    const CAPMenuData* r = Record(long(m_CurrentMenu[m_Selection].m_MenuID));
    return r && r->m_Parent == m_TopLevelMenus[eCAPTopLevelMenu_Save];
}

// Linear search in which the first match wins. A name without a label gives 0.
uint32_t CAPVerticalMenu::GetUIName(unsigned long nameId) {
    for (int i = 0; i < g_CapMenuLabelCount; ++i)
        if (g_CapMenuLabels[i].nameId == uint32_t(nameId)) return g_CapMenuLabels[i].stringId;
    return 0;
}

void CAPVerticalMenu::tickInput() {
    if (!m_MenuItems || m_Selection < 0 || m_Selection >= kCAPMenuWindow) return;
    const float now = CAPScreenNow();
    // Keeps the row arithmetic below inside the five-row array; a visible count out of range is
    // treated as a single row.
    const int window = m_CurrentNumVisible > 0 && m_CurrentNumVisible <= kCAPMenuWindow ? m_CurrentNumVisible : 1;
    bool moved = false;
    auto grid = [&] { return m_CurrentMenu[m_Selection].m_Type == eCAPMenuItemType_GridSelection; };

    if (GetDirectionInputKey(0, kPadUp)) {
        PlayUISound(EUISound_Previous);
        m_InputStartTime = now;
        if (!grid()) {
            if (m_Selection == 0) {
                const CAPMenuData* top = Record(long(m_CurrentMenu[0].m_MenuID));
                if (const CAPMenuData* prev = top ? Record(top->m_PrevSibling) : nullptr) {
                    // At the top edge the rows scroll and the highlight stays in place. Copying
                    // from the bottom up reads each row before it is overwritten.
                    for (int k = window - 1; k >= 1; --k) m_CurrentMenu[k] = m_CurrentMenu[k - 1];
                    FillRow(m_CurrentMenu[0], *prev, true, true);
                    if (window > 1) m_CurrentMenu[1].setAnim(eDynamicMenuItemAnim_Lowlight);
                    moved = true;
                }
            } else {
                m_CurrentMenu[m_Selection].setAnim(eDynamicMenuItemAnim_Lowlight);
                --m_Selection;
                m_CurrentMenu[m_Selection].setAnim(eDynamicMenuItemAnim_Highlight);
                moved = true;
            }
        }
    } else if (GetDirectionInputKey(0, kPadDown)) {
        PlayUISound(EUISound_Next);
        m_InputStartTime = now;
        if (!grid()) {
            if (m_Selection == window - 1) {
                const CAPMenuData* bottom = Record(long(m_CurrentMenu[m_Selection].m_MenuID));
                if (const CAPMenuData* next = bottom ? Record(bottom->m_NextSibling) : nullptr) {
                    // The mirror case at the bottom edge: copying from the top down keeps each
                    // source row intact until it has been read, and the next record fills the
                    // freed last row.
                    for (int k = 0; k < window - 1; ++k) m_CurrentMenu[k] = m_CurrentMenu[k + 1];
                    FillRow(m_CurrentMenu[window - 1], *next, true, true);
                    if (window > 1) m_CurrentMenu[window - 2].setAnim(eDynamicMenuItemAnim_Lowlight);
                    moved = true;
                }
            } else if (m_Selection < m_NumCurrentItems - 1) {
                m_CurrentMenu[m_Selection].setAnim(eDynamicMenuItemAnim_Lowlight);
                ++m_Selection;
                m_CurrentMenu[m_Selection].setAnim(eDynamicMenuItemAnim_Highlight);
                moved = true;
            }
        }
    } else if (grid() && (GetDirectionInputKey(0, kPadLeft) || GetDirectionInputKey(0, kPadRight))) {
        // The grid row handles the movement itself when it is ticked below; here the press only
        // makes a sound and restarts the rest timer.
        PlayUISound(GetDirectionInputKey(0, kPadLeft) ? EUISound_Previous : EUISound_Next);
        m_InputStartTime = now;
    }
    // The top row's position over the number of scroll steps: 12 items in a window of 5 with item
    // 3 on top give 3/7. Requiring more items than rows also keeps the divisor above zero.
    if (moved && m_CurrentPercent >= 0.0f && m_NumCurrentItems > window)
        m_CurrentPercent = float(getIndex(m_CurrentMenu[0].m_MenuID)) / float(m_NumCurrentItems - window);

    CAPMenuItem& row = m_CurrentMenu[m_Selection];
    const int took = row.tickInput();
    // Edits come before navigation because Navigate clears the direction that the colour case
    // reads, and may refill this very row through setMenu.
    ApplyEdits(row, took);
    if (took) Navigate(row);
}

// Runs on every tick that reaches the row, not just on those with input, since the colour and grid
// cases wait for time to pass.
void CAPVerticalMenu::ApplyEdits(CAPMenuItem& row, int took) {
    const CAPMenuData* record = Record(long(row.m_MenuID));
    if (!record) return;
    const uint32_t field = record->m_NodeName;
    const float now = CAPScreenNow();
    switch (row.m_Type) {
        case eCAPMenuItemType_Color: {
            if (took) m_InputStartTime = now;
            unsigned long stored = 0;
            g_GlobalCapModelInfo.GetRGBData(field, &stored);
            // The colour is stored once no direction is held on the row, the armed timer has run
            // for more than a second and the value really differs. Disarming the timer makes this
            // happen once per change.
            if (row.getNavDirection() == 0 && m_InputStartTime > 0.0f && now - m_InputStartTime > kColorRestSeconds &&
                row.getColor() != uint32_t(stored)) {
                m_InputStartTime = -1.0f;
                g_GlobalCapModelInfo.SetRGBData(field, row.getColor());
                if (DebugCapModel) DebugCapModel->UpdateMeshColor(field, &g_GlobalCapModelInfo);
                m_TextureBakeRequired = 1;
            }
            break;
        }
        case eCAPMenuItemType_Scalar: {
            float stored = 0.0f;
            g_GlobalCapModelInfo.GetFloatData(field, &stored);
            // Scalars have no rest time: the model is rescaled on the tick in which the value
            // changes, and the comparison avoids the work on the others.
            if (row.getScalar() != stored) {
                g_GlobalCapModelInfo.SetFloatData(field, row.getScalar());
                if (DebugCapModel) DebugCapModel->ScaleSkinnedModel();
            }
            break;
        }
        case eCAPMenuItemType_GridSelection:
            // Only a rested grid choice is put on the model. The timer is disarmed first, so a
            // choice is added once rather than on each later tick.
            if (m_InputStartTime > 0.0f && now - m_InputStartTime > kGridRestSeconds) {
                m_InputStartTime = -1.0f;
                if (DebugCapModel)
                    DebugCapModel->AddSelectedMesh(field, int32_t(row.getSelection()), &g_GlobalCapModelInfo, 1);
                m_TextureBakeRequired = 1;
            }
            break;
        default: break;
    }
}

// Takes the direction from the row and clears it, so one press moves one level. -1 goes back to
// the parent's list and 1 opens the child list; other values do nothing.
void CAPVerticalMenu::Navigate(CAPMenuItem& row) {
    const int32_t direction = row.getNavDirection();
    row.clearNavDirection();
    const CAPMenuData* record = Record(long(row.m_MenuID));
    if (!record) return;
    if (direction == -1) {
        const CAPMenuData* parent = Record(record->m_Parent);
        if (!parent) return;
        // The parent is a category root, so this is the category's top list. Going back from there
        // leads to the save category, and from the save category nowhere.
        if (parent->m_Parent == -1) {
            if (m_TopLevelSelection != eCAPTopLevelMenu_Save) setMenu(eCAPTopLevelMenu_Save);
            return;
        }
        checkForCameraChange(-1, parent->m_UIName);
        setNextMenu(parent->m_MenuID, eVerticalMenuAnim_OffRight);
        return;
    }
    if (direction != 1) return;
    // The two save rows have no children, so after the flag is set the function ends at the child
    // test below.
    if (m_TopLevelSelection == eCAPTopLevelMenu_Save) {
        if (int32_t(record->m_MenuID) == m_TopLevelMenus[eCAPTopLevelMenu_Save] + 1)
            m_SaveAndQuit = 1;
        else
            m_QuitScreen = 1;
    }
    const CAPMenuData* child = Record(record->m_FirstChild);
    if (!child) return;
    checkForCameraChange(+1, record->m_UIName);
    // A list of choices opens on the stored one, taken as a position among the siblings. A
    // negative stored value opens the first.
    if (child->m_Type == eCAPMenuItemType_Selection || child->m_Type == eCAPMenuItemType_StateMovie) {
        long stored = 0;
        g_GlobalCapModelInfo.GetIntData(child->m_NodeName, &stored);
        setNextMenu(getMenuSubIndex(child->m_MenuID, stored < 0 ? 0ul : static_cast<unsigned long>(stored)), eVerticalMenuAnim_OffLeft);
    } else if (child->m_Type == eCAPMenuItemType_GridSelection) {
        setNextMenu(child->m_MenuID, eVerticalMenuAnim_OffLeft);
        long stored = 0;
        g_GlobalCapModelInfo.GetIntData(child->m_NodeName, &stored);
        // Has to follow setNextMenu, whose FillRow gives the row its sibling position as item id;
        // the stored choice then replaces it.
        m_NextMenu[0].setItemID(stored);
    } else {
        setNextMenu(child->m_MenuID, eVerticalMenuAnim_OffLeft);
    }
}

// Draws one list with its title and, when `percent` is not negative, its scroll bar. The offset
// shifts them together, so both lists of a slide can use it.
void CAPVerticalMenu::DrawList(const Transform2D& transform, CAPMenuItem* rows, int count, float offset, float alpha,
                               float percent) {
    const float x = kListX + offset;
    const uint32_t white = CAPWithAlpha(0xFFFFFF00, alpha);
    if (percent >= 0.0f) {
        s_texture* const* tex = CAPScreenFlow::g_Texture;
        CAPDrawCentred(tex[kTexScrollBG], white, transform, x + m_ScrollBG.m_Position.x, m_ScrollBG.m_Position.y,
                       m_ScrollBG.m_Size.x, m_ScrollBG.m_Size.y);
        CAPDrawCentred(tex[kTexScrollArrow], white, transform, x + m_ScrollArrowTop.m_Position.x,
                       m_ScrollArrowTop.m_Position.y, m_ScrollArrowTop.m_Size.x, m_ScrollArrowTop.m_Size.y, 0, 1, 1, 0);
        CAPDrawCentred(tex[kTexScrollArrow], white, transform, x + m_ScrollArrowBottom.m_Position.x,
                       m_ScrollArrowBottom.m_Position.y, m_ScrollArrowBottom.m_Size.x, m_ScrollArrowBottom.m_Size.y);
        CAPDrawCentred(tex[kTexScrollPill], white, transform, x + m_ScrollPill.m_Position.x,
                       m_ScrollPill.m_Position.y + kThumbTravel * percent, m_ScrollPill.m_Size.x,
                       m_ScrollPill.m_Size.y);
    }
    if (count <= 0) return;
    // The list's name: the label of the parent of its top row.
    const CAPMenuData* top = Record(long(rows[0].m_MenuID));
    const CAPMenuData* parent = top ? Record(top->m_Parent) : nullptr;
    if (parent) {
        const char* title = MenuStringText(long(GetUIName(parent->m_UIName)));
        CAPDrawShadowText(capTitleFont, kTitleHeight, FONT_JUSTIFY_LEFT, CAPWithAlpha(kTitleGrey, alpha), transform,
                          x + m_Title.m_Position.x, kListY + m_Title.m_Position.y, title);
    }
    float y = kListY;
    for (int k = 0; k < count; ++k) {
        // The first row stays at the list's top, and each later row moves down by its own height.
        // Positions are set again on each draw because the offset changes during a slide.
        if (k > 0) y += rows[k].m_Height;
        rows[k].setPosition(long(x), long(y));
        rows[k].render(transform, alpha);
    }
}

// Also advances the slide, so a list change is completed here and not in tickInput.
void CAPVerticalMenu::render(const Transform2D& transform) {
    const float now = CAPScreenNow();
    animPercent = (now - m_AnimStartTime) / kSlideSeconds;
    animPercent = animPercent < 0.0f ? 0.0f : animPercent > 1.0f ? 1.0f : animPercent;
    if (m_CurrentAnim != eVerticalMenuAnim_None) {
        if (animPercent >= 1.0f) {
            m_CurrentAnim = m_NextAnim = eVerticalMenuAnim_None;
            for (int k = 0; k < kCAPMenuWindow; ++k) {
                // The incoming rows become the current ones, and the highlighted row among those
                // in use gives the new selection. The counts, offsets and scroll fraction must
                // move over with them, or the next input would work on the old list's numbers.
                m_CurrentMenu[k] = m_NextMenu[k];
                if (k < m_NextNumVisible && k < m_NumNextItems &&
                    m_CurrentMenu[k].m_CurrentAnim == eDynamicMenuItemAnim_Highlight)
                    m_Selection = k;
            }
            m_NumCurrentItems = m_NumNextItems;
            m_CurrentNumVisible = m_NextNumVisible;
            m_CurrentOffsetX = m_NextOffsetX = 0.0f;
            m_CurrentAlpha = 1.0f;
            m_CurrentPercent = m_NextPercent;
            m_NextPercent = -1.0f;
        } else {
            const float p = animPercent;
            // Going deeper moves both lists left, going back moves both right. At 0.06 of 0.15
            // seconds p is 0.4: moving left, the old list is at -72 with alpha 0.6 and the new one
            // at 108 with alpha 0.4.
            if (m_CurrentAnim == eVerticalMenuAnim_OffLeft) {
                m_CurrentOffsetX = -kSlideDistance * p;
                m_NextOffsetX = kSlideDistance - kSlideDistance * p;
            } else {
                m_CurrentOffsetX = kSlideDistance * p;
                m_NextOffsetX = -kSlideDistance + kSlideDistance * p;
            }
            m_CurrentAlpha = 1.0f - p;
            m_NextAlpha = p;
        }
    } else {
        m_CurrentOffsetX = m_NextOffsetX = 0.0f;
        m_CurrentAlpha = 1.0f;
    }
    // The smaller of length and window, so rows left over from a longer list are not drawn.
    const int current = m_NumCurrentItems < m_CurrentNumVisible ? m_NumCurrentItems : m_CurrentNumVisible;
    DrawList(transform, m_CurrentMenu, current, m_CurrentOffsetX, m_CurrentAlpha, m_CurrentPercent);
    if (m_NextAnim != eVerticalMenuAnim_None) {
        const int next = m_NumNextItems < m_NextNumVisible ? m_NumNextItems : m_NextNumVisible;
        DrawList(transform, m_NextMenu, next, m_NextOffsetX, m_NextAlpha, m_NextPercent);
    }
}
