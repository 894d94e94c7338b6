// The leap arithmetic the facing and leap commands share: the signed angle between two horizontal
// directions and the turn of a direction about the vertical axis with the cosine table.
#include <cmath>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/UnMiniCore/UnMath.h"

float UZQ_CoreMath::SignedAngleBetweenNormalizedVectors(const FVector& L, const FVector& R) {
    QOR_ASSERT(!(L.x == 0.0f && L.y == 1.0f && L.z == 0.0f), "InLeft != FVector(0,1,0)", "ZQ_CoreMathClass",
               __LINE__);
    const FVector X = FVector(0.0f, 1.0f, 0.0f).CrossProduct(L);
    const float Angle = AngleBetweenNormalizedVectors(L, R);
    return X.DotProduct(R) > 0.0f ? -Angle : Angle;
}

FVector RotateAroundVertical(const FVector& V, float A) {
    const int32_t k = MathTableIndex(A * 45.5111122f);
    const float S = CosTable[uint32_t(k - 4096) & 16383u];
    const float C = CosTable[uint32_t(k) & 16383u];
    return FVector(C * V.x + S * V.z, V.y, -S * V.x + C * V.z);
}
