// Weapon choice and the walk to a weapon.
#include "game/AI/Src/GameAIWeapons.h"

#include <cmath>

#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"

namespace {

// As a squared limit this is about 1.84 million units; the walk treats anything at or beyond it as
// nowhere to go. The weapon choice uses the same number only as a starting best that any real
// distance beats.
constexpr float kUnreachableDistanceSquared = 3.4e12f;
constexpr float kRunSpeed = 10.0f;
constexpr float kWalkSpeed = 1.0f;
// The trigger-volume type of the floor beside the apron, where a wrestler outside climbs back in.
constexpr uint8_t kApronOutsideVolume = 3;


}  // namespace

int CollectAvailableWeapons(TArray<AGameWeapon*>& Out) {
    Out.Empty();
    for (AGameWeapon* Weapon : g_GameWeapons)
        if (Weapon && !Weapon->IsHeld) new (Out) AGameWeapon*(Weapon);
    return Out.Num();
}

// The choice is made afresh on each run. The old one is cleared first, so when no weapon qualifies
// SelectedWeapon stays null, which the seek logic reads as nothing to fetch. The children run in
// every case, even without a pawn.
void UGameAIStateLogic_SelectWeapon::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = GameAIControllerOf(Context);
    AGamePawn* Me = GameAIPawnOf(Controller);
    if (Controller) Controller->SelectedWeapon = nullptr;
    if (Me) {
        TArray<AGameWeapon*> Free;
        CollectAvailableWeapons(Free);
        float Best = kUnreachableDistanceSquared;
        AGameWeapon* Chosen = nullptr;
        for (int32_t i = 0; i < Free.Num(); ++i) {
            AGameWeapon* Weapon = Free(i);
            bool Wanted = false;
            // Each kind has its own switch in the record; a weapon type outside 1 to 5 is never
            // wanted.
            switch (Weapon->WeaponType) {
                case 1: Wanted = bChair; break;
                case 2: Wanted = bTwoHanded; break;
                case 3: Wanted = bTwoHandedWide; break;
                case 4: Wanted = bLadder; break;
                case 5: Wanted = bTable; break;
                default: break;
            }
            if (!Wanted) continue;
            if (bRequiredSameSideOfRing && Weapon->IsPawnOutOfRing() != Me->IsPawnOutOfRing()) continue;
            // The root is taken because IgnoreMinHealthDistance is in plain units, not squared
            // ones.
            const float Dist = std::sqrt(AIHorizontalDistanceSquared(Me->Location, Weapon->Location));
            // A worn weapon is still accepted when it is close enough. With MinHealth 50 and
            // IgnoreMinHealthDistance 200, a weapon at 30 is passed over from 250 units away but
            // taken from 150; at exactly 200 it is passed over.
            if (Weapon->GetHealthPercentage(EHealthPart_Body) < MinHealth && !(Dist < IgnoreMinHealthDistance))
                continue;
            if (!bNearest) {
                Chosen = Weapon;
                break;
            }
            // The comparison is strict, so of two equally near weapons the earlier in the table
            // wins.
            if (Dist < Best) {
                Best = Dist;
                Chosen = Weapon;
            }
        }
        Controller->SelectedWeapon = Chosen;
    }
    ProcessChildren(Context, DeltaTime);
}

// Needs a controller with a pawn, which Process checks before calling.
void UGameAIStateLogic_SeekToWeapon::InitDestination(AGameAIController& Controller) {
    AGamePawn* Me = GameAIPawnOf(&Controller);
    AGameWeapon* Weapon = Controller.SelectedWeapon;
    if (Weapon) {
        if (!Weapon->bOutOfRing || Me->IsPawnOutOfRing()) {
            Controller.DestinationPoint = Weapon->Location;
        } else {
            // The weapon lies outside and I am inside: first to the ropes on the way to it.
            Controller.DestinationPoint = Weapon->Location;
            // The pathfinder leaves its output untouched when the way crosses no rope, so the
            // weapon's own position, stored just before, remains as the fallback.
            if (GamePathfinder* Pathfinder = UGameAISubsystem::GetSubsystem()->Pathfinder)
                Pathfinder->GetValidPointOnRopeTowardsDestination(Me->Location, Weapon->Location, Controller.DestinationPoint);
        }
        Controller.bWantWeapon = 1;
    } else {
        Controller.DestinationPoint = Me->Location;
        Controller.bWantWeapon = 0;
    }
    // Taken before Process bends the destination round the ring or flattens its height, so it
    // keeps the unadjusted goal.
    Controller.LastSetDestination = Controller.DestinationPoint;
}

