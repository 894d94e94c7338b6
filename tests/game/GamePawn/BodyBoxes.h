// The mannequin's body boxes (data/mannequin.yaml) on a wrestler's posed bones, in game units, and how
// far a box of one wrestler reaches into the other's.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Draw.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tools/lib/Mannequin.h"

// Game units (centimetres) in an engine unit.
inline constexpr float kUnitsPerEngineUnit = 100.0f;

// An oriented box: its centre, unit axes and half sizes along them.
struct FBodyBox {
    std::array<float, 3> Centre{}, Half{};
    std::array<std::array<float, 3>, 3> Axis{};
    int Part = 0;  // its row among the mannequin's parts
};

class BodyBoxes {
public:
    // Reads the mannequin's description from the data folder; false (with a failure) when it does not load.
    bool Load() {
        GameManifest Manifest;
        std::string Error;
        if (!GameManifestLoad(TORVANE_DATA_DIR, &Manifest, &Error) ||
            !MannequinLoad(std::string(TORVANE_DATA_DIR) + "/mannequin.yaml", Manifest, &m_Man, &Error)) {
            ADD_FAILURE() << Error;
            return false;
        }
        return true;
    }

    // Every box of the wrestler's body where his model's bones stand now.
    std::vector<FBodyBox> Of(AGamePawn* Pawn) const {
        std::vector<FBodyBox> Boxes;
        if (Pawn == nullptr || Pawn->Mesh == nullptr || Pawn->Mesh->HModel == nullptr) return Boxes;
        for (size_t i = 0; i < m_Man.parts.size(); ++i) {
            const MannequinPart& Part = m_Man.parts[i];
            const Vec3& Bind = m_Man.bones[size_t(Part.bone)].at;
            auto At = [&](int Corner) {
                const s_Vector3 Offset = {(Corner & 1 ? Part.max : Part.min)[0] - Bind[0],
                                          (Corner & 2 ? Part.max : Part.min)[1] - Bind[1],
                                          (Corner & 4 ? Part.max : Part.min)[2] - Bind[2], 0.0f};
                s_Vector3 P;
                HModelGetBonePositionWithOffset(Pawn->Mesh->HModel, uint32_t(Part.bone), &Offset, &P);
                return std::array<float, 3>{P.x * kUnitsPerEngineUnit, P.y * kUnitsPerEngineUnit,
                                            P.z * kUnitsPerEngineUnit};
            };
            const std::array<float, 3> O = At(0), Far = At(7);
            FBodyBox B;
            B.Part = int(i);
            for (int k = 0; k < 3; ++k) B.Centre[size_t(k)] = 0.5f * (O[size_t(k)] + Far[size_t(k)]);
            for (int a = 0; a < 3; ++a) {
                const std::array<float, 3> E = At(1 << a);
                float Len = 0.0f;
                for (int k = 0; k < 3; ++k) Len += (E[size_t(k)] - O[size_t(k)]) * (E[size_t(k)] - O[size_t(k)]);
                Len = std::sqrt(Len);
                B.Half[size_t(a)] = 0.5f * Len;
                for (int k = 0; k < 3; ++k) B.Axis[size_t(a)][size_t(k)] = Len > 0.0f ? (E[size_t(k)] - O[size_t(k)]) / Len : 0.0f;
            }
            Boxes.push_back(B);
        }
        return Boxes;
    }

