// The ladder side triggers: on which side of its ladder (the pawn's puppet master while it climbs) the
// pawn or its target stands, from the two position locators' forward axes.
#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSMLadder.h"
#include "game/AnimFSM/AnimFSMSpatial.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"

namespace {

FVector LocatorAxis(AGamePawn* Pawn) {
    const FMatrix M = PawnBoneMatrix(Pawn, TriggerPositionLocatorName());
    FVector Axis(M.element[2], M.element[6], M.element[10]);
    TriggerNormalize(Axis);
    return Axis;
}

AGamePawn* CheckedPawn(APawn* pPawn) {
    AGamePawn* Pawn = Cast<AGamePawn>(pPawn);
    QOR_ASSERT(Pawn != nullptr, "\"pGamePawn\"", "GameAnimFSMLadderSideTrigger", __LINE__);
    return Pawn;
}

// Side B is 90 up to 270 degrees.
bool SideA(float Angle) { return !(Angle >= 90.0f && Angle < 270.0f); }

// The side of the current target on its own ladder: -1 without one, else 1 for side A and 0 for B.
int32_t OpponentSide(APawn* pPawn) {
    AGamePawn* Pawn = CheckedPawn(pPawn);
    AGamePawn* Subject = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Target));
    if (Subject == nullptr || Subject->OwningPuppetMaster == nullptr) return -1;
    return SideA(LadderSideCheck(Subject, Subject->OwningPuppetMaster)) ? 1 : 0;
}

}  // namespace

float SignedAngleBetweenNormalizedVectorsDegrees(const FVector& L, const FVector& Rv) {
    float Degrees = SignedAngleBetweenNormalizedVectors(L, Rv) * kTriggerRadiansToDegrees;
    if (Degrees < 0.0f) Degrees += 360.0f;
    return Degrees;
}

float LadderSideCheck(AGamePawn* pawn, AGamePawn* other) {
    return SignedAngleBetweenNormalizedVectorsDegrees(LocatorAxis(pawn), LocatorAxis(other));
}

int UGameAnimFSMLadderSideTrigger::Tick(float, APawn* pPawn) {
    AGamePawn* Pawn = CheckedPawn(pPawn);
    const uint8_t Slot = AnimFSMPlayerSlot(pPawn);
    bSatisfied[Slot] = 0;
    if (Pawn->OwningPuppetMaster == nullptr) return 0;
    const bool A = SideA(LadderSideCheck(Pawn, Pawn->OwningPuppetMaster));
    bSatisfied[Slot] = A == (m_bSideA != 0) ? 1 : 0;
    return bSatisfied[Slot];
}

int UGameAnimFSMLadderSideTrigger_OpponentSideA::Tick(float, APawn* pPawn) {
    const uint8_t Slot = AnimFSMPlayerSlot(CheckedPawn(pPawn));
    bSatisfied[Slot] = 0;
    bSatisfied[Slot] = OpponentSide(pPawn) == 1 ? 1 : 0;
    return bSatisfied[Slot];
}

int UGameAnimFSMLadderSideTrigger_OpponentSideB::Tick(float, APawn* pPawn) {
    const uint8_t Slot = AnimFSMPlayerSlot(CheckedPawn(pPawn));
    bSatisfied[Slot] = 0;
    bSatisfied[Slot] = OpponentSide(pPawn) == 0 ? 1 : 0;
    return bSatisfied[Slot];
}