// The destination is rebuilt on every run, because the right stage depends on which side of the
// ropes the wrestler is now. Without a selected weapon it returns early: the movement fields keep
// their values and the children do not run.
void UGameAIStateLogic_SeekToWeapon::Process(LogicScriptContext* Context, float DeltaTime) {
    AGameAIController* Controller = GameAIControllerOf(Context);
    AGamePawn* Me = GameAIPawnOf(Controller);
    if (!Me) return;
    InitDestination(*Controller);
    AGameWeapon* Weapon = Controller->SelectedWeapon;
    if (!Weapon) return;
    if (Me->IsPawnOutOfRing()) {
        if (Weapon->bOutOfRing) {
            FVector Adjusted;
            GamePathfinder* Pathfinder = UGameAISubsystem::GetSubsystem()->Pathfinder;
            // A failed detour, from an invalid outline or an odd number of crossings, leaves the
            // destination on the weapon itself.
            if (Pathfinder &&
                Pathfinder->GetAdjustedDestinationPosition(Adjusted, Me->Location, Weapon->Location, Me->broadPhaseRadius))
                Controller->DestinationPoint = Adjusted;
        } else {
            Controller->DestinationPoint = Me->InsideVolumes.GetNearestTriggerVolumeCenter(kApronOutsideVolume, Me->Location);
            Controller->DestinationPoint.y = Me->Location.y;
        }
    }
    FVector& Destination = Controller->DestinationPoint;
    const float DistSquared = AIHorizontalDistanceSquared(Me->Location, Destination);
    Controller->LastFrameHere = Controller->TickCounter;
    // Taking the wrestler's own height makes the direction below purely horizontal.
    Destination.y = Me->Location.y;
    // Arrival concerns the current stage, so a rope point, detour corner or apron spot within the
    // threshold also stops the walk. With a threshold of 50, a distance of 40 gives 1600 against
    // 2500 and stops.
    if (DestinationPointThreshold * DestinationPointThreshold < DistSquared && DistSquared < kUnreachableDistanceSquared) {
        Controller->GameDestinationPosition = Destination;
        Controller->MovementType = EMove_SeekPoint;
        Controller->GameDesiredDirection =
            FVector(Destination.x - Me->Location.x, Destination.y - Me->Location.y, Destination.z - Me->Location.z);
        // With bRun set and StopRunningDistance 300, he runs from 400 units away and walks from
        // 200.
        Controller->GameDesiredSpeed =
            bRun && DistSquared > StopRunningDistance * StopRunningDistance ? kRunSpeed : kWalkSpeed;
    } else {
        Controller->GameDestinationPosition = Me->Location;
        Controller->MovementType = EMove_SeekNone;
        Controller->GameDesiredDirection = FVector(0.0f, 0.0f, 0.0f);
        Controller->GameDesiredSpeed = 0.0f;
        Controller->bWantWeapon = 0;
    }
    ProcessChildren(Context, DeltaTime);
}

// The calls must keep the order of the fields in the record, since each read takes the next value.
void UGameAIStateLogic_SelectWeapon::ReadFields(FZQ_RecordReader& R) {
    R.U8(bNearest);
    R.U8(bRequiredSameSideOfRing);
    R.U8(bChair);
    R.U8(bTwoHanded);
    R.U8(bTwoHandedWide);
    R.U8(bLadder);
    R.U8(bTable);
    R.F32(IgnoreMinHealthDistance);
    R.I32(MinHealth);
}

void UGameAIStateLogic_SeekToWeapon::ReadFields(FZQ_RecordReader& R) {
    R.F32(DestinationPointThreshold);
    R.F32(StopRunningDistance);
    R.U8(bRun);
}
