// The per-frame pose update: the channel walk, the five evaluations (normal, additive, static blend,
// dynamic blend, dynamic then static), mirroring, texture matrices and the root-motion export.
#include <cstring>

#include "engine/HAnim.h"
#include "engine/HAnim_local.h"

using namespace hanim_local;

// Evaluates one animation for a frame and leaves the result in the local poses of a bone
// hierarchy. HAnimUpdate steps the time, picks one of five evaluations and then takes root motion
// out of the pose. The evaluations share Walk, which follows the channel list, decodes values into
// currentData and hands channels of active bones to a callback that writes or blends. The changed
// flags set on the way tell the later matrix build which local matrices to redo. With mirroring
// on, the normal and blending evaluations go through a second, mirrored pose before the final one
// is known.
int32_t gHAnimUpdateToBoneId = -1;

namespace {

// Marks a channel that drives no bone. Walk tests for it before boneId is used as an index into
// the bone array.
constexpr uint32_t NO_BONE = 0xFFFFFFFFu;
// The engine's identity quaternion, as the root-motion export leaves it.
const s_Quaternion IDQuaternion = {0.0f, 0.0f, 0.0f, -1.0f};


// Writes a material channel into entry `boneId` of the set; an entry beyond the set is passed over.
void WriteTexture(s_hchannel* ch, s_flat_matrix* tex) {
    if (ch->boneId >= tex->numBones) return;
    s_flat_bone& e = tex->boneList[ch->boneId];
    WriteKind(&e.quatSys, ch->type, ch->currentData);
    e.flags |= ChangedFlagOf(ch->type);
    constexpr uint32_t ALL = FBONE_QuatChanged | FBONE_TransChanged | FBONE_ScaleChanged;
    // The matrix is rebuilt only once rotation, translation and scale have all arrived, in any
    // order; until then it keeps its old contents. Clearing the three bits starts the next round.
    if ((e.flags & ALL) == ALL) {
        e.flags = (e.flags & ~ALL) | FBONE_Valid;
        QuatCoordSysToMatrix4WithRotationOffset(&e.matrix, &e.quatSys);
    }
}

// The walk common to every evaluation. `bone` is called for each bone channel of an active bone after
// its value is decoded (unless `decode` is false).
template <typename Bone>
void Walk(s_hanim* hanim, s_hmatrix_bone* bones, s_flat_matrix* tex, bool limit, bool decode, Bone bone) {
    for (s_hchannel* ch = hanim->channels; ch; ch = ch->next) {
        if (ch->boneId == NO_BONE) {
            // Of the channels without a bone, only events are decoded. The second pass of a
            // mirrored blend has `decode` false, so events and textures are not handled twice.
            if (decode && ch->type == ANIM_EVENT) HAnimExtractChannelData(hanim, ch);
        } else if (ch->flags & HCHANNEL_Material) {
            if (tex && decode) {
                HAnimExtractChannelData(hanim, ch);
                WriteTexture(ch, tex);
            }
        } else if (!(bones[ch->boneId].flags & HBONE_InActive)) {
            if (decode) HAnimExtractChannelData(hanim, ch);
            bone(ch, &bones[ch->boneId]);
        }
        // The test against -1 is needed because NO_BONE cast to int32_t is also -1: without it, an
        // unset limit would end the walk at the first channel without a bone. The check follows
        // the work, so the channel that ends the walk has still been handled.
        if (limit && gHAnimUpdateToBoneId != -1 && int32_t(ch->boneId) == gHAnimUpdateToBoneId) break;
    }
}

// The normal write of a value: into the pose (or the mirrored pose), a rotation also into the last pose.
void WriteNormal(s_hanim* hanim, s_hchannel* ch, s_hmatrix_bone* b) {
    const bool mirrored = hanim->sysFlags & ANIM_SYS_Mirrored;
    WriteKind(mirrored ? &b->localQuatSysMirrored : &b->localQuatSys, ch->type, ch->currentData);
    if (KindOf(ch->type) == KIND_ROTATION) WriteKind(&b->lastLocalQuatSys, ch->type, ch->currentData);
    b->flags |= ChangedFlagOf(ch->type);
}

// Turns the values in localQuatSysMirrored into a mirrored local pose. The hierarchy build must
// come first, since GetMirroredMatrices works on the model matrices it leaves. With isDynamic 0
// the result lands in localQuatSys, otherwise back in localQuatSysMirrored.
void Mirror(s_hmatrix* hmatrix, int32_t isDynamic) {
    HMatrixUpdateMatricesMirrored(hmatrix, &IDMatrix4, &IDMatrix4);
    GetMirroredMatrices(hmatrix, isDynamic);
}

// After a mirrored first walk: the channel's value is what the mirroring left in `m`.
void TakeMirrored(s_hchannel* ch, const s_QuatCoordSys& m) {
    switch (KindOf(ch->type)) {
        case KIND_ROTATION: ch->currentData = {m.quat.x, m.quat.y, m.quat.z, m.quat.w}; break;
        case KIND_TRANSLATION: ch->currentData.x = m.trans.x, ch->currentData.y = m.trans.y, ch->currentData.z = m.trans.z; break;
        // Scale keeps its decoded value, because the mirroring hands back rotation and translation
        // only.
        default: break;
    }
}

// The mirrored form of a blend: the values go into the mirrored pose, the hierarchy mirrors it, and a
// second walk (no decoding) blends with what the mirroring left.
template <typename Second>
void MirroredWalk(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* tex, int32_t isDynamic, Second second) {
    Walk(hanim, hmatrix->boneList, tex, true, true,
         [&](s_hchannel* ch, s_hmatrix_bone* b) { WriteNormal(hanim, ch, b); });
    Mirror(hmatrix, isDynamic);
    Walk(hanim, hmatrix->boneList, tex, true, false, [&](s_hchannel* ch, s_hmatrix_bone* b) {
        // A copy is taken because `second` writes localQuatSys, which is also the source of `m`
        // when isDynamic is 0.
        const s_QuatCoordSys m = isDynamic ? b->localQuatSysMirrored : b->localQuatSys;
        TakeMirrored(ch, m);
        second(ch, b, m);
    });
}

// Blends `target` from `from` towards `to` by the channel's kind; sets the kind's flag.
void BlendKind(s_hmatrix_bone* b, uint32_t type, const s_QuatCoordSys& from, const s_QuatCoordSys& to, float w) {
    s_QuatCoordSys& p = b->localQuatSys;
    switch (KindOf(type)) {
        case KIND_ROTATION: QuatSlerp(&p.quat, &from.quat, &to.quat, w); break;
        case KIND_TRANSLATION: Vect3Interpolate(&p.trans, &from.trans, &to.trans, w); break;
        case KIND_SCALE: Vect3Interpolate(&p.scale, &from.scale, &to.scale, w); break;
        default: NeedType();
    }
    b->flags |= ChangedFlagOf(type);
}

// The value of a channel as a pose part (for the blends).
s_QuatCoordSys ValueAsPose(const s_hchannel* ch, const s_QuatCoordSys& base) {
    // Starting from `base` gives the parts this channel does not drive a defined value; BlendKind
    // then reads only the part of the channel's kind.
    s_QuatCoordSys v = base;
    WriteKind(&v, ch->type, ch->currentData);
    return v;
}

// Moves the root bone's motion out of the pose. The export receives the change since the last
// export, and the bone's own part is neutralised so the skeleton does not carry the same motion
// too. If x was 2 at the last export and is 5 now, exportTrans.x is 3, lastExportTrans.x becomes 5
// and the pose's x becomes 0.
void RootMotionExport(s_hanim* hanim, s_hmatrix* hmatrix) {
    // With this flag set, the change is measured from identity and zero again. If x had reached 10
    // and restarts at 0.5, the export is 0.5 and not -9.5.
    if (hanim->sysFlags & ANIM_SYS_Looped) {
        hanim->lastExportMatrix = IDMatrix4;
        hanim->lastExportTrans = {0, 0, 0, 0};
    }
    if (!hmatrix || hmatrix->numBones <= int32_t(HANIM_ROOT_MOTION_BONE)) return;
    s_hmatrix_bone& b = hmatrix->boneList[HANIM_ROOT_MOTION_BONE];
    if (b.flags & HBONE_QuatChanged) {
        s_Matrix4 r = IDMatrix4, back;
        QuatToMatrix4(&r, &b.localQuatSys.quat);
        // The transpose of a pure rotation is its inverse, so `back` followed by `r` is the turn
        // since the last export: 30 degrees then and 50 now, about one axis, give 20.
        Matrix4TrueTranspose(&back, &hanim->lastExportMatrix);
        Matrix4MultMatrix3x4(&hanim->exportMatrix, &back, &r);
        hanim->lastExportMatrix = r;
        b.localQuatSys.quat = IDQuaternion;
    } else {
        hanim->exportMatrix = IDMatrix4;
    }
    if (b.flags & HBONE_TransChanged) {
        const s_Vector3 t = b.localQuatSys.trans;
        hanim->exportTrans = {t.x - hanim->lastExportTrans.x, t.y - hanim->lastExportTrans.y,
                              t.z - hanim->lastExportTrans.z, 0.0f};
        hanim->lastExportTrans = {t.x, t.y, t.z, 0.0f};
        b.localQuatSys.trans.x = b.localQuatSys.trans.y = b.localQuatSys.trans.z = 0.0f;
    }
}

}  // namespace

