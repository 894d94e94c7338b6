// Ring and tag status of a wrestler: out of the ring, in its team's tagged-out area, its tag partner,
// the break-up of an illegal pin and the computer's take-over of a tagged-out partner.
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"

namespace {

constexpr uint8_t kRingPlatformVolume = 13;
constexpr float kRingPlatformHeight = 120.0f;
constexpr unsigned char EMatchRule_2v2 = 3;
constexpr unsigned char EMatchRule_2v2Tornado = 4;

bool TagTeamMatch() {
    UGameMatchManager* Manager = UGameMatchManager::Singleton();
    return Manager->IsMatchRuleOn(EMatchRule_2v2) || Manager->IsMatchRuleOn(EMatchRule_2v2Tornado);
}

}  // namespace

int AGamePawn::IsPawnOutOfRing() {
    // The override is asked first, so it wins over both the cage and the volume test.
    if (bOverrideOutOfRing) return bOutOfRing;
    if (OnCage) return 0;
    // Being in the volume is not enough: at height 119 the pawn still counts as out, at 120 as in.
    if (InsideVolumes.InsideVolumeTypeArray[kRingPlatformVolume] && Location.y >= kRingPlatformHeight) return 0;
    return 1;
}

int AGamePawn::IsPawnInTaggedOutArea() {
    const uint8_t TeamOne[2] = {40, 41};
    const uint8_t Others[2] = {44, 45};
    // A team number other than 1 is checked against the second pair.
    const uint8_t* Types = TeamNumber == 1 ? TeamOne : Others;
    for (int32_t i = 0; i < 2; ++i)
        if (InsideVolumes.InsideVolumeTypeArray[Types[i]]) return 1;
    return 0;
}

AGamePawn* AGamePawn::GetTagTeamTeammate() {
    if (!TagTeamMatch()) return nullptr;
    return Cast<AGamePawn>(GetOpponentFromTargetEnum(ETargetSelector_Teammate));
}

int AGamePawn::BreakupInvalidPin() {
    if (OwningPuppetMaster == nullptr) return 0;
    if (!TagTeamMatch()) return 0;
    // A TagStatus of 1 on either the pawn or its puppet master is enough to go on.
    if (OwningPuppetMaster->TagStatus != 1 && TagStatus != 1) return 0;
    if (AnimFSM != nullptr) AnimFSM->ProcessTriggerName(FName("PinMiniGameWon"), -1.0f, nullptr);
    // The result is 1 even when there is no AnimFSM to take the trigger.
    return 1;
}

void AGamePawn::SetTagTeamBuffTimerDone() {
    // The AI flag without a controller does not count as computer control, so such a pawn can
    // still be taken over.
    const bool ComputerControlled = bIsAIControlled && Controller != nullptr;
    if (ComputerControlled || IsPawnOutOfRing() || GetCurrentReactionSet() == EReact_IDLE_ON_APRON || TagStatus != 1)
        return;
    SwitchToAIControl();
    bTempAIControl = 1;
}
