// Lock-on and opponent selection: the target records of a pawn, the frame's re-evaluation, the
// stick's target change, the nearest opponent, the target selectors and the relative side.
#include "game/GamePawn/GameLockOn.h"

#include <cmath>

#include "game/GamePawn/GameMath.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

namespace {

// atan2 in radians to degrees for the lock-on's facing angle.
constexpr float kLockOnRadiansToDegrees = 57.2957763671875f;
// atan2 in radians to degrees for the side test.
constexpr float kSideRadiansToDegrees = 57.29578f;

// The clamp to 0..4 keeps loops over this count inside the four slots of g_Pawns.
int32_t NumPlayers() {
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    return n < 0 ? 0 : (n > 4 ? 4 : n);
}

// The pawn of a slot below the match's player count; null for an empty slot.
AGamePawn* SlotPawn(int32_t Slot) { return Slot < NumPlayers() ? g_Pawns[Slot] : nullptr; }

// Measured in the X-Z plane, so a difference in height does not make a pawn count as further away.
float GroundDistance(const AGamePawn* A, const AGamePawn* B) {
    const float dx = B->Location.x - A->Location.x, dz = B->Location.z - A->Location.z;
    return std::sqrt(dx * dx + dz * dz);
}

// A unit direction as the rotator round trip makes it.
FVector RotatorUnit(const FVector& V) { return V.Rotation().Vector(); }

// Degrees between two unit directions, as a size; fatal for a first direction along the Y axis or a
// direction that is not of unit length.
float AbsAngleBetween(const FVector& L, const FVector& R) {
    return std::fabs(SignedAngleBetweenNormalizedVectors(L, R) * kSideRadiansToDegrees);
}

}  // namespace

// Each range includes its lower bound and excludes its upper one. With S = 30, Low is 60 and High
// is 120: -60 is in front, 60 is on the positive side, -120 is on the negative side and 120 is
// behind.
int32_t RelativeSideOfAngle(float a, int32_t S) {
    const float Low = float(90 - S), High = float(90 + S);
    if (a >= -Low && a < Low) return ERelativeSide_Front;
    if (a >= Low && a < High) return ERelativeSide_Positive;
    if (a >= -High && a < -Low) return ERelativeSide_Negative;
    return ERelativeSide_Behind;
}

// Most cases only nominate a pawn in Result, which the check after the switch may still replace.
// Self, an unknown selector and a teammate asked for by team 0 return directly and skip that
// check.
APawn* AGamePawn::GetOpponentFromTargetEnum(int targetType) {
    AGamePawn* Result = nullptr;
    const int32_t n = NumPlayers();
    switch (targetType) {
        case ETargetSelector_LastHit: Result = LastOppHit; break;
        case ETargetSelector_Target:
        case ETargetSelector_TargetAgain: Result = TargetPawn; break;
        case ETargetSelector_NearestOpponent: {
            float Best = 0.0f;
            for (int32_t i = 0; i < n; ++i) {
                AGamePawn* P = g_Pawns[i];
                // The pawn shares its own team number, so this test leaves out the pawn itself as
                // well.
                if (P == nullptr || P->TeamNumber == TeamNumber) continue;
                const FVector d(P->Location.x - Location.x, P->Location.y - Location.y, P->Location.z - Location.z);
                const float Dist = d.SizeSquared();
                // Squared distances order the same way as distances, so no root is needed. On a
                // tie the later slot wins.
                if (Result == nullptr || Dist <= Best) {
                    Result = P;
                    Best = Dist;
                }
            }
            if (Result == nullptr) Result = TargetPawn;
            break;
        }
        case ETargetSelector_Teammate:
            // Team 0 is treated as having no team, so its members are not teammates of each other.
            if (TeamNumber == 0) return nullptr;
            for (int32_t i = 0; i < n; ++i) {
                AGamePawn* P = g_Pawns[i];
                // The loop runs on after a match, so the highest matching slot is the one
                // returned.
                if (P != nullptr && P != this && P->TeamNumber == TeamNumber) Result = P;
            }
            break;
        case ETargetSelector_Attacker: Result = ReactInfo.Attacker; break;
        case ETargetSelector_TaggedInOpponent:
        case ETargetSelector_TaggedOutOpponent: {
            const int32_t Wanted = targetType == ETargetSelector_TaggedInOpponent ? 0 : 1;
            for (int32_t i = 0; i < n; ++i) {
                AGamePawn* P = g_Pawns[i];
                if (P != nullptr && P != this && P->TeamNumber != TeamNumber && P->TagStatus == Wanted) Result = P;
            }
            break;
        }
        case ETargetSelector_Self: return this;
        default: return nullptr;
    }
    // A nominee must be a player pawn that has an input handler or is under AI control; otherwise
    // the current target stands in for it. That substitute, which may be null, is not put through
    // the same check.
    if (Result != nullptr && !(Result->IsPlayerPawn() && (Result->InputHandler != nullptr || Result->bIsAIControlled)))
        return TargetPawn;
    return Result;
}

