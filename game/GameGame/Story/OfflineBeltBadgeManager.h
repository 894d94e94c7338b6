// The belt-badge manager: which wrestler and which created player holds each of the three campaign
// badges. The save game stores the 41 entries.
#pragma once

#include <cstdint>

#include "game/GameSettings.h"

enum EBadgeType {
    EBadgeType_Legends = 0,
    EBadgeType_Superstars = 1,
    EBadgeType_TagTeam = 2,
    EBadgeType_MAX = 3,
};

constexpr int32_t BADGE_ROSTER_ENTRIES = 31;  // entries 0 to 30: the roster, by wrestler index
constexpr int32_t BADGE_CAP_SLOTS = 10;       // entries 31 to 40: the created-player slots

struct OfflineBadgeEntry {
    e_player_idx m_BadgeHolder;  // roster: the entry's index; created player: -1 holding badges, 0 not
    int32_t m_Badges[EBadgeType_MAX];
};

struct OfflineBeltBadgeData {
    OfflineBadgeEntry m_Entries[BADGE_ROSTER_ENTRIES + BADGE_CAP_SLOTS];
};
static_assert(sizeof(OfflineBeltBadgeData) == 656);

class OfflineBeltBadgeManager {
public:
    OfflineBeltBadgeManager() { ResetToDefaults(); }

    void ResetToDefaults();
    OfflineBeltBadgeData GetData() const { return m_CurrentData; }
    void SetData(const OfflineBeltBadgeData& data) { m_CurrentData = data; }

    // Wrestlers 1 to 30 and badges 0 to 2; other values read 0 and change nothing.
    int GetPlayerHasBadge(int w, int badge) const;
    void SetPlayerHasBadge(int w, int badge, int value);
    // Created-player slots 0 to 9; a slot that holds no badges reads 0 whatever its flags.
    int GetCAPPlayerHasBadge(int slot, int badge) const;
    void SetCAPPlayerHasBadge(int slot, int badge, int value);
    void ClearCAPPlayerBadges(int slot);

    OfflineBeltBadgeData m_CurrentData = {};
};

extern OfflineBeltBadgeManager g_OfflineBeltBadgeManager;
