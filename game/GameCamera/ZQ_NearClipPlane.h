// The view frustum of a camera from its matrix, horizontal field of view, aspect ratio and near
// distance: the near rectangle's corners in camera and world space and five inward planes (the four
// sides and the near plane). Camera space: x across, y forward, z up.
#pragma once

#include "game/UnMiniCore/UnMath.h"

class NearClipPlane {
public:
    NearClipPlane(const FMatrix& matrix, float fovDegrees, float aspectRatio, float nearClipDistance, float scalarX,
                  float scalarPosY, float scalarNegY);

    FMatrix m_CameraMatrix;
    FVector m_LocalClipPoints[4];
    FVector m_ClipPoints[4];
    FPlane m_ClipPlanes[5];  // -x side, +x side, top, bottom, near
    float m_FOVDegrees;
    float m_AspectRatio;
    float m_NearClipDistance;
    float m_HalfAngleTan;
    float m_HalfWidth;
    float m_HalfHeight;
};