// Puts the scale on the diagonal and the translation in the fourth column. A scale of 2 and a
// translation of 0.5 on x take x = 1 to 2.5.
void QuatCoordSysToMatrix4WithRotationOffset(s_Matrix4* mat, const s_QuatCoordSys* qsys) {
    Matrix4CreateScale(mat, qsys->scale.x, qsys->scale.y, qsys->scale.z, 1.0f);
    mat->element[3] += qsys->trans.x;
    mat->element[7] += qsys->trans.y;
    mat->element[11] += qsys->trans.z;
}

// The limit is global: it applies to later normal and blending updates of whichever animation
// runs, until it is set again; -1 lifts it. Additive updates ignore it.
void HAnimSetUpdateToBoneId(int32_t boneid) { gHAnimUpdateToBoneId = boneid; }

void HAnimUpdateNormal(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* tex) {
    Walk(hanim, hmatrix->boneList, tex, true, true,
         [&](s_hchannel* ch, s_hmatrix_bone* b) { WriteNormal(hanim, ch, b); });
    if (hanim->sysFlags & ANIM_SYS_Mirrored) Mirror(hmatrix, 0);
    hanim->oldTime = hanim->time;
}

// Adds to the pose the difference between the decoded value and the channel's reference in
// `blend`, so the pose must already hold something meaningful. A scale of 1.2 against a reference
// of 1.0 takes a pose scale of 2 to 2.2.
void HAnimUpdateAdd(s_hanim* hanim, s_hmatrix_bone* bones, s_flat_matrix* tex) {
    Walk(hanim, bones, tex, false, true, [&](s_hchannel* ch, s_hmatrix_bone* b) {
        s_QuatCoordSys& p = b->localQuatSys;
        const s_Vector4& v = ch->currentData;
        switch (KindOf(ch->type)) {
            case KIND_ROTATION: {
                b->flags |= HBONE_QuatChanged;
                // Saved before the change, because the normalisation below cannot be undone by
                // subtracting the difference again.
                b->lastLocalQuatSys.quat = p.quat;
                const s_Quaternion& r = ch->blend.quat;
                const float d[4] = {v.x - r.x, v.y - r.y, v.z - r.z, v.w - r.w};
                // A quaternion and its negative are the same rotation, so the difference is
                // negated when the two w signs disagree. With value (0.1, 0, 0, 0.995), reference
                // (0, 0, 0, 1) and pose (0, 0, 0, -1), the sum is (-0.1, 0, 0, -0.995), the same
                // rotation as the value.
                const bool same = (v.w < 0.0f && p.quat.w < 0.0f) || (v.w > 0.0f && p.quat.w > 0.0f);
                const float s = same ? 1.0f : -1.0f;
                s_Vector4 q = {p.quat.x + s * d[0], p.quat.y + s * d[1], p.quat.z + s * d[2], p.quat.w + s * d[3]};
                Vect4Normal(&q, &q);
                p.quat = {q.x, q.y, q.z, q.w};
                break;
            }
            case KIND_TRANSLATION:
                b->flags |= HBONE_TransChanged;
                p.trans.x += v.x - ch->blend.trans.x, p.trans.y += v.y - ch->blend.trans.y;
                p.trans.z += v.z - ch->blend.trans.z;
                break;
            case KIND_SCALE:
                b->flags |= HBONE_ScaleChanged;
                p.scale.x += v.x - ch->blend.scale.x, p.scale.y += v.y - ch->blend.scale.y;
                p.scale.z += v.z - ch->blend.scale.z;
                break;
            default: NeedType();
        }
    });
}

