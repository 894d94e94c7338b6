// The player select cursor.
#include "game/StateMgrs/ScreenFlows/PlayerSelectCursor.h"

#include <cstdio>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/MathUtil.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/GameAnimHelpers.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/ScreenFlows/CharacterSelect.h"
#include "game/StateMgrs/ScreenFlows/PlayerSelectScreen.h"
#include "game/StateMgrs/UISounds.h"

namespace {

// Moves one player slot's frame over a grid of two rows by 16 cells and turns its controller's
// presses into a chosen wrestler. init places the cursor and must come first, because
// setControllerAndPortrait uses its slot and cell to fill the panel and make a first commit.
// tickInput then runs the selecting, created-player and ready states, while render draws the frame
// from the screen's clocks. The panel holds the outfit and the ready state, which the cursor reads
// back, and commitCharacter passes the result to g_GameSettings.
const s_Vector3 kSlotColors[4] = {{6.0f, 41.0f, 242.0f, 0.0f}, {220.0f, 6.0f, 6.0f, 0.0f}, {72.0f, 220.0f, 0.0f, 0.0f}, {242.0f, 199.0f, 0.0f, 0.0f}};
// Pairs of time and share of white: nothing until 0.65 s, full white at 0.7 s, back to the slot
// colour at 0.8 s.
const TimeValuePair kFlash[4] = {{0.0f, 0.0f}, {0.65f, 0.0f}, {0.7f, 1.0f}, {0.8f, 0.0f}};
// The gleam curves give corner positions as fractions of the cell's width (X) and height (Y) over
// 0.4 s. They all start at 0 and end at 1, so the band grows out of the top left corner and
// shrinks to nothing in the bottom right one. At 0.35 s, for example, this curve has reached 1
// while kGleam0Y is still 0, which puts that point in the top right corner.
const TimeValuePair kGleam0X[4] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.35f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair kGleam0Y[3] = {{0.0f, 0.0f}, {0.35f, 0.0f}, {0.4f, 1.0f}};
const TimeValuePair kGleam2X[3] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair kGleam2Y[4] = {{0.0f, 0.0f}, {0.2f, 0.0f}, {0.35f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair kGleam3Y[3] = {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.4f, 1.0f}};
const TimeValuePair kGleam5X[3] = {{0.0f, 0.0f}, {0.15f, 0.0f}, {0.4f, 1.0f}};

constexpr int kMaxRandomDraws = 1000;

bool StoryForbids(int wrestler) {
    return g_StoryModeManager.m_StoryActive && g_StoryModeManager.IsNonSelectableCharacter(e_player_idx(wrestler));
}

bool Locked(int wrestler) { return !g_UnlockManager.IsWrestlerUnlocked(wrestler); }

// The range test lets a cursor without a controller (-1) read as no presses instead of indexing
// before the Pad array.
uint32_t NewPresses(long controller) {
    return controller >= 0 && controller < PAD_COUNT ? Pad[controller].bnew : 0;
}

// Wipes all of the pad's new presses, so code that reads the pad later in the frame does not act
// on the same press again.
void ClearNewPresses(long controller) {
    if (controller >= 0 && controller < PAD_COUNT) Pad[controller].bnew = 0;
}

}  // namespace

// Times past the end are held at 0.8, where the curve is 0, so the frame keeps its plain colour
// until the cycle is restarted.
float PlayerSelectCursorFlashAt(float t) { return InterpValue(kFlash, t > 0.8f ? 0.8f : t, 0.8f, 4); }

// A GameCube pad on the port takes precedence over the reported controller type. Callers must test
// for 0 before masking, as it means the controller has no such button.
uint32_t PlayerSelectOutfitButton(int controller) {
    if (ContGetGCAvailable(controller)) return 0x400;
    switch (ContGetType(controller)) {
        case 2: return 0x1000;
        case 0:
        case 1: return 0x100;
        default: return 0;
    }
}

// For a GameCube pad and for type 2 this is the outfit button's mask swapped with its partner
// (0x400 and 0x1000), so a change to one function must keep the two buttons distinct.
uint32_t PlayerSelectBadgeButton(int controller) {
    if (ContGetGCAvailable(controller)) return 0x1000;
    switch (ContGetType(controller)) {
        case 2: return 0x400;
        case 0:
        case 1: return 0x40000;
        default: return 0;
    }
}

void PlayerSelectCursor::init(long playerID, int wrestler) {
    if (wrestler == kCreatedPlayerWrestler) {
        m_Column = kCreatedPlayerCell;
        m_Row = 0;
    } else {
        for (int i = 0; i < PLAYER_SELECT_ENTRY_COUNT; ++i) {
            // The grid index splits into 16 columns per row, the inverse of getCharacter: entry 18
            // becomes column 2, row 1. A wrestler that is not in the table leaves the cursor where
            // it was.
            if (int(PlayerSelectIndex[i]) != wrestler) continue;
            m_Column = i % 16;
            m_Row = i < 16 ? 0 : 1;
            break;
        }
    }
    // An id outside the current player count becomes -1, while the colour is checked against the
    // four table entries and falls back to the first.
    m_PlayerID = playerID >= 0 && playerID < PlayerSelectPlayerCount() ? playerID : -1;
    m_BaseColor = playerID >= 0 && playerID < 4 ? kSlotColors[playerID] : kSlotColors[0];
    m_LockedIn = 0;
    m_PortraitHolder = nullptr;
}

void PlayerSelectCursor::setControllerAndPortrait(long controller, CharacterSelect* panel) {
    m_ControllerID = controller >= 0 && controller <= 3 ? controller : -1;
    m_PrevCursor = -1;
    m_NextCursor = -1;
    m_PortraitHolder = panel;
    if (panel) {
        if (getCharacter() == kCreatedPlayerCell)
            panel->SetCapSelection(g_GameSettings.GetSelectedCAPIndex(int(m_PlayerID)));
        panel->SetCharacter(getCharacter());
    }
    // Stores the starting cell in the settings before any input; on the random cell this does
    // nothing yet.
    commitCharacter(0);
}

int PlayerSelectCursor::isReady() const { return m_PortraitHolder ? m_PortraitHolder->IsReady() : 0; }
int PlayerSelectCursor::isSelected() const { return m_PortraitHolder ? m_PortraitHolder->m_Selected : 0; }
int PlayerSelectCursor::IsCapSelectorOpen() const {
    return m_PortraitHolder ? m_PortraitHolder->IsCapSelectorOpen() : 0;
}

// Writes the slot's wrestler, outfit, AI flag and team to the settings. The random cell is
// resolved only when final is nonzero; until then the settings keep the slot's earlier choice.
void PlayerSelectCursor::commitCharacter(int final) {
    const int slot = int(m_PlayerID);
    int32_t team;
    if (g_StoryModeManager.m_StoryActive) {
        team = 1;
    } else {
        const uint8_t mode = UGameMatchManager::Singleton()->MatchMode;
        // In the two team modes slots 0 and 1 form team 1 and the later slots team 2. In other
        // modes each slot is its own team, so slot 2 gets team 3.
        if (mode == EMatchMode_TagTeam || mode == EMatchMode_Handicap1v2)
            team = slot < 2 ? 1 : 2;
        else
            team = slot + 1;
    }
    // A slot mapped to controller -1 is played by the AI, except in ad hoc games, where the flag
    // is cleared.
    int isAI = slot >= 0 && slot < GAME_SETTINGS_SLOTS && g_GameSettings.m_Current.controllerMap[slot] == -1 ? 1 : 0;
    if (g_GameSettings.bAdHoc) isAI = 0;

    const long cell = getCharacter();
    if (cell == kRandomCell) {
        if (!final) return;
        const int count = PlayerSelectPlayerCount();
        // A draw must not be banned by the story, locked, or stored for another slot. The test
        // reads the settings and not the cursors, so when slots are finalised one after another,
        // each sees the wrestlers already drawn for the earlier ones.
        auto eligible = [&](int r) {
            if (StoryForbids(r) || Locked(r)) return false;
            for (int other = 0; other < count; ++other)
                if (other != slot && int(g_GameSettings.GetSelectedCharacter(other)) == r) return false;
            return true;
        };
        // A bounded number of draws; when none lands, the first eligible wrestler in roster order, and with
        // none eligible at all the slot keeps its previous choice.
        int r = int(QorRand() % uint32_t(ROSTER_WRESTLER_COUNT)) + 1;
        int tries = 1;
        while (!eligible(r) && tries < kMaxRandomDraws) {
            r = int(QorRand() % uint32_t(ROSTER_WRESTLER_COUNT)) + 1;
            ++tries;
        }
        if (!eligible(r)) {
            r = 0;
            for (int w = 1; w <= ROSTER_WRESTLER_COUNT && !r; ++w)
                if (eligible(w)) r = w;
            if (!r) return;
        }
        int32_t models = PlayerDataSet[r - 1].modelCount;
        // At least one model is assumed because the count is the divisor below; a count of 3 gives
        // outfits 0 to 2.
        if (models < 1) models = 1;
        const uint8_t outfit = uint8_t(QorRand() % uint32_t(models));
        g_GameSettings.SetSelectedCharacter(slot, e_player_idx(r), outfit, isAI, team);
        return;
    }
    const long outfit = m_PortraitHolder ? m_PortraitHolder->m_AlternateOutfitNumber : 0;
    g_GameSettings.SetSelectedCharacter(slot, e_player_idx(PlayerSelectWrestler(cell)), uint8_t(char(outfit)), isAI,
                                        team);
    // m_CapSlot starts at -1 and is set when the selector is opened, so a commit before that
    // leaves the stored created-player index alone.
    if (cell == kCreatedPlayerCell && m_CapSlot >= 0) g_GameSettings.SetSelectedCAPIndex(slot, int32_t(m_CapSlot));
}

void PlayerSelectCursor::ToggleBadge(uint32_t pressed) {
    const uint32_t badge = PlayerSelectBadgeButton(int(m_ControllerID));
    if (!badge || !(pressed & badge) || !m_PortraitHolder) return;
    m_PortraitHolder->ShowClassBadge(m_PortraitHolder->IsClassBadgeShowing() ? 0 : 1);
}

// Only a selected cursor blocks a cell. Several cursors may hover over the same one, and the first
// to accept it gets it.
bool PlayerSelectCursor::AnotherSlotSelectedOn(PlayerSelectCursor** cursors, long cell) const {
    const int count = PlayerSelectPlayerCount();
    for (int i = 0; i < count; ++i) {
        if (i == m_PlayerID || !cursors[i]) continue;
        if (cursors[i]->getCharacter() == cell && cursors[i]->isSelected()) return true;
    }
    return false;
}

void PlayerSelectCursor::tickInput(PlayerSelectCursor** cursors) {
    if (m_ControllerID < 0) return;
    CharacterSelect* panel = m_PortraitHolder;
    if (panel) panel->m_ClassBadge.tick();
    m_LockedIn = isSelected();
    const int pad = int(m_ControllerID);
    // The presses are sampled once and one state is handled per tick, so a press that changes the
    // state is not handled again by the new state in the same call.
    const uint32_t pressed = NewPresses(m_ControllerID);

    switch (m_InputState) {
        case eCharacterSelectState_Selecting: {
            bool moved = true;
            if (GetDirectionInputKey(pad, kPadUp)) {
                PlayUISound(EUISound_Previous);
                // Both axes wrap. With two rows, up and down both lead to the other row; left from
                // column 0 goes to column 15 of the same row.
                m_Row = m_Row - 1 < 0 ? 1 : m_Row - 1;
            } else if (GetDirectionInputKey(pad, kPadDown)) {
                PlayUISound(EUISound_Next);
                m_Row = m_Row + 1 > 1 ? 0 : m_Row + 1;
            } else if (GetDirectionInputKey(pad, kPadLeft)) {
                PlayUISound(EUISound_Previous);
                m_Column = m_Column - 1 < 0 ? 15 : m_Column - 1;
            } else if (GetDirectionInputKey(pad, kPadRight)) {
                PlayUISound(EUISound_Next);
                m_Column = m_Column + 1 > 15 ? 0 : m_Column + 1;
            } else {
                moved = false;
            }
            const long cell = getCharacter();
            // A move uses up the tick, so accept, outfit or badge presses arriving in the same
            // frame are not looked at.
            if (moved) {
                if (panel) {
                    // The created-player cell stands for whichever save is picked later, so the
                    // panel's model is cleared instead of set.
                    if (cell == kCreatedPlayerCell)
                        panel->ClearModelForCap();
                    else
                        panel->SetCharacter(cell);
                }
                break;
            }
            const uint32_t outfit = PlayerSelectOutfitButton(pad);
            // The random cell has no wrestler yet and so no outfit to switch; for the others the
            // alternate attire must be unlocked.
            if (outfit && (pressed & outfit) && cell != kRandomCell) {
                const int w = PlayerSelectWrestler(cell);
                if (w >= 1 && g_UnlockManager.IsAlternateAttireUnlocked(w) && panel) panel->SwitchOutfit();
                break;
            }
            const uint32_t badge = PlayerSelectBadgeButton(pad);
            if (badge && (pressed & badge)) {
                ToggleBadge(pressed);
                break;
            }
            if (pressed & kPadAccept) {
                PlayUISound(EUISound_Accept);
                if (cell == kCreatedPlayerCell) {
                    // With no created player saved, accept plays its sound and the cursor stays in
                    // the selecting state. Otherwise browsing starts at the first used slot.
                    if (g_LoadSave.GetNumOfUsedCapModels() > 0) {
                        m_CapSlot = g_LoadSave.GetFirstUsedCapModel();
                        if (panel) panel->ShowCAPSelector();
                        m_InputState = eCharacterSelectState_CAPSelection;
                    }
                    break;
                }
                const int w = PlayerSelectWrestler(cell);
                // The random cell skips both refusals, so any number of slots may take it; clashes
                // are avoided when the final commit draws.
                bool refused = cell != kRandomCell && AnotherSlotSelectedOn(cursors, cell);
                if (cell != kRandomCell && (StoryForbids(w) || Locked(w))) refused = true;
                if (!refused) {
                    if (panel) panel->SetReady(1);
                    commitCharacter(0);
                    m_InputState = eCharacterSelectState_Ready;
                }
                // The press is cleared after a refusal as well as after a successful choice.
                ClearNewPresses(m_ControllerID);
            }
            break;
        }

        case eCharacterSelectState_CAPSelection: {
            // Input waits until the panel reports its selector open. Without a panel that is never
            // the case, so nothing below runs.
            if (!IsCapSelectorOpen()) break;
            if (GetDirectionInputKey(pad, kPadLeft)) {
                PlayUISound(EUISound_Previous);
                m_CapSlot = g_LoadSave.GetPrevUsedCapModel(int(m_CapSlot));
                if (panel) panel->SetCapSelection(m_CapSlot);
            } else if (GetDirectionInputKey(pad, kPadRight)) {
                PlayUISound(EUISound_Next);
                m_CapSlot = g_LoadSave.GetNextUsedCapModel(int(m_CapSlot));
                if (panel) panel->SetCapSelection(m_CapSlot);
            } else if (pressed & kPadAccept) {
                PlayUISound(EUISound_Accept);
                const int count = PlayerSelectPlayerCount();
                bool taken = false;
                for (int i = 0; i < count; ++i)
                    if (i != m_PlayerID && cursors[i] && cursors[i]->isSelected() && cursors[i]->m_CapSlot == m_CapSlot)
                        taken = true;
                if (!taken && panel) {
                    panel->SetCapSelection(m_CapSlot);
                    // The close can be refused, in which case the slot stays unready in this state
                    // and the player can accept again.
                    if (panel->CloseCAPSelector()) {
                        panel->SetReady(1);
                        commitCharacter(0);
                        ClearNewPresses(m_ControllerID);
                        m_InputState = eCharacterSelectState_Ready;
                    }
                }
            } else if (pressed & kPadBack) {
                PlayUISound(EUISound_Back);
                if (panel) panel->CancelCAPSelector();
                m_InputState = eCharacterSelectState_Selecting;
            }
            break;
        }

        case eCharacterSelectState_Ready:
            // Going back releases the slot but does not undo its commit; the settings keep the
            // wrestler until the next one overwrites it.
            if (pressed & kPadBack) {
                PlayUISound(EUISound_Back);
                if (panel) panel->SetReady(0);
                ClearNewPresses(m_ControllerID);
                m_InputState = eCharacterSelectState_Selecting;
            } else {
                ToggleBadge(pressed);
            }
            break;
    }
}

void PlayerSelectCursor::render(PlayerSelectScreenFlow* screen, float, Transform2D t) {
    if (!screen) return;
    // The cell pitch is 68 by 84 layout units, so column 3, row 1 lies 204 right of and 84 below
    // the first thumbnail. These figures must match the spacing of the thumbnail grid.
    offsetX = 68.0f * float(m_Column);
    offsetY = 84.0f * float(m_Row);
    const float lx = screen->m_Thumbnails.m_Position.x + offsetX;
    const float ly = screen->m_Thumbnails.m_Position.y + offsetY;
    const float lw = screen->m_Thumbnails.m_Size.x, lh = screen->m_Thumbnails.m_Size.y;

    // The flash towards white at the end of every cursor cycle.
    percent = PlayerSelectCursorFlashAt(screen->m_Time - screen->m_CursorAnimTime);
    // Moves a colour channel towards 255 by the flash share: a base of 6 at 0.5 gives 6 + 0.5 *
    // 249 = 130.5, cut to 130.
    auto channel = [&](float base) { return uint32_t(base + percent * (255.0f - base)) & 0xFF; };
    // Packed as red, green, blue, alpha from the top byte down; the first slot's colour without
    // flash is 0x0629F2FF.
    m_Color = channel(m_BaseColor.x) << 24 | channel(m_BaseColor.y) << 16 | channel(m_BaseColor.z) << 8 | 0xFF;

    const float x = LayoutToScreenX(lx), y = LayoutToScreenY(ly);
    const float w = LayoutToScreenW(lw), h = LayoutToScreenH(lh);
    const float bar = LayoutToScreenW(5.0f);
    // The four bars lie inside the cell's edges, so the frame does not spill onto its neighbours.
    DrawTransformedRect(uint32_t(m_Color), nullptr, &t, x, y, w, bar, 0, 0, 1, 1, 1);
    DrawTransformedRect(uint32_t(m_Color), nullptr, &t, x, y + h - bar, w, bar, 0, 0, 1, 1, 1);
    DrawTransformedRect(uint32_t(m_Color), nullptr, &t, x, y, bar, h, 0, 0, 1, 1, 1);
    DrawTransformedRect(uint32_t(m_Color), nullptr, &t, x + w - bar, y, bar, h, 0, 0, 1, 1, 1);

    // The slot's number in a corner of the cell.
    if (playerSelectFont && m_PlayerID >= 0 && m_PlayerID < 4) {
        std::snprintf(buffer, sizeof buffer, "%ld", m_PlayerID + 1);
        s_font* oldFont = CurrentFont;
        FontSet(playerSelectFont);
        FontSetHeight(14.0f);
        // Each slot has its own corner (1 top left, 2 top right, 3 bottom left, 4 bottom right),
        // so the numbers stay readable when several cursors share a cell.
        const bool right = m_PlayerID == 1 || m_PlayerID == 3;
        const bool top = m_PlayerID < 2;
        float tx = right ? lx + lw - 5.0f : lx + 5.0f;
        float ty = top ? ly + 5.0f : ly + lh - 5.0f;
        // The top numbers are moved down by the text height of 14 to bring them inside the cell;
        // the bottom ones need no shift.
        float sx = LayoutToScreenX(tx), sy = LayoutToScreenY(ty) + (top ? 14.0f : 0.0f);
        FontSetJustification(right ? FONT_JUSTIFY_RIGHT : FONT_JUSTIFY_LEFT);
        auto base = [](float v) { return uint32_t(v) & 0xFF; };
        // The number uses the base colour, so it does not flash with the frame.
        DrawSetFlatColor(base(m_BaseColor.x) << 24 | base(m_BaseColor.y) << 16 | base(m_BaseColor.z) << 8 | 0xFF);
        FontDrawString(sx, sy, buffer, 0);
        // The font is global state, so the caller's font is put back for whatever draws next.
        FontSet(oldFont);
    }

    // The gleam band sweeping over the cell at the start of every gleam cycle.
    float g = screen->m_Time - screen->m_GleamStartTime;
    // Once the sweep is over the time stays at 0.4, where all the points meet in one corner and
    // the band covers no area.
    if (g > 0.4f) g = 0.4f;
    const float g0x = InterpValue(kGleam0X, g, 0.4f, 4), g0y = InterpValue(kGleam0Y, g, 0.4f, 3);
    const float g2x = InterpValue(kGleam2X, g, 0.4f, 3), g2y = InterpValue(kGleam2Y, g, 0.4f, 4);
    const float g3y = InterpValue(kGleam3Y, g, 0.4f, 3), g5x = InterpValue(kGleam5X, g, 0.4f, 3);
    m_Gleam[0] = {x + g0x * w, y + g0y * h};
    m_Gleam[1] = {x + g2x * w, y + g0y * h};
    m_Gleam[2] = {x + g2x * w, y + g2y * h};
    m_Gleam[3] = {x + g0x * w, y + g3y * h};
    m_Gleam[4] = {x + g5x * w, y + g3y * h};
    m_Gleam[5] = {x + g5x * w, y + g3y * h};
    s_Vector3 p[6];
    // The transform is applied to copies, which leaves m_Gleam holding the untransformed screen
    // points.
    for (int i = 0; i < 6; ++i) p[i] = {m_Gleam[i].x, m_Gleam[i].y, 0.0f, 0.0f};
    t.Apply(p, 6);
    DrawSetTexture(nullptr, 0);
    DrawSetFlatColor(0xFFFFFF80);
    // The band is drawn as two quads that share the edge from point 2 to point 5, in
    // half-transparent white.
    DrawQuad(&p[0], &p[1], &p[2], &p[5]);
    DrawQuad(&p[2], &p[3], &p[4], &p[5]);
}

void PlayerSelectCursor::renderPortraits(Transform2D t) {
    if (m_PortraitHolder) m_PortraitHolder->render(t);
}
