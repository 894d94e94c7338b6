// Stand-ins for the sound-group lookup.
#include "game/BuffManager/BuffAudioStandIns.h"

#include <cstring>
#include <strings.h>

namespace {

const char* const kSoundGroupNames[] = {
    "NULL", "SFX_BELL_SINGLE_01", "SFX_BELL_TRIPLE_03", "SFX_BONE_crack", "SFX_BONE_break", "SFX_CAGE_SOFT",
    "SFX_CAGE_MEDIUM", "SFX_CAGE_HARD", "SFX_CAGE_RATTLE_SHORT", "SFX_CAGE_RATTLE_LONG", "SFX_CAGE_DOOR_ATTEMPT",
    "SFX_CAGE_DOOR_HIT", "SFX_CAGE_DOOR_OPEN", "SFX_CameraFlashes_01", "SFX_CameraFlashes_02",
    "SFX_CloseCamera_HeartBeat", "SFX_CloseCamera_Sting_01", "SFX_COM_Punch_Imp_Reg_01", "SFX_COM_Punch_Imp_Hvy_01",
    "SFX_Slap", "SFX_COM_Kick_Imp_Reg_01", "SFX_COM_Kick_Imp_Hvy_01", "SFX_COM_Blocks", "SFX_BITE_crunch",
    "Tag_Slaps", "SFX_COM_Whoosh_Reg_01", "SFX_COM_Whoosh_Md_01", "SFX_COM_Whoosh_Hvy_01", "Barrier_Impact",
    "SFX_WALK", "SFX_RUN", "SFX_SLAM_REG", "SFX_SLAM_MED", "SFX_SLAM_HVY", "SFX_STOMP_REG", "SFX_STOMP_MED",
    "SFX_STOMP_HVY", "SFX_HALFSLAM_MAT", "SFX_RATTLE", "SFX_SHUFFLE", "SFX_BARRIER", "SFX_STEPS",
    "Barrier_Impact_MFen", "SFX_TB_Reg", "SFX_TB_Hvy", "SFX_Ropes_Reg", "SFX_Ropes_Sml", "SFX_CPost_Reg",
    "SFX_TimeScale_In", "SFX_TimeScale_Out", "SFX_TimeScale_Double", "SFX_TimeScale_Slam",
    "SFX_Timescale_Shockwave_01", "SFX_TimeScale_Hit", "SFX_WEAPON_2x4_PICKUP", "SFX_WEAPON_2x4_HIT",
    "SFX_WEAPON_2x4_DROP", "SFX_WEAPON_BAT_PICKUP", "SFX_WEAPON_BAT_HIT", "SFX_WEAPON_BAT_DROP",
    "SFX_WEAPON_Bell_PICKUP", "SFX_WEAPON_Bell_HIT", "SFX_WEAPON_Bell_DROP", "SFX_WEAPON_CHAIR_PICKUP",
    "SFX_WEAPON_CHAIR_HIT", "SFX_WEAPON_CHAIR_DROP", "SFX_WEAPON_Crutch_PICKUP", "SFX_WEAPON_Crutch_HIT",
    "SFX_WEAPON_Crutch_DROP", "SFX_Grunt_Effort_Regular", "SFX_Grunt_Effort_Heavy", "SFX_Grunt_Effort_Jump",
    "SFX_Grunt_Impact_Regular", "SFX_Grunt_Impact_Heavy", "SFX_Grunt_Impact_Pain", "SFX_Grunt_Impact_Fall",
    "SFX_Grunt_Impact_PreMove", "SFX_Grunt_Impact_Heavy_AlwaysPlay",
};
static_assert(sizeof(kSoundGroupNames) / sizeof(kSoundGroupNames[0]) == 78);

const char* const kCrowdSoundGroupNames[] = {
    "SFX_CHANT_HOORAH_01", "SFX_CHANT_KICKASS_01", "SFX_CHANT_KICKBUTT_01", "SFX_CHANT_KNOCKHIMOUT_01",
    "SFX_CHANT_THISISAWESOME_01", "SFX_CHANT_THISISCOOL_01", "SFX_CHANT_UNBELIEVABLE_01", "SFX_CHANT_USA_01",
    "SFX_CHANT_WEWANTMORE_01", "SFX_CHANT_CLAPRHYTHM_01", "SFX_CHANT_GETUP_01", "SFX_CHANT_GIVEUP_01",
    "SFX_CHANT_ITSALLOVER_01", "SFX_CHANT_JUMP_01", "SFX_CHANT_LOSER_01", "SFX_CHANT_NASTY_01", "SFX_CHANT_OOPS_01",
    "SFX_CHANT_PUTHIMTOSLEEP_01", "SFX_CHANT_SUBMIT_01", "SFX_CHANT_WEWANTLADDERS_01", "SFX_CHANT_WEWANTTABLES_01",
    "SFX_CHANT_YOUMESSEDUP_01", "SFX_CHANT_YOUMISSED_01", "SFX_CHANT_YOURENOTCOOL_01", "SFX_CHANT_YOUSCREWEDUP_01",
    "SFX_CHANT_YOUSUCK_01", "COUNT01", "COUNT02", "COUNT03", "COUNT04", "COUNT05", "COUNT06", "COUNT07", "COUNT08",
    "COUNT09", "COUNT10", "COUNT11", "COUNT12", "SFX_CHANT_CHR", "BOO", "CHEER", "CHEER_HEAVY", "CHEER_LIGHT",
    "OOHAHH", "PREMOVE", "SFX_CROWD_ONESHOTS_GROUP", "SFX_CROWD_ONESHOTS_SOLO",
};
static_assert(sizeof(kCrowdSoundGroupNames) / sizeof(kCrowdSoundGroupNames[0]) == 47);

const char* const kFinisherMusic = "Audio_MX_Finishers.Master.MX.MX_Finishers";

template <size_t N>
int FindIn(const char* const (&Table)[N], const char* name) {
    for (size_t i = 0; i < N; ++i)
        if (std::strstr(name, Table[i]) != nullptr || strcasecmp(name, Table[i]) == 0) return int(i);
    return -1;
}

}  // namespace

int FindSoundGroup(const char* name, int* groupKind) {
    *groupKind = 0;
    const int Game = FindIn(kSoundGroupNames, name);
    if (Game >= 0) return Game;
    *groupKind = 1;
    const int Crowd = FindIn(kCrowdSoundGroupNames, name);
    if (Crowd >= 0) return Crowd;
    *groupKind = std::strcmp(name, kFinisherMusic) == 0 ? 3 : 0;
    return 0;
}

const char* SoundGroupNameOf(int group, int groupKind) {
    if (groupKind == 0 && group >= 0 && group < 78) return kSoundGroupNames[group];
    if (groupKind == 1 && group >= 0 && group < 47) return kCrowdSoundGroupNames[group];
    return kSoundGroupNames[0];
}