// Takes back what HAnimUpdateAdd did for one channel. Translation and scale subtract the same
// difference, so currentData and `blend` must not have changed in between.
void HAnimResetChannelAdd(s_hchannel* ch, s_hmatrix_bone* b) {
    s_QuatCoordSys& p = b->localQuatSys;
    const s_Vector4& v = ch->currentData;
    switch (KindOf(ch->type)) {
        case KIND_ROTATION: p.quat = b->lastLocalQuatSys.quat, b->flags |= HBONE_QuatChanged; break;
        case KIND_TRANSLATION:
            p.trans.x -= v.x - ch->blend.trans.x, p.trans.y -= v.y - ch->blend.trans.y;
            p.trans.z -= v.z - ch->blend.trans.z;
            b->flags |= HBONE_TransChanged;
            break;
        case KIND_SCALE:
            p.scale.x -= v.x - ch->blend.scale.x, p.scale.y -= v.y - ch->blend.scale.y;
            p.scale.z -= v.z - ch->blend.scale.z;
            b->flags |= HBONE_ScaleChanged;
            break;
        default: NeedType();
    }
}

// Passes over the same channels as Walk does. Nothing records that the undo has happened, so a
// second run without a new additive update would subtract the differences again.
void HAnimResetAdd(s_hanim* hanim, s_hmatrix_bone* bones) {
    if (!hanim || !bones || !(hanim->flags & HANIM_Add)) return;
    for (s_hchannel* ch = hanim->channels; ch; ch = ch->next) {
        if (ch->boneId == NO_BONE || (ch->flags & HCHANNEL_Material)) continue;
        if (!(bones[ch->boneId].flags & HBONE_InActive)) HAnimResetChannelAdd(ch, &bones[ch->boneId]);
    }
}

