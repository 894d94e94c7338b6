// Bone transforms of the intermediate model: identity, the affine product, each bone's model-space
// matrix (ancestors first, on demand) and the affine inverse the bone table stores.
#include "game/CAP/Pof.h"

#include <cstring>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"

// Builds model-space matrices down a bone hierarchy, and separately inverts a single affine
// matrix. POFTransformStartupNew checks the parent links, allocates the state and runs
// TransformBones on every bone; that function recurses into parents whose Valid is still 0 and
// leaves each product in MTM. The link check has to come first, because the recursion itself has
// no range check and no guard against loops. The caller owns the returned state and releases it
// with POFTransformShutdown.
void POFLoadIdentity(_POF_MATRIX* m) {
    if (!m) return;
    memset(m, 0, sizeof(*m));
    for (int i = 0; i < 4; ++i) m->m[i][i] = 1.0f;
}

void POFMultMatrix(const _POF_MATRIX* a, const _POF_MATRIX* b, _POF_MATRIX* out) {
    if (!a || !b || !out) return;
    // The product is built in a local because out may be one of the inputs, whose elements are
    // still being read.
    _POF_MATRIX t;
    // The loops write only columns 0-2, so column 3 keeps its (0, 0, 0, 1) from this identity.
    POFLoadIdentity(&t);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c];
    // a's translation goes through b's 3x3 part before b's own is added: with 1 in a, a scale of 2
    // and an offset of 5 in b, x becomes 1 * 2 + 5 = 7.
    for (int c = 0; c < 3; ++c)
        t.m[3][c] = a->m[3][0] * b->m[0][c] + a->m[3][1] * b->m[1][c] + a->m[3][2] * b->m[2][c] + b->m[3][c];
    *out = t;
}

void TransformBones(_POF_XFORM_STATE* state, int32_t bone, int32_t order) {
    const _POF_BONE& b = state->model->pBoneList[bone];
    _POF_XFORM& x = state->pBoneList[bone];
    if (b.ParentId == -1) {
        x.MTM = b.Matrix;
    } else {
        _POF_XFORM& parent = state->pBoneList[b.ParentId];
        // A bone may be listed before its parent. If bone 0 hangs from bone 2, bone 2 is computed
        // here first, and again with the same result when the startup loop reaches it.
        if (!parent.Valid) TransformBones(state, b.ParentId, order);
        if (order == 0)
            POFMultMatrix(&b.Matrix, &parent.MTM, &x.MTM);
        else
            POFMultMatrix(&parent.MTM, &b.Matrix, &x.MTM);
    }
    x.Valid = 1;
}

void POFCheckBoneLinks(const _POF_MODEL* model) {
    const int32_t n = model->NumBones;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t parent = model->pBoneList[i].ParentId;
        // This loop must finish for every bone before the next one starts, since the walk below
        // uses ParentId as an index unchecked.
        QOR_ASSERT_MSG(parent == -1 || (parent >= 0 && parent < n), "ParentId in range", "Pof", __LINE__,
                       "POFTransform: bone %d (%.32s) has the parent %d of %d bones\n", int(i), model->pBoneList[i].Name,
                       int(parent), int(n));
    }
    // A chain longer than the bone count has come back to a bone it passed.
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = i;
        for (int32_t steps = 0; at != -1; ++steps) {
            QOR_ASSERT_MSG(steps <= n, "parent links end", "Pof", __LINE__,
                           "POFTransform: the parents of bone %d (%.32s) form a loop\n", int(i), model->pBoneList[i].Name);
            at = model->pBoneList[at].ParentId;
        }
    }
}

_POF_XFORM_STATE* POFTransformStartupNew(_POF_MODEL* model, int32_t order) {
    POFCheckBoneLinks(model);
    auto* state = static_cast<_POF_XFORM_STATE*>(QorCalloc(1, sizeof(_POF_XFORM_STATE), "Calloc", "Pof", __LINE__));
    state->model = model;
    // A zero or negative count gives a null list, which the shutdown accepts.
    const uint32_t n = model->NumBones > 0 ? uint32_t(model->NumBones) : 0;
    state->pBoneList = n ? static_cast<_POF_XFORM*>(QorCalloc(n, sizeof(_POF_XFORM), "Calloc", "Pof", __LINE__)) : nullptr;
    for (uint32_t i = 0; i < n; ++i) TransformBones(state, int32_t(i), order);
    return state;
}

// The model is only referenced by the state, so it is not freed here.
void POFTransformShutdown(_POF_XFORM_STATE* state) {
    if (!state) return;
    if (state->pBoneList) QorMallocFree(state->pBoneList);
    QorMallocFree(state);
}

int32_t Matrix4AffineInverseWii(s_Matrix4* out, const s_Matrix4* in) {
    auto m = [in](int r, int c) { return in->element[4 * r + c]; };
    // Positive and negative terms of the determinant are summed apart, so that pos - neg is the
    // total of their magnitudes.
    float pos = 0.0f, neg = 0.0f;
    auto acc = [&](float p) {
        if (p >= 0.0f)
            pos += p;
        else
            neg += p;
    };
    acc(m(0, 0) * m(1, 1) * m(2, 2));
    acc(m(0, 1) * m(1, 2) * m(2, 0));
    acc(m(0, 2) * m(1, 0) * m(2, 1));
    acc(-m(0, 2) * m(1, 1) * m(2, 0));
    acc(-m(0, 1) * m(1, 0) * m(2, 2));
    acc(-m(0, 0) * m(1, 2) * m(2, 1));
    const float det = pos + neg;
    if (det == 0.0f) return 0;
    // Measuring the determinant against the size of its terms ignores scale: a uniform scale of
    // 0.01 has a determinant near 1e-6 but a ratio of 1, so it is still inverted.
    const float ratio = det / (pos - neg);
    if ((ratio < 0.0f ? -ratio : ratio) < 1.0e-15f) return 0;
    const float inv = 1.0f / det;
    s_Matrix4 r{};
    auto set = [&r](int row, int c, float v) { r.element[4 * row + c] = v; };
    set(0, 0, (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * inv);
    set(1, 0, -(m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) * inv);
    set(2, 0, (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * inv);
    set(0, 1, -(m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1)) * inv);
    set(1, 1, (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * inv);
    set(2, 1, -(m(0, 0) * m(2, 1) - m(0, 1) * m(2, 0)) * inv);
    set(0, 2, (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * inv);
    set(1, 2, -(m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0)) * inv);
    set(2, 2, (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * inv);
    // The new translation is the old one, negated, through the inverse 3x3, so rows 0-2 of r must
    // be complete by now.
    for (int c = 0; c < 3; ++c)
        set(3, c, -(m(3, 0) * r.element[c] + m(3, 1) * r.element[4 + c] + m(3, 2) * r.element[8 + c]));
    r.element[3] = r.element[7] = r.element[11] = 0.0f;
    r.element[15] = 1.0f;
    *out = r;
    return 1;
}
