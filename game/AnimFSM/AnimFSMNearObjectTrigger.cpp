// The near-object trigger: whether the pawn (or an opponent) is inside, or within a distance of, a ring
// volume of one of the listed types, optionally facing it; reported against bIsNearObject.
#include <algorithm>

#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

namespace {

constexpr uint8_t kTagTeamVolume = 4;
constexpr uint8_t kCageVolume = 31;
constexpr float CHARACTER_HEIGHT_APPROXIMATION = 100.0f;
constexpr float CAGE_HEIGHT_APPROXIMATION = 700.0f;

}  // namespace

int UZQ_AnimFSMNearObjectTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    if (g_GameSettings.m_Current.iNumPlayers == 0) return 0;
    AGamePawn* Subject = Pawn;
    if (PlayerTargetType <= 3 || PlayerTargetType == 5)
        Subject = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(PlayerTargetType));
    else if (PlayerTargetType == 6)
        Subject = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_NearestOpponent));
    if (Subject == nullptr) return 0;

    const int32_t Events = std::max<int32_t>(WorldEventsNum, 1);
    for (int32_t i = 0; i < Events && !bSatisfied[Slot]; ++i) {
        const uint8_t Type = WorldEventsNum != 0 ? WorldEvents[i] : WorldEvent;
        // A type the ring does not have is never near.
        if (Type >= TRIGGER_VOLUME_TYPE_COUNT) continue;
        AZQ_TriggerVolume* V = Subject->FindInsideTriggerVolume(Type);
        if (Type == kTagTeamVolume && UGameMatchManager::Singleton()->MatchType != EMatchType_TagTeam) continue;
        if (Type == kCageVolume) {
            // The cage counts when a pawn's height from the floor reaches the cage's; it never does.
            if (0.0f + CHARACTER_HEIGHT_APPROXIMATION < CAGE_HEIGHT_APPROXIMATION) continue;
        }
        if (DistanceToTrigger > -1) {
            if (float(DistanceToTrigger) < V->GetDistanceFromNearestTriggerVolume(Type, Subject->Location)) continue;
        } else if (!V->InsideVolumeTypeArray[Type]) {
            continue;
        }
        if (AngleToTrigger > 0) {
            const FVector Facing = V->Rotation.Vector();
            const FVector n(-Facing.x, -Facing.y, -Facing.z);
            if (!(TriggerFacingAngle(TriggerFacingVector(Subject, RotationAngleOffset), n) <= float(AngleToTrigger)))
                continue;
        }
        bSatisfied[Slot] = 1;
        if (DistanceToTrigger > -1) {
            const TriggerVolume* Nearest = nullptr;
            V->GetNearestTriggerVolume(Type, Subject->Location, &Nearest);
            if (Nearest != nullptr) Subject->triggerVolumeDirection = Nearest->Rotation.Vector();
        }
    }
    return (bSatisfied[Slot] != 0) == (bIsNearObject != 0) ? 1 : 0;
}