void HAnimUpdateStaticBlend(s_hanim* hanim, s_hmatrix* hmatrix, float pct, s_flat_matrix* tex, int32_t) {
    if (!(hanim->sysFlags & ANIM_SYS_Mirrored)) {
        Walk(hanim, hmatrix->boneList, tex, true, true, [&](s_hchannel* ch, s_hmatrix_bone* b) {
            // The root motion bone is written unblended, so RootMotionExport measures the
            // channel's own movement. Other bones go from `blend` towards the decoded value: from
            // 4 to 8 at 0.25 gives 5.
            if (ch->boneId == HANIM_ROOT_MOTION_BONE) WriteNormal(hanim, ch, b);
            else BlendKind(b, ch->type, ch->blend, ValueAsPose(ch, ch->blend), pct);
        });
        return;
    }
    MirroredWalk(hanim, hmatrix, tex, 0, [&](s_hchannel* ch, s_hmatrix_bone* b, const s_QuatCoordSys& m) {
        const float w = ch->boneId == HANIM_ROOT_MOTION_BONE ? 1.0f : pct;
        if (KindOf(ch->type) == KIND_ROTATION) {
            // At weight 1 there is nothing to do, since the mirroring has already left `m` in
            // localQuatSys.
            if (w != 1.0f) QuatSlerp(&b->localQuatSys.quat, &ch->blend.quat, &m.quat, w);
            b->flags |= HBONE_QuatChanged;
        } else {
            BlendKind(b, ch->type, ch->blend, m, w);
        }
    });
}