// Normal is not copied, so To keeps its own; a plain assignment, as used for BestTarget, takes it
// along.
void AGamePawn::CopyTarget(FGameTarget* To, FGameTarget* From) {
    To->IsValid = From->IsValid;
    To->Type = From->Type;
    To->Distance = From->Distance;
    To->AngleDiff = From->AngleDiff;
    To->FacingAngle = From->FacingAngle;
    To->Position = From->Position;
    To->Rotation = From->Rotation;
    To->TargetPawn = From->TargetPawn;
}

// Rejects only a distance of exactly 0, when both pawns are at the same point; no upper limit is
// applied.
bool AGamePawn::WithinMaxDistance() { return TestTarget.Distance != 0.0f; }

// A test with an effect: when there is no valid best target yet, the candidate in TestTarget
// becomes it.
bool AGamePawn::IsFirstTest() {
    if (BestTarget.IsValid) return false;
    BestTarget = TestTarget;
    BestTarget.IsValid = 1;
    return true;
}

// On success this also stores the candidate. It must be nearer than both MinLockOnDistance and the
// present best target.
bool AGamePawn::WithinMinDistance() {
    if (!(TestTarget.Distance < float(MinLockOnDistance) && TestTarget.Distance < BestTarget.Distance)) return false;
    BestTarget = TestTarget;
    BestTarget.IsValid = 1;
    return true;
}

// TestTarget is filled in before the team and tag checks, so it holds the measurements of a
// candidate that is then turned down. Only a dead pawn or an untargetable candidate leaves it
// untouched.
void AGamePawn::AddTarget(AGamePawn* pTargetPawn) {
    if (bDead || !pTargetPawn->bTargetable) return;
    FGameTarget& T = TestTarget;
    const FVector& P = pTargetPawn->Location;
    T.Normal = FVector(P.x - Location.x, P.y - Location.y, P.z - Location.z);
    T.Distance = T.Normal.Size();
    // Angles run from +X towards +Z: a target straight along +Z gives 90 degrees.
    T.FacingAngle = std::atan2(T.Normal.z, T.Normal.x) * kLockOnRadiansToDegrees;
    T.AngleDiff = FRotator::AddAngles(T.FacingAngle, -FacingDir.Yaw);
    T.Position = P;
    T.Rotation = pTargetPawn->Rotation;
    T.TargetPawn = pTargetPawn;
    if (TeamNumber != 0 && TeamNumber == pTargetPawn->TeamNumber) return;
    if (pTargetPawn->TagStatus != 0) return;
    if (!WithinMaxDistance()) return;
    // Both tests lead to the same result: the candidate becomes the best target.
    if (IsFirstTest() || WithinMinDistance()) return;
    BestTarget = TestTarget;
    BestTarget.IsValid = 1;
}

// An existing best target is only measured again, not traded for a nearer one. LastTarget has to
// be saved first because SetTargetDir overwrites CurrentTarget.
void AGamePawn::FindBestLockonTarget() {
    LastTarget = CurrentTarget;
    if (BestTarget.TargetPawn != nullptr) {
        AddTarget(BestTarget.TargetPawn);
    } else {
        for (int32_t i = 0; i < NumPlayers(); ++i) {
            AGamePawn* P = g_Pawns[i];
            if (P == nullptr || P == this) continue;
            if (TeamNumber != 0 && P->TeamNumber == TeamNumber) continue;
            AddTarget(P);
            // Slot order decides, not distance. The search stops here even if AddTarget turned the
            // pawn down.
            break;
        }
    }
    SetTargetDir();
    DisplayTargetInfo();
}

