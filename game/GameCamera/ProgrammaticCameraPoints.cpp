// The match camera's points of interest: four corners around each wrestler's leashed spine, their
// centre (the box middle with x refined by the framing), the 30-frame average, and the ring tests.
#include <cfloat>
#include <cmath>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/ZQ_NearClipPlane.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"

namespace {

// The leash reaches 16 units sideways and 10 up or down; sqrt(16 * 16 + 10 * 10) = 18.867962, so
// kLeashLength must change with the other two.
constexpr float kLeashRadius = 16.0f;
constexpr float kLeashHalfHeight = 10.0f;
constexpr float kLeashLength = 18.867962f;  // the diagonal of the 16 x 10 box
constexpr int32_t kSampleCount = 30;
constexpr int UseAnchorDeltaVec = 1;
// Corners of an upright rectangle, 80 wide in x and 200 high in z, with no depth in y. The count
// of four matches the slots that AddNonWeightedObject reserves for a pawn.
const FVector kPointOffsets[4] = {FVector(-40.0f, 0.0f, 100.0f), FVector(-40.0f, 0.0f, -100.0f),
                                  FVector(40.0f, 0.0f, -100.0f), FVector(40.0f, 0.0f, 100.0f)};

bool IsOK(const FVector& V) { return !std::isnan(V.x) && !std::isnan(V.y) && !std::isnan(V.z); }
FVector Minus(const FVector& A, const FVector& B) { return FVector(A.x - B.x, A.y - B.y, A.z - B.z); }

// Unit length, or unchanged below a squared length of 1e-8.
FVector Normal(FVector V) {
    V.Normalize(1e-8f);
    return V;
}

FVector Project(const FVector& P) {
    const s_Vector4 In = {P.x, P.y, P.z, 1.0f};
    s_Vector4 Out;
    Matrix4MultVector4(&viewProjectionMatrix, &Out, &In);
    return FVector(Out.x / Out.w, 0.0f, 0.0f);
}

// The line where two planes meet: its point and direction, both zero for nearly parallel planes.
void PlaneLine(const FPlane& A, const FPlane& B, FVector& Point, FVector& Dir) {
    const FVector NA(A.x, A.y, A.z), NB(B.x, B.y, B.z);
    const FVector d = NA.CrossProduct(NB);
    const float LengthSq = d.SizeSquared();
    if (LengthSq < 0.001f * 0.001f) {
        Point = Dir = FVector(0.0f, 0.0f, 0.0f);
        return;
    }
    // Planes hold the points with N . P = w. Dotting this sum with NA leaves A.w * LengthSq, as NA
    // . (NB x d) = d . d and the other term is perpendicular to NA; NB works the same way.
    // Dividing by LengthSq therefore puts Point on both planes.
    const FVector P = A.w * NB.CrossProduct(d) + B.w * d.CrossProduct(NA);
    Point = FVector(P.x / LengthSq, P.y / LengthSq, P.z / LengthSq);
    Dir = Normal(d);
}

// How far to go along Dir until y reaches TargetY. A line that hardly changes in y gives 0, so the
// caller stays at Point instead of dividing by almost zero.
float StepTo(float TargetY, const FVector& Point, const FVector& Dir) {
    return std::fabs(Dir.y) > 1e-8f ? (TargetY - Point.y) / Dir.y : 0.0f;
}

// The slots below the match's player count that hold a pawn on camera.
template <class Test>
int AnyPawnOnCamera(Test&& Passes) {
    const int32_t n = g_GameSettings.m_Current.iNumPlayers;
    for (int32_t i = 0; i < n && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn && Pawn->GetIsOnCamera() && Passes(Pawn)) return 1;
    }
    return 0;
}

}  // namespace

// Adding an actor twice has no effect, which keeps NumPlayers and the point slots in step with the
// target list. Two pawns and one other actor make 4 + 4 + 1 = 9 slots.
void AGameProgrammaticCamera::AddNonWeightedObject(AActor* pActor) {
    for (int32_t i = 0; i < ViewTarget_Target.WeightedObjects.Num(); ++i) {
        if (ViewTarget_Target.WeightedObjects(i).Actor == pActor) return;
    }
    ViewTarget_Target.AddNonWeightedObject(pActor);
    if (Cast<AGamePawn>(pActor)) {
        NumPlayers += 1;
        PointsOfInterest.Resize(PointsOfInterest.Num() + 4);
    } else {
        PointsOfInterest.Resize(PointsOfInterest.Num() + 1);
    }
}

