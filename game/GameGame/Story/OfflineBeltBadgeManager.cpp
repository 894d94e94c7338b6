// The belt-badge manager's defaults and queries.
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"

// Keeps badge flags in one array that holds the roster entries first and the created-player slots
// after them. The getters and setters check their indexes with the Valid helpers before touching
// the array. GetData and SetData copy the whole block, and SetData checks nothing in it.
OfflineBeltBadgeManager g_OfflineBeltBadgeManager;

namespace {

// Entry 0 exists in the array but is not a valid wrestler here.
bool ValidWrestler(int w) { return w >= 1 && w < BADGE_ROSTER_ENTRIES; }
bool ValidBadge(int badge) { return badge >= 0 && badge < EBadgeType_MAX; }
bool ValidCAPSlot(int slot) { return slot >= 0 && slot < BADGE_CAP_SLOTS; }

// The badges each holds from the start.
const struct {
    int Wrestler;
    EBadgeType Badge;
} DefaultBadges[] = {
    {19, EBadgeType_Legends},
    {18, EBadgeType_Superstars},
    {7, EBadgeType_TagTeam},
    {17, EBadgeType_TagTeam},
};

}  // namespace

void OfflineBeltBadgeManager::ResetToDefaults() {
    for (int w = 0; w < BADGE_ROSTER_ENTRIES; ++w) m_CurrentData.m_Entries[w] = OfflineBadgeEntry{w, {0, 0, 0}};
    for (int slot = 0; slot < BADGE_CAP_SLOTS; ++slot) ClearCAPPlayerBadges(slot);
    // This must follow the clearing above, which would wipe these flags. The global's constructor
    // also runs this loop; the table is constant data, so it is ready by then although it stands
    // later in the file.
    for (const auto& Default : DefaultBadges) SetPlayerHasBadge(Default.Wrestler, Default.Badge, 1);
}

int OfflineBeltBadgeManager::GetPlayerHasBadge(int w, int badge) const {
    return ValidWrestler(w) && ValidBadge(badge) ? m_CurrentData.m_Entries[w].m_Badges[badge] : 0;
}

// Nothing is taken from other holders, so several wrestlers can hold one badge, as the tag-team
// default does.
void OfflineBeltBadgeManager::SetPlayerHasBadge(int w, int badge, int value) {
    if (ValidWrestler(w) && ValidBadge(badge)) m_CurrentData.m_Entries[w].m_Badges[badge] = value;
}

int OfflineBeltBadgeManager::GetCAPPlayerHasBadge(int slot, int badge) const {
    if (!ValidCAPSlot(slot) || !ValidBadge(badge)) return 0;
    // Slot 0 is entry 31 and slot 9 is entry 40.
    const OfflineBadgeEntry& Entry = m_CurrentData.m_Entries[BADGE_ROSTER_ENTRIES + slot];
    return Entry.m_BadgeHolder ? Entry.m_Badges[badge] : 0;
}

void OfflineBeltBadgeManager::SetCAPPlayerHasBadge(int slot, int badge, int value) {
    if (!ValidCAPSlot(slot) || !ValidBadge(badge)) return;
    OfflineBadgeEntry& Entry = m_CurrentData.m_Entries[BADGE_ROSTER_ENTRIES + slot];
    // Any write marks the slot as a holder, even one that stores 0; ClearCAPPlayerBadges is what
    // sets the mark back to 0.
    Entry.m_BadgeHolder = -1;
    Entry.m_Badges[badge] = value;
}

void OfflineBeltBadgeManager::ClearCAPPlayerBadges(int slot) {
    if (ValidCAPSlot(slot)) m_CurrentData.m_Entries[BADGE_ROSTER_ENTRIES + slot] = OfflineBadgeEntry{0, {0, 0, 0}};
}