    // How deep box B lies inside box A: the least overlap along the separating axes of the two (the
    // faces' normals and the edges' crosses); 0 or less when the boxes stand apart.
    static float Penetration(const FBodyBox& A, const FBodyBox& B) {
        std::vector<std::array<float, 3>> Axes;
        for (const auto& X : A.Axis) Axes.push_back(X);
        for (const auto& X : B.Axis) Axes.push_back(X);
        for (const auto& U : A.Axis)
            for (const auto& V : B.Axis) {
                const std::array<float, 3> C = {U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2], U[0] * V[1] - U[1] * V[0]};
                const float Len = std::sqrt(Dot(C, C));
                if (Len > 1e-4f) Axes.push_back({C[0] / Len, C[1] / Len, C[2] / Len});
            }
        std::array<float, 3> D;
        for (int k = 0; k < 3; ++k) D[size_t(k)] = B.Centre[size_t(k)] - A.Centre[size_t(k)];
        float Least = 1e9f;
        for (const auto& L : Axes) {
            float Reach = 0.0f;
            for (int a = 0; a < 3; ++a)
                Reach += A.Half[size_t(a)] * std::fabs(Dot(A.Axis[size_t(a)], L)) + B.Half[size_t(a)] * std::fabs(Dot(B.Axis[size_t(a)], L));
            Least = std::min(Least, Reach - std::fabs(Dot(D, L)));
        }
        return Least;
    }

    // The deepest any box of one body reaches into any box of the other, with the two parts' bone names.
    struct FDeepest {
        float Depth = 0.0f;
        std::string Parts;
    };
    FDeepest Deepest(const std::vector<FBodyBox>& A, const std::vector<FBodyBox>& B) const {
        FDeepest Worst;
        for (const FBodyBox& X : A)
            for (const FBodyBox& Y : B) {
                const float Depth = Penetration(X, Y);
                if (Depth > Worst.Depth) {
                    Worst.Depth = Depth;
                    Worst.Parts = BoneOf(X) + " in " + BoneOf(Y);
                }
            }
        return Worst;
    }

    // The fist: the box on the right hand's bone.
    FBodyBox Fist(const std::vector<FBodyBox>& Body) const {
        for (const FBodyBox& B : Body)
            if (BoneOf(B) == "righthand") return B;
        ADD_FAILURE() << "the mannequin has no right hand";
        return FBodyBox();
    }
    // How far a box stands off the nearest box of a body: its separation along the axis that parts them
    // best (negative when it lies inside one), with that box's bone name.
    struct FNearest {
        float Gap = 1e9f;
        std::string Part;
    };
    FNearest Nearest(const FBodyBox& X, const std::vector<FBodyBox>& Body) const {
        FNearest Near;
        for (const FBodyBox& Y : Body) {
            const float Gap = -Penetration(X, Y);
            if (Gap < Near.Gap) Near.Gap = Gap, Near.Part = BoneOf(Y);
        }
        return Near;
    }

    // The rectangle a body covers in the picture of the view just drawn (the viewport's camera and
    // projection), in the picture's -1..1 coordinates and cut to the picture; empty when no corner of its
    // boxes lies in front of the lens.
    struct FScreenBox {
        float Left = 1.0f, Right = -1.0f, Bottom = 1.0f, Top = -1.0f;
        bool Empty() const { return Right <= Left || Top <= Bottom; }
        float Area() const { return Empty() ? 0.0f : (Right - Left) * (Top - Bottom); }
    };
    static FScreenBox OnScreen(const std::vector<FBodyBox>& Body) {
        FScreenBox S;
        const s_viewport* vp = DrawContext.viewport;
        if (vp == nullptr) return S;
        float L = 1e9f, R = -1e9f, B = 1e9f, T = -1e9f;
        for (const FBodyBox& Box : Body)
            for (int Corner = 0; Corner < 8; ++Corner) {
                s_Vector4 P = {0.0f, 0.0f, 0.0f, 1.0f};
                float* At[3] = {&P.x, &P.y, &P.z};
                for (int k = 0; k < 3; ++k) {
                    float V = Box.Centre[size_t(k)];
                    for (int a = 0; a < 3; ++a)
                        V += (Corner & (1 << a) ? 1.0f : -1.0f) * Box.Half[size_t(a)] * Box.Axis[size_t(a)][size_t(k)];
                    *At[k] = V / kUnitsPerEngineUnit;
                }
                s_Vector4 InView, C;
                Matrix4MultVector4(&vp->cameraMatrix, &InView, &P);
                Matrix4MultVector4(&vp->projectionMatrix, &C, &InView);
                if (C.w <= 0.0f) continue;
                L = std::min(L, C.x / C.w), R = std::max(R, C.x / C.w);
                B = std::min(B, C.y / C.w), T = std::max(T, C.y / C.w);
            }
        if (R < L) return S;
        S.Left = std::max(L, -1.0f), S.Right = std::min(R, 1.0f);
        S.Bottom = std::max(B, -1.0f), S.Top = std::min(T, 1.0f);
        return S;
    }
    // How much of the smaller of two screen rectangles the other covers, 0 to 1 (0 when either is empty).
    static float OverlapOfSmaller(const FScreenBox& A, const FScreenBox& B) {
        const float Smaller = std::min(A.Area(), B.Area());
        if (Smaller <= 0.0f) return 0.0f;
        const float W = std::min(A.Right, B.Right) - std::max(A.Left, B.Left);
        const float H = std::min(A.Top, B.Top) - std::max(A.Bottom, B.Bottom);
        return W <= 0.0f || H <= 0.0f ? 0.0f : W * H / Smaller;
    }

    std::string BoneOf(const FBodyBox& B) const { return m_Man.bones[size_t(m_Man.parts[size_t(B.Part)].bone)].name; }

private:
    static float Dot(const std::array<float, 3>& A, const std::array<float, 3>& B) {
        return A[0] * B[0] + A[1] * B[1] + A[2] * B[2];
    }

    MannequinDesc m_Man;
};