// Moves B toward S by just the excess over the leash, so small spine motion leaves B still. A
// spine 20 away on the flat moves B by 4. One 32 away on the flat and 20 up is 37.74 distant, so B
// moves 18.87 up the slope and ends 16 along and 10 up.
void AGameProgrammaticCamera::LeashBoundingLocation(FVector& B, const FVector& S, bool init) {
    if (init) {
        B = S;
        return;
    }
    FVector D = Minus(S, B);
    const float d3 = D.Size();
    const float Flat = QorSqrt(D.x * D.x + D.y * D.y);
    const float v = D.z;
    if (Flat >= kLeashRadius && std::fabs(v) >= kLeashHalfHeight) {
        B = B + (d3 - kLeashLength) * Normal(D);
    } else if (Flat > kLeashRadius) {
        // Dropping the height before normalising makes B slide on the flat and keep its z, as the
        // vertical limit has not been passed.
        D.z = 0.0f;
        B = B + (Flat - kLeashRadius) * Normal(D);
    } else if (std::fabs(v) > kLeashHalfHeight) {
        B.z += (v > 0.0f ? 1.0f : -1.0f) * (std::fabs(v) - kLeashHalfHeight);
    }
}

void AGameProgrammaticCamera::UpdatePointsOfInterest(const float dt, bool init) {
    static const FName SpineName("Spine");
    const int32_t n = PointsOfInterest.Num();
    // An empty list has to leave here, because the slot index below is taken modulo n.
    if (n == 0) return;
    int32_t s = 0;
    for (int32_t i = 0; i < ViewTarget_Target.WeightedObjects.Num(); ++i) {
        AGamePawn* Pawn = Cast<AGamePawn>(ViewTarget_Target.WeightedObjects(i).Actor);
        if (Pawn == nullptr || !Pawn->GetIsOnCamera()) continue;
        FMatrix M = FMatrix::Identity;
        Pawn->Mesh->GetBoneMatrix(SpineName, &M);
        // The second and third translation components trade places on the way in, so that z is the
        // height in the camera's coordinates.
        FVector S(M.element[3], M.element[11], M.element[7]);
        // The pending height change is added once and then cleared. With a zero dt it stays
        // stored, so a frame without elapsed time does not use it up.
        if (UseAnchorDeltaVec && dt != 0.0f && Pawn->AnchorDeltaVec.z != 0.0f) {
            S.z += Pawn->AnchorDeltaVec.z;
            Pawn->AnchorDeltaVec.z = 0.0f;
        }
        QOR_ASSERT(IsOK(S), "SpinePosition.IsOK()", "GameProgrammaticCamera", __LINE__);
        // The mask keeps the index within 0 to 3. Taking a reference lets the leash update the
        // stored location, from which the next call continues.
        FVector& B = CameraBoundingLocation[Pawn->PlayerNumber & 3];
        LeashBoundingLocation(B, S, init);
        const FVector A = B;
        QOR_ASSERT(IsOK(A), "attachPosition.IsOK()", "GameProgrammaticCamera", __LINE__);
        for (const FVector& Offset : kPointOffsets) {
            PointsOfInterest(s) = A + Offset;
            s = (s + 1) % n;
        }
    }
    for (int32_t idx = 0; idx < n; ++idx) {
        QOR_ASSERT(IsOK(PointsOfInterest(idx)), "PointsOfInterest(idx).IsOK()", "GameProgrammaticCamera", __LINE__);
    }
}