// Publishes BestTarget to the fields the rest of the pawn reads. Without a valid best target only
// FacingDir is refreshed, and the enemy angle, distance and TargetPawn keep their last values.
void AGamePawn::SetTargetDir() {
    FacingDir = Rotation;
    if (!BestTarget.IsValid) return;
    CopyTarget(&CurrentTarget, &BestTarget);
    EnemyAngle = CurrentTarget.FacingAngle;
    EnemyDistance = CurrentTarget.Distance;
    TargetPawn = CurrentTarget.TargetPawn;
}

void AGamePawn::TargetClosestPawn() {
    AGamePawn* Winner = nullptr;
    float WinnerDistance = 0.0f;
    // Every slot below the player count, empty ones passed over.
    for (int32_t j = 0; j < NumPlayers(); ++j) {
        AGamePawn* P = g_Pawns[j];
        if (P == nullptr || !P->bTargetable || P == this || P->TeamNumber == TeamNumber) continue;
        const float Dist = GroundDistance(this, P);
        if (Winner == nullptr || Dist < WinnerDistance) {
            Winner = P;
            WinnerDistance = Dist;
        }
    }
    if (Winner == nullptr) return;
    // Only the pawn is replaced; the distance and angles in BestTarget stay those of the previous
    // target until AddTarget measures the new one.
    BestTarget.TargetPawn = Winner;
    SetTargetDir();
    DisplayTargetInfo();
    // The HUD names the new target once the HUD exists.
}

// Candidates are taken in slot order, and a later one must always be nearer to replace the pick.
// After a pick at 20 degrees and distance 5, one at 28 degrees and distance 3 replaces it, but one
// at 31 degrees does not, being 11 degrees further off.
void AGamePawn::ChangeTarget(FVector controllerDirection) {
    AGamePawn* Pick = nullptr;
    float BestAngle = 360.0f, Closest = -1.0f;
    const FVector Stick = RotatorUnit(controllerDirection);
    for (int32_t i = 0; i < NumPlayers(); ++i) {
        AGamePawn* P = SlotPawn(i);
        if (P == nullptr || P == BestTarget.TargetPawn || P == this || !P->bTargetable) continue;
        if (TeamNumber != 0 && TeamNumber == P->TeamNumber) continue;
        if (P->bDead) continue;
        const float Dist = GroundDistance(this, P);
        const FVector d(P->Location.x - Location.x, P->Location.y - Location.y, P->Location.z - Location.z);
        // Both directions go through RotatorUnit because the angle function demands unit length.
        // The direction to the pawn includes height, although Dist does not.
        const float Angle = AbsAngleBetween(Stick, RotatorUnit(d));
        if (Angle >= ConeForTargeting) continue;
        if (Pick != nullptr && !(Angle < BestAngle) && Angle - BestAngle >= TresholdAngleForUsingDistance) continue;
        if (Pick != nullptr && !(Dist < Closest)) continue;
        Pick = P;
        BestAngle = Angle;
        Closest = Dist;
    }
    if (Pick == nullptr || Pick == BestTarget.TargetPawn) return;
    BestTarget.TargetPawn = Pick;
    // The HUD names the new target once the HUD exists.
}

int AGamePawn::GetActorRelativeDirection(AActor* pActor) {
    const float dx = pActor->Location.x - Location.x, dz = pActor->Location.z - Location.z;
    // The difference can leave the -180..180 range that RelativeSideOfAngle expects, so it is
    // wrapped: a direction of 170 with a yaw of -170 gives 340, which becomes -20.
    float a = std::atan2(dz, dx) * kSideRadiansToDegrees - Rotation.Yaw;
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return RelativeSideOfAngle(a, RelativeSideAngle);
}
