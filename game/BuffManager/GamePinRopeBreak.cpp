// The rope-break rule's test: is a wrestler close enough to a rope line, right now, for a pin or a
// submission hold to be broken?
#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"

// Until the buff manager sets it up, a little short of the tuned distance.
float UGamePinRopeBreakInterface::s_fAllowableDistanceFromRopes = 99.0f;

void UGamePinRopeBreakInterface::InitializeRopeBreak() { s_fAllowableDistanceFromRopes = 100.0f; }

// The wrestler's section-A splines stand for the ropes; the distance counts the height above them too.
int32_t UGamePinRopeBreakInterface::CheckRopeBreak(AGamePawn* Pawn) {
    QOR_ASSERT(Pawn != nullptr, "Pawn", "GamePinRopeBreak", __LINE__);
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    QOR_ASSERT(Match != nullptr, "UGameMatchManager::Singleton()", "GamePinRopeBreak", __LINE__);
    if (!Match->IsMatchRuleOn(EMatchRule_RopeBreak)) return 0;
    if (Pawn->bStunned) return 0;
    if (Pawn->IsPawnOutOfRing()) return 0;
    FVector vTempPlayerPawnLocation(0.0f, 0.0f, 0.0f);
    Pawn->GetRingAdjustedPosition(vTempPlayerPawnLocation);
    TArrayNoInit<UZQ_AnimationSpline*>& paoSectionSplines = Pawn->InsideVolumes.SectionASplines;
    if (paoSectionSplines.Num() == 0) return 0;
    bool bCloseEnough = false;
    for (int32_t i = 0; i < paoSectionSplines.Num() && !bCloseEnough; ++i) {
        UZQ_AnimationSpline* pSpline = paoSectionSplines(i);
        if (pSpline == nullptr) continue;
        float fTimeIndex = 0.0f;
        const FVector vTestSplinePosition = pSpline->ProjectAlternative(vTempPlayerPawnLocation, fTimeIndex);
        const float X = vTestSplinePosition.x - vTempPlayerPawnLocation.x;
        const float Y = vTestSplinePosition.y - vTempPlayerPawnLocation.y;
        const float Z = vTestSplinePosition.z - vTempPlayerPawnLocation.z;
        if (std::sqrt(X * X + Y * Y + Z * Z) <= s_fAllowableDistanceFromRopes) bCloseEnough = true;
    }
    return bCloseEnough ? 1 : 0;
}