// Adds one sample per timed call and returns the mean of the ring, so once the ring is full a
// lasting jump of 30 units in the centre appears as 1 unit per call and is complete after 30.
// UpdatePointsOfInterest should have refreshed the points first.
void AGameProgrammaticCamera::AveragePointsOfInterest(FVector& CameraTargetLocation, const float dt, bool init) {
    if (PointsOfInterest.Num() == 0) {
        CameraTargetLocation = FVector(0.0f, 0.0f, 0.0f);
        return;
    }
    FVector Min(FLT_MAX, FLT_MAX, FLT_MAX), Max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
        const FVector& P = PointsOfInterest(i);
        Min = FVector(std::fmin(Min.x, P.x), std::fmin(Min.y, P.y), std::fmin(Min.z, P.z));
        Max = FVector(std::fmax(Max.x, P.x), std::fmax(Max.y, P.y), std::fmax(Max.z, P.z));
    }
    FVector m = 0.5f * (Min + Max);

    // Remembers how many zeroed samples were just added, so that the write loop below can replace
    // them with the centre before they pull its mean toward the origin.
    int32_t Grown = 0;
    if (AverageSamples.Num() < kSampleCount) {
        Grown = kSampleCount - AverageSamples.Num();
        const int32_t First = AverageSamples.AddZeroed(Grown, sizeof(FVector));
        (void)First;
    }
    auto Mean = [this]() {
        FVector Sum(0.0f, 0.0f, 0.0f);
        for (int32_t i = 0; i < AverageSamples.Num(); ++i) Sum = Sum + AverageSamples(i);
        return (1.0f / float(AverageSamples.Num())) * Sum;
    };

    // A restart fills the whole ring with one value, so the target jumps there at once and no
    // earlier view lingers. The x comes from a fixed frustum, which does not depend on
    // viewProjectionMatrix.
    if (init) {
        m.x = CalculateIdealCenterFromFrustumPlanes().x;
        for (int32_t i = 0; i < AverageSamples.Num(); ++i) AverageSamples(i) = m;
        AverageSamplesIndex = 0;
        CameraTargetLocation = m;
        return;
    }
    // Without elapsed time no sample is added, or repeated calls would push the history out of the
    // ring.
    if (dt == 0.0f) {
        CameraTargetLocation = Mean();
        return;
    }
    m.x = CalculateIdealCenterFromScreenSpaceUsingBinarySearch(m);
    const int32_t Writes = Grown > 1 ? Grown : 1;
    for (int32_t i = 0; i < Writes; ++i) {
        AverageSamples(AverageSamplesIndex) = m;
        AverageSamplesIndex = (AverageSamplesIndex + 1) % kSampleCount;
    }
    CameraTargetLocation = Mean();
}

// Finds the place from which a fixed 42 degree frustum looking along y just encloses the points
// across and in height. Two points at y 0 with x of -100 and 300 give x 100. It needs at least one
// point, which AveragePointsOfInterest checks before calling.
FVector AGameProgrammaticCamera::CalculateIdealCenterFromFrustumPlanes() {
    FVector Result(0.0f, 0.0f, 0.0f);
    const NearClipPlane Frustum(FMatrix::Identity, 42.0f, 1.7777778f, 10.0f, 1.0f, 1.0f, 1.0f);
    FPlane Planes[4];
    for (int k = 0; k < 4; ++k) {
        Planes[k] = Frustum.m_ClipPlanes[k];
        const FVector N(Planes[k].x, Planes[k].y, Planes[k].z);
        float Smallest = FLT_MAX;
        for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
            Smallest = std::fmin(Smallest, N.DotProduct(PointsOfInterest(i)) - Planes[k].w);
        }
        // The planes pass through the origin, so w was 0 and now becomes the smallest N . P: the
        // plane touches the outermost point and has the others on its inner side.
        Planes[k].w += Smallest;
    }
    float MinY = FLT_MAX, MaxY = -FLT_MAX;
    for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
        MinY = std::fmin(MinY, PointsOfInterest(i).y);
        MaxY = std::fmax(MaxY, PointsOfInterest(i).y);
    }
    Result.y = (MinY + MaxY) * 0.5f;
    FVector SidePoint, SideDir, HeightPoint, HeightDir;
    PlaneLine(Planes[0], Planes[1], SidePoint, SideDir);
    PlaneLine(Planes[2], Planes[3], HeightPoint, HeightDir);
    // With the identity matrix the side planes meet in an upright line, and the top and bottom
    // planes in one running across. Neither direction has a y part, so StepTo gives 0 and the line
    // points supply x and z directly.
    Result.x = SidePoint.x + SideDir.x * StepTo(Result.y, SidePoint, SideDir);
    Result.z = HeightPoint.z + HeightDir.z * StepTo(Result.y, HeightPoint, HeightDir);
    return Result;
}

