// The character panels of the player select screen: one slot's wrestler as a posed 3D model, a name
// plate in the team colour, a class badge that pops up on request and, on the created-player cell, a
// selector paging through the saved created players. The model's archive loads in the background once
// the cursor has rested for two frames.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"

struct s_wad;
struct s_wad_status;
struct s_hmodel;

enum eCharacterSelectState_t {
    eCharacterSelectState_Normal = 0,
    eCharacterSelectState_TransitionCAPIn = 1,
    eCharacterSelectState_CAPIdle = 2,
    eCharacterSelectState_TransitionCAPOut = 3,
};

// The grid cells with their own meaning.
constexpr long kCreatedPlayerCell = 7;
constexpr long kRandomCell = 8;
constexpr long kGridCells = 32;
// The wrestler numbers of the created-player and random cells.
constexpr int kCreatedPlayerWrestler = -1;
constexpr int kRandomWrestler = 31;

// The class badge: a holder that pops up with the class icon and the class name.
class CharacterBadge {
public:
    void init(long x, long y, unsigned long style);
    void tick();
    void show(float t);
    void hide(float t);
    void render(const Transform2D& t);

    int m_bIsInitialized = 0;
    int m_bShowing = 0;
    int m_bIsOpening = 0;
    int m_bIsClosing = 0;
    unsigned long m_ClassID = 0;
    long m_ClassIcon = 52;
    MenuElement m_Holder;
    MenuElement m_Badge;
    MenuElement m_ClassNamePlate;
    MenuElement m_ClassName;
    float m_StartTime = 0.0f;
    float deltaTime = 0.0f;
    float scale = 1.0f;
    float alpha = 0.0f;
};

class CharacterSelect {
public:
    CharacterSelect();
    virtual ~CharacterSelect();
    CharacterSelect(const CharacterSelect&) = delete;
    CharacterSelect& operator=(const CharacterSelect&) = delete;

    virtual void init(long playerID, long x, long y, long barTexture) = 0;
    virtual void render(Transform2D t) = 0;

    void SetCharacter(long cell);
    void SwitchOutfit();
    void ClearModelForCap();
    void SetReady(int ready);
    int IsReady() const;
    void SetModelPosition(float x, float y, float z) { m_ModelPosition = {x, y, z, 0.0f}; }
    void ShowClassBadge(int show);
    int IsClassBadgeShowing() const { return m_ClassBadge.m_bIsOpening || m_ClassBadge.m_bShowing; }
    void ShowCAPSelector();
    int CloseCAPSelector();
    void CancelCAPSelector();
    int IsCapSelectorOpen() const { return renderState != eCharacterSelectState_Normal; }
    int IsCAPSelectorTransitioning() const {
        return renderState == eCharacterSelectState_TransitionCAPIn ||
               renderState == eCharacterSelectState_TransitionCAPOut;
    }
    void SetCapSelection(long slot) { m_CapSlot = slot; }
    void LoadCapModel(long slot);
    void tickModel();
    void renderModel();
    void renderCAPSelector(Transform2D t);

    CharacterBadge m_ClassBadge;
    long m_CurrentCharacter = 0;
    long m_LoadingCharacter = 0;
    float m_TransitionStartTime = -1.0f;
    eCharacterSelectState_t renderState = eCharacterSelectState_Normal;
    s_wad* m_ModelWad = nullptr;
    s_wad_status* m_ModelWadStatus = nullptr;
    s_hmodel* m_hModel = nullptr;
    char m_ModelWadName[32] = {};
    char m_ModelName[32] = {};
    s_Matrix4 m_WorldMatrix = {};
    s_Vector3 m_ModelPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    long m_AlternateOutfitNumber = 0;
    long m_LoadingOutfitNumber = -1;
    MenuElement m_NameText, m_Ready, m_SelectorLeftFrame, m_SelectorRightFrame, m_SelectorFrame, m_SelectorText,
        m_SelectorGleam, m_SelectorIcon, m_SelectorIconGlow, m_SelectorLeftArrow, m_SelectorRightArrow, m_SelectorBG,
        m_SelectorShadow;
    char m_SelectorBuffer[40] = {};  // "slot/count" for any long and int
    MenuElement m_NamePlate;
    long m_NamePlateTexture = 38;
    long m_PlayerID = 0;
    long m_CapSlot = 0;
    int m_Selected = 0;
    float m_ReadyStartTime = -1.0f;
    long m_LoadDelayTimer = -1;
    float deltaTime = 0.0f;

protected:
    // The layout shared by both variants: the offsets of the table, then the fields init sets.
    struct Layout;
    void ApplyLayout(const Layout& l, long playerID, long x, long y, long barTexture);
    // The name plate, badge, selector and name text, in that order; the large panel adds its belt badges
    // between the selector and the name.
    void RenderPlateBadgeAndSelector(const Transform2D& t);
    void RenderName(const Transform2D& t);

private:
    void ReleaseModel();
    // Set when the wanted model's archive or model could not be made; cleared by the next cell or outfit.
    bool m_LoadFailed = false;
    // The shown model is a created player's, owned by its cooked slot.
    bool m_ModelIsCap = false;
    void StartPose();
    void SetBadgeForLoadedModel();
};

class CharacterSelect_Small : public CharacterSelect {
public:
    void init(long playerID, long x, long y, long barTexture) override;
    void render(Transform2D t) override;
};

class CharacterSelect_Large : public CharacterSelect {
public:
    void init(long playerID, long x, long y, long barTexture) override;
    void render(Transform2D t) override;

    MenuElement m_Badges[3];
};

// The grid's wrestler of a cell 0-32; 0 outside the table.
int PlayerSelectWrestler(long cell);
