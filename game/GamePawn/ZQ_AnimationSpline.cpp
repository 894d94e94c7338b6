// Animation splines: the straight two-point track and the projection of a point onto it.
#include "game/GamePawn/ZQ_AnimationSpline.h"

#include "engine/NGC/NGC_Debug.h"

// Interpolates linearly between two fixed points and pins a projected point to the segment between
// them. The spline allocates its track when constructed and deletes it when destroyed, so the
// track lives as long as its owner. ProjectAlternative reads both ends, and a point between them,
// through GetPositionAtTime, so the parameters it passes have to stay within 0 to 1 or the assert
// there fires.
void UInterpTrackMove::GetPositionAtTime(FVector& OutPosition, float Time) const {
    if (Time < 0.0f || Time > 1.0f) QorAssertFail("0", "ZQ_AnimationSpline", __LINE__, nullptr);
    OutPosition.x = Points[0].x + (Points[1].x - Points[0].x) * Time;
    OutPosition.y = Points[0].y + (Points[1].y - Points[0].y) * Time;
    OutPosition.z = Points[0].z + (Points[1].z - Points[0].z) * Time;
}

UZQ_AnimationSpline::UZQ_AnimationSpline(FVector Start, FVector End)
    : Spline(new UInterpTrackMove(Start, End)),
      InterpData(nullptr),
      InterpGroup(nullptr),
      debugStartLocation(0.0f, 0.0f, 0.0f),
      debugRotation(0.0f, 0.0f, 0.0f),
      bWelded(0) {}

UZQ_AnimationSpline::~UZQ_AnimationSpline() { delete Spline; }

// The constructor leaves InterpData and InterpGroup null, so this answers 1 until something else
// sets both.
int UZQ_AnimationSpline::NeedsInitialization() const {
    return InterpData == nullptr || Spline == nullptr || InterpGroup == nullptr ? 1 : 0;
}

namespace {

FVector Sub(const FVector& A, const FVector& B) { return FVector(A.x - B.x, A.y - B.y, A.z - B.z); }

}  // namespace

FVector UZQ_AnimationSpline::ProjectAlternative(FVector SourcePoint, float& out_TimeIndex) const {
    FVector Result(0.0f, 0.0f, 0.0f);
    out_TimeIndex = 0.0f;
    bool bHaveCandidate = false;
    float BestDistanceSquared = 0.0f;

    // A two-point track is one span, from parameter 0 to parameter 1.
    const float SpanStart = 0.0f, SpanEnd = 1.0f;
    FVector Start, End;
    Spline->GetPositionAtTime(Start, SpanStart);
    Spline->GetPositionAtTime(End, SpanEnd);

    FVector Direction = Sub(End, Start);
    Direction.Normalize(1e-8f);
    const float Along = Sub(SourcePoint, Start).DotProduct(Direction);
    const FVector Foot = Start + Along * Direction;

    // Squared lengths from the foot to both ends show where it fell without taking roots. On a
    // track from x 0 to x 10, a foot at 12 gives 144 and 4 against 100 and takes End; a foot at
    // -12 gives 144 and 484, fails the first test and takes Start.
    const float FromStart = Sub(Foot, Start).SizeSquared();
    const float FromEnd = Sub(Foot, End).SizeSquared();
    const float Length = Sub(End, Start).SizeSquared();

    FVector Candidate = Start;
    float Time;
    if (FromStart > Length && FromStart > FromEnd) {
        Candidate = End;
        Time = SpanEnd;
    } else if (FromEnd > Length) {
        Candidate = Start;
        Time = SpanStart;
    } else {
        // The engine's square root is an estimate; a ratio it pushes past 1 is held at the end.
        const float Ratio = QorSqrt(FromStart) / QorSqrt(Length);
        // On that same track a foot at 4 gives 4 / 10, so Time is 0.4.
        Time = Lerp(SpanStart, SpanEnd, Ratio > 1.0f ? 1.0f : Ratio);
        Spline->GetPositionAtTime(Candidate, Time);
    }

    const float CandidateDistanceSquared = Sub(Candidate, SourcePoint).SizeSquared();
    if (!bHaveCandidate || CandidateDistanceSquared < BestDistanceSquared) {
        Result = Candidate;
        out_TimeIndex = Time;
        BestDistanceSquared = CandidateDistanceSquared;
        bHaveCandidate = true;
    }
    return Result;
}