// Searches for the world x that projects midway between the outermost points on screen, keeping
// the estimate's y and z. It relies on screen x rising with world x between the bounds, and needs
// at least one point so that both indices get set.
float AGameProgrammaticCamera::CalculateIdealCenterFromScreenSpaceUsingBinarySearch(FVector& estimate) {
    static const float s_threshold = 0.001f;
    static const float s_deltaThreshold = 0.001f;
    static const int s_iterationCountLimit = 100;
    FVector Current = estimate, Lower = estimate, Upper = estimate;
    float CurrentX = Project(Current).x;
    float Smallest = FLT_MAX, Largest = -FLT_MAX;
    int32_t SmallestIdx = -1, LargestIdx = -1;
    for (int32_t i = 0; i < PointsOfInterest.Num(); ++i) {
        const float x = Project(PointsOfInterest(i)).x;
        if (x < Smallest) {
            Smallest = x;
            SmallestIdx = i;
        }
        if (x > Largest) {
            Largest = x;
            LargestIdx = i;
        }
    }
    // The outermost points on screen bound the search in world x. Between -100 and 300 with a
    // start of 100, a projection left of the target moves x to 200; if that lands right of it, the
    // next x is 150.
    Lower.x = PointsOfInterest(SmallestIdx).x;
    Upper.x = PointsOfInterest(LargestIdx).x;
    const float Wanted = (Smallest + Largest) * 0.5f;
    int Count = 0;
    float Movement = std::fabs(Upper.x - Lower.x);
    float Distance = std::fabs(Wanted - CurrentX);
    while (Distance > s_threshold && Movement > s_deltaThreshold && Count < s_iterationCountLimit) {
        const float Before = Current.x;
        if (CurrentX < Wanted) {
            Lower.x = Current.x;
            Current.x = (Current.x + Upper.x) * 0.5f;
            CurrentX = Project(Current).x;
        } else if (CurrentX > Wanted) {
            Upper.x = Current.x;
            Current.x = (Current.x + Lower.x) * 0.5f;
            CurrentX = Project(Current).x;
        }
        Distance = std::fabs(Wanted - CurrentX);
        Movement = std::fabs(Current.x - Before);
        ++Count;
    }
    return Current.x;
}

int AGameProgrammaticCamera::SinglePawnOutsideRing() {
    return AnyPawnOnCamera([](AGamePawn* Pawn) { return Pawn->IsPawnOutOfRing() != 0; });
}

int AGameProgrammaticCamera::IsCageReactionState(unsigned int state) {
    switch (state) {
        case EReact_IDLE_CAGE: case EReact_CLIMB_ONTO_CAGE: case EReact_FATIGUED_IDLE_CAGE: case EReact_IDLE_CAGE_TOP:
        case EReact_CAGE_TOP_STAGE1: case EReact_CAGE_TOP_STAGE2: case EReact_CAGE_TOP_STAGE3:
        case EReact_CAGE_TOP_STRADDLE: case EReact_CAGE_HOLDINGIDLE: case EReact_MRVN_CAGEGUTTER:
        case EReact_MRVN_CLIMBINGCAGE: case EReact_MRVN_CAGETOPIDLE:
            return 1;
        default:
            return 0;
    }
}

int AGameProgrammaticCamera::SinglePawnOnCage() {
    return AnyPawnOnCamera([](AGamePawn* Pawn) { return IsCageReactionState(Pawn->GetCurrentReactionSet()) != 0; });
}

float AGameProgrammaticCamera::VectorDistanceSq(const FVector& A, const FVector& B) {
    return (A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z);
}

float AGameProgrammaticCamera::VectorFlatDistanceSq(const FVector& A, const FVector& B) {
    return (A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y);
}

// Scans the whole array by squared distance, and the earlier of two equally close points wins. If
// no point has the type, the result is null and the distance is FLT_MAX. The pointer refers to an
// entry of g_WorldPoints, so it must not be freed; distSqOut may be null.
AGameWorldPoint* AGameProgrammaticCamera::FindClosestWorldPoint(const FVector& position, unsigned int pointType,
                                                                bool useFlatDistance, float* distSqOut) {
    float Best = FLT_MAX;
    AGameWorldPoint* Found = nullptr;
    for (int32_t i = 0; i < MAX_WORLD_POINTS; ++i) {
        AGameWorldPoint& Point = g_WorldPoints[i];
        if (Point.ThisPointType != int32_t(pointType)) continue;
        const float d = useFlatDistance ? VectorFlatDistanceSq(Point.Location, position)
                                        : VectorDistanceSq(Point.Location, position);
        if (d < Best) {
            Best = d;
            Found = &Point;
        }
    }
    if (distSqOut) *distSqOut = Best;
    return Found;
}
