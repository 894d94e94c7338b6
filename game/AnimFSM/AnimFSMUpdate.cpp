// The walk update that blends the eight directional walks of a pawn in a walk state; the root motion
// the pawn's movement takes.
#include "game/AnimFSM/AnimFSMUpdate.h"

#include <cstdlib>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Sound.h"
#include "game/GamePawn/SkeletalMeshComponent.h"

// ---- the walk ----


const uint32_t WalkAnims[17] = {0x800015F6, 0x800015F8, 0x800015FA, 0x800015F5, 0x800015F3, 0x800015F4,
                                0x800015F9, 0x800015F7, 0x800015F6, 0x800015F8, 0x800015FA, 0x800015F5,
                                0x800015F3, 0x800015F4, 0x800015F9, 0x800015F7, 0};
// The start value differs from any ordinary pass number, so a player's first update is not taken
// for a repeat.
uint32_t WalkFrame[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
uint8_t g_ShowLastExportTrans[4] = {};

namespace {

// Shared by all pawns, so the message appears once and not once per pawn.
bool s_ReportedNoWalkScript = false;

// Main and Blend index the first eight entries of WalkAnims; the caller adds 8 for a held weapon.
struct FWalkChoice {
    int Main;
    int Blend;
    int Percent;
};

// The main walk, its neighbour and the wanted blend percentage for a direction of -180 to 179.
FWalkChoice ChooseWalk(int d) {
    // The ranges meet where both walks weigh about the same, so main and neighbour can swap roles
    // without a jump: 19 gives walk 0 with 47 percent of walk 1, and 20 gives walk 1 with 50
    // percent of walk 0.
    if (d >= -20 && d <= 19) return d >= 0 ? FWalkChoice{0, 1, CalcBlendPercent(d, 0, 20)} : FWalkChoice{0, 7, CalcBlendPercent(d, 0, -20)};
    // The backward walk spans the wrap, so each sign measures from its own 180: 170 and -170 both
    // give 25 percent, of walk 3 and walk 5.
    if (d >= 160 || d <= -161)
        return d > 0 ? FWalkChoice{4, 3, CalcBlendPercent(d, 180, 160)} : FWalkChoice{4, 5, CalcBlendPercent(d, -180, -160)};
    if (d >= -115 && d <= -66)
        return d < -90 ? FWalkChoice{6, 5, CalcBlendPercent(d, -90, -115)} : FWalkChoice{6, 7, CalcBlendPercent(d, -90, -65)};
    if (d >= 65 && d <= 114)
        return d >= 90 ? FWalkChoice{2, 3, CalcBlendPercent(d, 90, 115)} : FWalkChoice{2, 1, CalcBlendPercent(d, 90, 65)};
    if (d >= -65 && d <= -21)
        return d < -40 ? FWalkChoice{7, 6, CalcBlendPercent(d, -40, -65)} : FWalkChoice{7, 0, CalcBlendPercent(d, -40, -20)};
    if (d >= 20 && d <= 64)
        return d >= 40 ? FWalkChoice{1, 2, CalcBlendPercent(d, 40, 65)} : FWalkChoice{1, 0, CalcBlendPercent(d, 40, 20)};
    if (d >= -160 && d <= -116)
        return d < -140 ? FWalkChoice{5, 4, CalcBlendPercent(d, -140, -160)} : FWalkChoice{5, 6, CalcBlendPercent(d, -140, -115)};
    // Only 115 to 159 is left here: 150 gives walk 3 with 25 percent of walk 4, 120 gives it with
    // 40 percent of walk 2.
    return d >= 140 ? FWalkChoice{3, 4, CalcBlendPercent(d, 140, 160)} : FWalkChoice{3, 2, CalcBlendPercent(d, 140, 115)};
}

// The event channel of an animation, or null.
s_hchannel* EventChannel(s_hanim* Anim) {
    for (s_hchannel* Channel = Anim ? Anim->channels : nullptr; Channel; Channel = Channel->next)
        if (Channel->type == ANIM_EVENT) return Channel;
    return nullptr;
}

// Where a walk's events stand: its animation data and the index of its next event key.
struct FEventPlace {
    // Null when the walk had no event channel; nothing is carried over then.
    const s_hanim_data* Data = nullptr;
    int16_t Next = 0;
};
FEventPlace EventPlaceOf(s_hanim* Anim) {
    const s_hchannel* Channel = EventChannel(Anim);
    return Channel ? FEventPlace{Anim->data, Channel->dataIndex} : FEventPlace{};
}

// A walk started again where it was carries on its step cycle: the event keys the old one had already
// played stay played, so each step sounds once as the cycle passes it.
void CarryEventPlace(s_hanim* Anim, const FEventPlace& Place) {
    s_hchannel* Channel = EventChannel(Anim);
    // The index counts keys of one animation's data, so it means nothing in another walk and is
    // carried only when the data is the same.
    if (Channel && Place.Data && Anim->data == Place.Data) Channel->dataIndex = Place.Next;
}

// Starts both walks on the model at the walk speed, with their blend percentages.
void StartWalks(AGamePawn* Pawn, s_hmodel* Model, uint32_t Main, uint32_t Blend) {
    // Both places are read first because the calls below overwrite the two handles.
    const FEventPlace MainPlace = EventPlaceOf(Pawn->PawnHAnim), BlendPlace = EventPlaceOf(Pawn->PawnHAnim2);
    Pawn->PawnHAnim = HModelPlayAnim(Model, Main, 1.0f, 0xC000, 0);
    CarryEventPlace(Pawn->PawnHAnim, MainPlace);
    if (Pawn->PawnHAnim) Pawn->PawnHAnim->timeScale = WalkSpeed;
    Pawn->PawnHAnim2 = HModelPlayAnim2(Model, Blend, 0xA000, 0.0f);
    if (Pawn->PawnHAnim2) Pawn->PawnHAnim2->timeScale = WalkSpeed;
    CarryEventPlace(Pawn->PawnHAnim2, BlendPlace);
}

// Only the second walk carries the weight: a lastBlendPercent of 25 becomes 0.25 on it, while the
// main walk stays at 0.
void SetBlendPercents(AGamePawn* Pawn) {
    if (Pawn->PawnHAnim) Pawn->PawnHAnim->dynamicBlendPercent = 0.0f;
    if (Pawn->PawnHAnim2) Pawn->PawnHAnim2->dynamicBlendPercent = float(Pawn->lastBlendPercent) / 100.0f;
}

}  // namespace

// The two angles must differ, as their distance is the divisor. The division truncates: 19 between
// 0 and 20 gives 950 / 20 = 47.
int CalcBlendPercent(int currentDir, int primaryAnimAngle, int blendAngle) {
    const int minAngle = primaryAnimAngle < blendAngle ? primaryAnimAngle : blendAngle;
    const int maxAngle = primaryAnimAngle < blendAngle ? blendAngle : primaryAnimAngle;
    if (!(currentDir >= minAngle && currentDir <= maxAngle)) {
        DEBUG_PRINT("Invalid direction %d < %d < %d\n", minAngle, currentDir, maxAngle);
        QOR_ASSERT(false, "\"((currentDir >= minAngle) && (currentDir <= maxAngle))\"", "AnimFSM", __LINE__);
    }
    int result = (currentDir - minAngle) * 50 / (maxAngle - minAngle);
    // The result was measured from the lower angle, so it is mirrored when the main walk sits at
    // the upper one: -5 with main 0 and border -20 gives 37, then 13.
    if (maxAngle == primaryAnimAngle) result = 50 - result;
    return result;
}

void RunScriptCommandsForWalk(AGamePawn* pPawn) {
    // The script is looked up until it is found and then kept for all pawns.
    if (!ScriptRef) {
        FName Name("WalkFwd_01");
        ScriptRef = FindAnimScript(Name);
    }
    // Without the walk script there are no walk commands to run; said once.
    if (!ScriptRef) {
        if (!s_ReportedNoWalkScript) DEBUG_PRINT("No walk script %s: the walk runs without its commands\n", "WalkFwd_01");
        s_ReportedNoWalkScript = true;
        return;
    }
    UZQ_AnimNodeScriptPlayer* Player = pPawn->ScriptPlayer;
    if (Player && Player->SkelComponent) ScriptRef->RunSimple(Player, 0.0f, 1.0f / 60.0f);
}

// Turns the walk direction into a pair of walks, moves the blend percentage towards the wanted
// one, then either restarts the walks with a long blend, restarts them with a short one, or only
// updates the weights.
void AnimationWalkUpdateCallback(s_hmodel*, void* params) {
    AGamePawn* Pawn = static_cast<AGamePawn*>(params);
    const uint8_t P = Pawn->PlayerNumber;
    // A second call in the same pass would step the percentage and the correction time twice.
    if (WalkFrame[P] == PassCount) return;
    WalkFrame[P] = PassCount;
    s_hmodel* Model = Pawn->Mesh ? Pawn->Mesh->HModel : nullptr;

    const int t = MathTableIndex(Pawn->FSM_WalkDir.Yaw);
    // Brings the angle into the -180 to 179 that ChooseWalk expects: 190 becomes 370 % 360 - 180 =
    // -170.
    const int d = int((std::labs(long(t) + 180) % 360) - 180);
    FWalkChoice Choice = ChooseWalk(d);
    if (Pawn->GameWeapon) {
        Choice.Main += 8;
        Choice.Blend += 8;
    }
    const int32_t Main = int32_t(WalkAnims[Choice.Main]);
    const int32_t Blend = int32_t(WalkAnims[Choice.Blend]);

    // The change since the last update; across the wrap, 170 to -170 gives 340, folded to 20.
    // Turns of 181 to 270 stay unfolded but exceed 25 either way.
    int Turn = std::abs(d - Pawn->lastWalkDir);
    if (Turn > 270) Turn = 360 - Turn;
    // True only if the old and new pairs share no walk; a mere swap of main and neighbour is not a
    // new pair.
    const bool NewPair = Main != Pawn->lastAnimId && Main != Pawn->lastBlendId && Blend != Pawn->lastAnimId &&
                         Blend != Pawn->lastBlendId;
    if (NewPair || Turn > 25) {
        if (Pawn->blendPopCorrectionTimer != 0.1f) {
            Pawn->blendPopCorrection = true;
            // The branch below adds DeltaTime in this same update, so the correction starts at
            // exactly 0.
            Pawn->blendPopCorrectionTime = -DeltaTime;
            Pawn->blendPopCorrectionTimer = 0.3f;
        }
        Pawn->lastBlendPercent = 0;
    } else if (Pawn->lastBlendPercent < Choice.Percent) {
        // At most 3 points per update, without overshooting: 20 towards 25 goes 23, then 25.
        Pawn->lastBlendPercent = Pawn->lastBlendPercent + 3 < Choice.Percent ? Pawn->lastBlendPercent + 3 : Choice.Percent;
    } else if (Pawn->lastBlendPercent > Choice.Percent) {
        Pawn->lastBlendPercent = Pawn->lastBlendPercent - 3 > Choice.Percent ? Pawn->lastBlendPercent - 3 : Choice.Percent;
    }
    Pawn->lastWalkDir = d;
    if (Pawn->lastBlendPercent == 0) Pawn->lastBlendPercent = 1;

    // While the correction lasts the walks are started again on every update, including the one
    // that ends it, which is why StartWalks has to carry the event places over.
    if (Pawn->blendPopCorrection) {
        RunScriptCommandsForWalk(Pawn);
        Pawn->lastAnimId = Main;
        Pawn->lastBlendId = Blend;
        if (Pawn->blendPopCorrectionTime >= Pawn->blendPopCorrectionTimer)
            Pawn->blendPopCorrection = false;
        else
            Pawn->blendPopCorrectionTime += DeltaTime;
        if (Pawn->PawnHAnim) {
            Pawn->PawnHAnim->blendTime = Pawn->blendPopCorrectionTime;
            Pawn->PawnHAnim->blendTimer = Pawn->blendPopCorrectionTimer;
        }
        if (Model) StartWalks(Pawn, Model, uint32_t(Main), uint32_t(Blend));
        SetBlendPercents(Pawn);
    } else if (Main != Pawn->lastAnimId || Blend != Pawn->lastBlendId) {
        RunScriptCommandsForWalk(Pawn);
        // These times go on the walk that is still playing, before StartWalks replaces the handle.
        if (Pawn->PawnHAnim) {
            Pawn->PawnHAnim->blendTime = 0.0f;
            Pawn->PawnHAnim->blendTimer = 0.1f;
        }
        Pawn->lastAnimId = Main;
        Pawn->lastBlendId = Blend;
        // The step cycle carries on in the new pair.
        const float Time = Pawn->PawnHAnim ? Pawn->PawnHAnim->time : 0.0f;
        if (Model) StartWalks(Pawn, Model, uint32_t(Main), uint32_t(Blend));
        // Both walks take the old main walk's time, which also keeps them in step with each other.
        if (Pawn->PawnHAnim) Pawn->PawnHAnim->time = Time;
        if (Pawn->PawnHAnim2) Pawn->PawnHAnim2->time = Time;
        SetBlendPercents(Pawn);
    } else {
        SetBlendPercents(Pawn);
    }
    // Set on every update because the handle may have just been replaced; only the main walk gets
    // the sound callback here.
    if (Pawn->PawnHAnim) HAnimSetEventFunc(Pawn->PawnHAnim, PlaySoundCallback, Pawn);
}

void AnimFSMMachineInstance::ExportAccumulatedMotion(FVector& translation, FQuat&) {
    s_hmodel* Model = Pawn->Mesh ? Pawn->Mesh->HModel : nullptr;
    // Without a model the caller's translation is left as it was, unlike the zero given below.
    if (!Model) return;
    // A pawn whose animation failed to start exports no motion.
    if (!Pawn->PawnHAnim) {
        translation = FVector(0.0f, 0.0f, 0.0f);
        return;
    }
    const s_Vector3& Root = Pawn->PawnHAnim->exportTransWorldSpace;
    // Scaled by 100: a root motion of 0.02 is exported as 2. The rotation parameter is not
    // written.
    translation = FVector(100.0f * Root.x, 100.0f * Root.y, 100.0f * Root.z);
    if (Pawn->PlayerNumber >= 0 && Pawn->PlayerNumber < 4 && g_ShowLastExportTrans[Pawn->PlayerNumber]) {
        const float* M = Model->worldMatrix.element;
        const s_Vector3 At = {M[3] + translation.x, M[7] + translation.y, M[11] + translation.z, 1.0f};
        DebugDrawSphere(&At, 0.1f, 0xffff, 5, 5);
    }
}
