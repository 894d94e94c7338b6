// The coloured frame of one player slot on the player select grid: it reads one controller, moves over
// the two rows of 16 cells, switches the outfit shown, shows the class badge, opens the created-player
// selector, readies its slot and commits the wrestler under it into the game settings.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"

class CharacterSelect;
class PlayerSelectScreenFlow;

enum eCursorInputState_t {
    eCharacterSelectState_Selecting = 0,
    eCharacterSelectState_CAPSelection = 1,
    eCharacterSelectState_Ready = 2,
};

class PlayerSelectCursor {
public:
    void init(long playerID, int wrestler);
    void setControllerAndPortrait(long controller, CharacterSelect* panel);
    int isReady() const;
    int isSelected() const;
    int IsCapSelectorOpen() const;
    long getCharacter() const { return m_Column + 16 * m_Row; }
    void commitCharacter(int final);
    void tickInput(PlayerSelectCursor** cursors);
    void render(PlayerSelectScreenFlow* screen, float time, Transform2D t);
    void renderPortraits(Transform2D t);

    eCursorInputState_t m_InputState = eCharacterSelectState_Selecting;
    long m_Row = 0;
    long m_Column = 0;
    long m_PlayerID = -1;
    long m_ControllerID = -1;
    long m_PrevCursor = -1;
    long m_NextCursor = -1;
    unsigned long m_Color = 0xFFFFFFFF;
    s_Vector3 m_BaseColor = {6.0f, 41.0f, 242.0f, 0.0f};
    int m_LockedIn = 0;
    long m_CapSlot = -1;
    s_Vector2 m_Gleam[6] = {};
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    char buffer[8] = {};
    float percent = 0.0f;
    CharacterSelect* m_PortraitHolder = nullptr;

private:
    void ToggleBadge(uint32_t pressed);
    bool AnotherSlotSelectedOn(PlayerSelectCursor** cursors, long cell) const;
};

// The two controller-dependent buttons of a controller: switch outfit and show the class badge; 0 for a
// controller with neither.
uint32_t PlayerSelectOutfitButton(int controller);
uint32_t PlayerSelectBadgeButton(int controller);
// The flash curve's share of white at a time into the 0.8-second cycle.
float PlayerSelectCursorFlashAt(float t);