// Blends from whatever the pose holds towards this animation, so the pose underneath must have
// been evaluated on the same hierarchy beforehand.
void HAnimUpdateDynamicBlend(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* tex) {
    const float w = hanim->dynamicBlendPercent;
    if (!(hanim->sysFlags & ANIM_SYS_Mirrored)) {
        Walk(hanim, hmatrix->boneList, tex, true, true, [&](s_hchannel* ch, s_hmatrix_bone* b) {
            const s_QuatCoordSys p = b->localQuatSys;
            BlendKind(b, ch->type, p, ValueAsPose(ch, p), w);
        });
        return;
    }
    // Passing 1 keeps the mirrored values out of localQuatSys, which still holds the pose to blend
    // from.
    MirroredWalk(hanim, hmatrix, tex, 1, [&](s_hchannel* ch, s_hmatrix_bone* b, const s_QuatCoordSys& m) {
        const s_QuatCoordSys p = b->localQuatSys;
        BlendKind(b, ch->type, p, m, w);
    });
}

void HAnimUpdateDynamicAndStaticBlend(s_hanim* hanim, s_hmatrix* hmatrix, float staticPct, s_flat_matrix* tex) {
    const float w = hanim->dynamicBlendPercent;
    // The static blend works on the result of the dynamic one. With pose 0, value 10 and w 0.5 the
    // first step gives 5; with `blend` 1 and staticPct 0.25 the second gives 2.
    auto both = [&](s_hchannel* ch, s_hmatrix_bone* b, const s_QuatCoordSys& value) {
        const s_QuatCoordSys p = b->localQuatSys;
        BlendKind(b, ch->type, p, value, w);
        const s_QuatCoordSys blended = b->localQuatSys;
        BlendKind(b, ch->type, ch->blend, blended, staticPct);
    };
    if (!(hanim->sysFlags & ANIM_SYS_Mirrored)) {
        Walk(hanim, hmatrix->boneList, tex, true, true, [&](s_hchannel* ch, s_hmatrix_bone* b) {
            both(ch, b, ValueAsPose(ch, b->localQuatSys));
        });
        return;
    }
    MirroredWalk(hanim, hmatrix, tex, 1,
                 [&](s_hchannel* ch, s_hmatrix_bone* b, const s_QuatCoordSys& m) { both(ch, b, m); });
}

void HAnimUpdate(s_hanim* hanim, s_hmatrix* hmatrix, s_flat_matrix* texMatrix, int32_t hasSecondaryDynamic) {
    HAnimGetMorphTargets(nullptr, nullptr);
    if (!hanim || !hmatrix) return;
    if ((hanim->flags & HANIM_Pause) || (hanim->sysFlags & ANIM_SYS_Done)) return;
    // Frozen time skips only the time step and the pose is still evaluated, whereas a paused or
    // finished animation has already returned with pose and export untouched.
    if (!(hanim->flags & HANIM_Freeze_Time)) HAnimUpdateTime(hanim, hmatrix);
    const bool delayed = hmatrix->flags & HMATRIX_DelayedStaticBlend;
    // The order decides: additive wins over both blends, and a dynamic weight wins over the static
    // blend timer. A delayed static blend is applied here only together with a dynamic one; with a
    // zero dynamic weight it falls through to the normal update.
    if (hanim->flags & HANIM_Add) HAnimUpdateAdd(hanim, hmatrix->boneList, texMatrix);
    else if (hanim->dynamicBlendPercent != 0.0f && !delayed) HAnimUpdateDynamicBlend(hanim, hmatrix, texMatrix);
    else if (hanim->dynamicBlendPercent != 0.0f)
        HAnimUpdateDynamicAndStaticBlend(hanim, hmatrix, hmatrix->blendPercent, texMatrix);
    else if (hanim->blendTimer < hanim->blendTime && !delayed)
        HAnimUpdateStaticBlend(hanim, hmatrix, hmatrix->blendPercent, texMatrix, hasSecondaryDynamic);
    else HAnimUpdateNormal(hanim, hmatrix, texMatrix);
    RootMotionExport(hanim, hmatrix);
}
