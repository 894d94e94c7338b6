// Player creation: spawn points, creation flags and the wrestler's pawn.
#include "game/GamePawn/MatchHooks.h"
#include "game/Player.h"
#include "game/Cutscene/GameCutscene.h"

#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMLoad.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/LevelMgr.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/Draw.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/InstanceList.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_DataFile.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/PolyCollide.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/SceneLights.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/LevelMgrTables.h"
#include "game/Object.h"
#include "game/Physics.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePlayerRotation.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"

namespace {

// Creates the wrestlers of a match and keeps each one's object, model and AGamePawn in step.
// PlayerEvent passes the created event to PlayerCreate, which loads the model, sets up physics,
// builds the pawn with BuildPawn and completes it with FinishPawn; PlayerCreatePawn takes the last
// two steps without an object. Later PlayerBehavior refreshes the object's matrix and positions,
// and PlayerDrawFunc draws the wrestler and his weapon. The packed creation flags carry slot,
// team, id and AI choice through these steps. PlayerObjectStartup installs the event and behavior
// handlers, so it has to run first.
AGameSpawnPoint Point(float x, float z, float yaw) {
    return AGameSpawnPoint{FVector(x, 100.0f, z), FRotator(0.0f, yaw, 0.0f)};
}

}  // namespace

// Locations are in centimetres and yaws in degrees. The tables below point into this array by
// index, so moving a row changes the starting places of each match mode that uses it.
const AGameSpawnPoint SpawnPoints[NUM_SPAWN_POINTS] = {
    Point(90.0f, 0.0f, 180.0f),     Point(-285.0f, -300.0f, 90.0f),      Point(250.0f, 250.0f, 225.0f),
    Point(-250.0f, -250.0f, 45.0f), Point(250.0f, -250.0f, 135.0f),      Point(270.0f, 330.0f, -90.0f),
    Point(-90.3343f, 0.835785f, 0.0f), Point(250.0f, 250.0f, 225.0f),   Point(-250.0f, 290.0f, -45.0f),
    Point(-250.0f, 290.0f, -45.0f), Point(-250.0f, -250.0f, 45.0f),      Point(250.0f, -250.0f, 135.0f),
    Point(-290.0f, -400.0f, 90.0f), Point(260.0f, 410.0f, -90.0f),
};

const AGameSpawnPoint* const TwoPositions[2] = {&SpawnPoints[0], &SpawnPoints[6]};
// Slots 0 and 1 start on the positive z side, at z 250 and 290, and slots 2 and 3 on the negative
// side, at z -250.
const AGameSpawnPoint* const TagTeamPositions[4] = {&SpawnPoints[7], &SpawnPoints[8], &SpawnPoints[11],
                                                    &SpawnPoints[10]};
const AGameSpawnPoint* const SCTagTeamPositions[4] = {&SpawnPoints[7], &SpawnPoints[8], &SpawnPoints[11],
                                                      &SpawnPoints[10]};
const AGameSpawnPoint* const HCPositions[3] = {&SpawnPoints[2], &SpawnPoints[8], &SpawnPoints[10]};
const AGameSpawnPoint* const TripleThreatPositions[3] = {&SpawnPoints[2], &SpawnPoints[9], &SpawnPoints[4]};
const AGameSpawnPoint* const FFPositions[4] = {&SpawnPoints[2], &SpawnPoints[9], &SpawnPoints[4], &SpawnPoints[3]};

// The switch is global, so a set needs its reset straight after the load it is meant for, as
// PlayerCreate does around ObjectDataLoad.
void SetSecondPassOverWriteSpecular() { secondPassOverwrite = 1; }
void ResetSecondPassOverWriteSpecular() { secondPassOverwrite = 0; }

// The tests run in order of priority: tag team and handicap win over the player count, and a count
// of three wins over the 1v1v1v1 rule. Whatever matches none of them uses the two-man table.
const AGameSpawnPoint* PlayerSpawnPoint(int32_t playerNum) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    const AGameSpawnPoint* const* Table = TwoPositions;
    int32_t Count = 2;
    if (Match->MatchMode == EMatchMode_TagTeam) {
        Table = Match->MatchType == EMatchType_SteelCage ? SCTagTeamPositions : TagTeamPositions;
        Count = 4;
    } else if (Match->MatchMode == EMatchMode_Handicap1v2) {
        Table = HCPositions;
        Count = 3;
    } else if (g_GameSettings.m_Current.iNumPlayers == 3) {
        Table = TripleThreatPositions;
        Count = 3;
    } else if (Match->IsMatchRuleOn(EMatchRule_1v1v1v1)) {
        Table = FFPositions;
        Count = 4;
    }
    // A slot beyond its table takes the table's first point.
    return Table[playerNum >= 0 && playerNum < Count ? playerNum : 0];
}

// Team_Num is split: its low two bits go to bits 21-22 and its third bit to bit 12. Slot 1, AI on,
// team 5, id 3 and arena 0 give 0x01000000 + 0x00800000 + 0x00200000 + 0x6000 + 0x1000 =
// 0x01A07000. Values wider than their field lose their upper bits, and bits 0-11 stay zero.
uint32_t PlayerCreateFlagsPack(const FPlayerCreateFlags& F) {
    return (uint32_t(F.Arena_Idx & 0xF) << 28) | (uint32_t(F.Player_Idx & 0xF) << 24) | (uint32_t(F.IsAI != 0) << 23) |
           (uint32_t(F.Team_Num & 0x3) << 21) | (uint32_t(F.Player_Id & 0xFF) << 13) |
           (uint32_t((F.Team_Num >> 2) & 0x1) << 12);
}

FPlayerCreateFlags PlayerCreateFlagsUnpack(uint32_t Bits) {
    FPlayerCreateFlags F;
    F.Arena_Idx = int32_t(Bits >> 28);
    F.Player_Idx = int32_t((Bits >> 24) & 0xF);
    F.IsAI = int32_t((Bits >> 23) & 0x1);
    F.Team_Num = int32_t(((Bits >> 21) & 0x3) | (((Bits >> 12) & 0x1) << 2));
    // The step through int8_t brings the sign back: -1 is packed as 0xFF and would otherwise
    // return as 255, and PlayerCreate would miss a created player. Ids therefore have to lie
    // between -128 and 127.
    F.Player_Id = int32_t(int8_t(uint8_t((Bits >> 13) & 0xFF)));
    return F;
}

namespace {

// The pawn's matrix: a turn about the vertical by the pawn's yaw and the model's own turn, and the
// location in metres.
void PoseMatrix(AGamePawn* Pawn, const FVector& Location) {
    s_Matrix4* M = Pawn->PawnMatrix;
    if (M == nullptr) return;
    float Offset = 0.0f;
    if (Pawn->Mesh && Pawn->Mesh->SkeletalMesh) Offset = Pawn->Mesh->SkeletalMesh->RotOrigin.y;
    // With the 270 degree model turn that BuildPawn sets, a yaw of 90 makes a full circle and
    // leaves the axes unturned. A yaw of 180 comes to -450 degrees, the same as -90, so c is 0 and
    // s is -1.
    const float Angle = -(Pawn->Rotation.Yaw + Offset) * 3.14159265358979f / 180.0f;
    const float c = std::cos(Angle), s = std::sin(Angle);
    *M = IDMatrix4;
    M->element[0] = c;
    M->element[2] = s;
    M->element[8] = -s;
    M->element[10] = c;
    // The translation sits in the fourth element of each row. Spawn point 0 at (90, 100, 0)
    // becomes (0.9, 1.0, 0).
    M->element[3] = 0.01f * Location.x;
    M->element[7] = 0.01f * Location.y;
    M->element[11] = 0.01f * Location.z;
}

void PlaceOnSpawnPoint(AGamePawn* Pawn, const AGameSpawnPoint* Point) {
    FVector Origin(0.0f, 0.0f, 0.0f);
    if (Pawn->Mesh && Pawn->Mesh->SkeletalMesh) Origin = Pawn->Mesh->SkeletalMesh->Origin;
    // The pawn's location includes the mesh origin while the matrix below gets the bare spawn
    // point. With the origin set in BuildPawn the pawn stands at y 179.31 and the matrix at 1.0
    // metre.
    Pawn->Location = Point->Location + Origin;
    Pawn->ZQ_DesiredRotation.Yaw = Point->Rotation.Yaw;
    // The rotation has to be set before PoseMatrix runs, because that reads the yaw from the pawn.
    Pawn->Rotation = Pawn->ZQ_DesiredRotation;
    PoseMatrix(Pawn, Point->Location);
}

}  // namespace

namespace {

// Pawn construction shared by the player object and the pawn-only path: the object's model becomes the
// pawn's skeletal mesh and its matrix the pawn's matrix.
AGamePawn* BuildPawn(s_object* Object, s_hmodel* Model, uint32_t createFlags, UGameCharacterData* CharacterData,
                     uint32_t templateStyle, uint32_t templateCharType) {
    const FPlayerCreateFlags Flags = PlayerCreateFlagsUnpack(createFlags);
    const int32_t playerNum = Flags.Player_Idx;
    AGamePawn* Pawn = new AGamePawn();
    Pawn->templateStyle = templateStyle;
    Pawn->templateCharType = templateCharType;
    if (Model) {
        if (Pawn->Mesh == nullptr) {
            Pawn->Mesh = new USkeletalMeshComponent();
            Pawn->Mesh->SkeletalMesh = new USkeletalMesh();
            Pawn->Mesh->SkeletalMesh->RotOrigin = FVector(0.0f, 270.0f, 0.0f);
            Pawn->Mesh->SkeletalMesh->Origin = FVector(0.0f, 79.31f, 0.0f);
            // The same origin in metres: 79.31 becomes 0.7931.
            Pawn->Mesh->SkeletalMesh->Vect3Origin = 0.01f * Pawn->Mesh->SkeletalMesh->Origin;
            // Set here as well as after the block, so that the mesh already has its model when
            // InitConstraint runs.
            Pawn->Mesh->HModel = Model;
            Pawn->Mesh->InitConstraint();
        }
        Pawn->Mesh->HModel = Model;
        Pawn->Mesh->Owner = Pawn;
    }
    Pawn->QorObject = Object;
    Pawn->Init();
    Pawn->PlayerIdx = Flags.Player_Id;
    // The slot field can hold 0 to 15 but there are four pawn slots, so the mask folds 5 onto 1.
    // PlayerNumber keeps the unmasked value.
    g_Pawns[playerNum & 3] = Pawn;
    Pawn->PlayerNumber = playerNum;
    Pawn->TeamNumber = Flags.Team_Num;
    // Neutral multipliers go in before SetupPawnComponents, so a value set by that call is not
    // overwritten afterwards.
    Pawn->HealthMultiplier = Pawn->ImpactMultiplier = Pawn->StunMultiplier = Pawn->DamageMultiplier = 1.0f;
    if (CharacterData) CharacterData->SetupPawnComponents(Pawn);
    // Every match pawn owns an AI controller; a computer-controlled one is handed to it at once.
    Pawn->InitAI();
    Pawn->bIsAIControlled = 0;
    if (Flags.IsAI) {
        Pawn->SwitchToAIControl();
        Pawn->bSpawnedAsAI = 1;
    }
    Pawn->InputHandler->SetController(g_GameSettings.m_Current.controllerMap[playerNum & 3]);
    Pawn->TagStatus = 0;
    Pawn->InputHandler->Disable(0);
    // This has to come before the placement, as PoseMatrix returns without doing anything when the
    // pawn has no matrix. The pose is then written straight into the object's own matrix.
    if (Object) Pawn->PawnMatrix = &Object->matrix;
    PlaceOnSpawnPoint(Pawn, PlayerSpawnPoint(playerNum));
    return Pawn;
}

// The script player and animation state machine of a pawn outside the capture arena; input stays off
// until the match starts.
void FinishPawn(AGamePawn* Pawn) {
    if (g_GameSettings.m_Current.selectedArena == 7) return;
    Pawn->InputHandler->SetController(g_GameSettings.m_Current.controllerMap[Pawn->PlayerNumber & 3]);
    // Replaces the Disable(0) from BuildPawn. In the capture arena the early return above leaves
    // the input as BuildPawn set it.
    Pawn->InputHandler->Disable(1);
    // The machine's first state hands its script to the script player.
    Pawn->ScriptPlayer = new UZQ_AnimNodeScriptPlayer();
    Pawn->ScriptPlayer->SkelComponent = Pawn->Mesh;
    if (GameLevelMgr && GameLevelMgr->m_AnimFSMMachine) {
        // A stop while the machine's first state is entered is damage in the machine's files.
        const QorDataFileScope Using(AnimFSMFileNames());
        Pawn->AnimFSM = GameLevelMgr->m_AnimFSMMachine->BuildInstance(Pawn);
        Pawn->mIdleState = GameLevelMgr->m_AnimFSMMachine->FindState(FName("Idle"));
    }
}

// The models whose centre offset has been turned into metres and the game's axes this match: two
// wrestlers in the same costume share one model, which must be fixed only once.
constexpr int32_t kMaxFixedModels = 8;
s_model* FixedModels[kMaxFixedModels];
int32_t NumFixedModels = 0;

// Swaps y and z while scaling to metres, so (10, 20, 30) becomes (0.1, 0.3, 0.2). A second pass
// would swap the axes back and shrink the offset again, hence the table of models already done.
void FixCenterOffsetOnce(s_model* Model) {
    if (Model == nullptr) return;
    for (int32_t i = 0; i < NumFixedModels; ++i)
        if (FixedModels[i] == Model) return;
    if (NumFixedModels < kMaxFixedModels) FixedModels[NumFixedModels++] = Model;
    s_Vector4& c = Model->centerOffset;
    // y is overwritten before z is computed, so its old value has to be kept.
    const float y = c.y;
    c.x *= 0.01f;
    c.y = 0.01f * c.z;
    c.z = 0.01f * y;
}

const s_Vector3 PlayerMinBound = {-2.0f, -10.0f, -2.0f, 0.0f};
const s_Vector3 PlayerMaxBound = {2.0f, 10.0f, 2.0f, 0.0f};

// Field bits of the event mask, named from the top bit down.
constexpr uint32_t MaskField(int32_t type) { return 1u << (31 - type); }

// Copies the pawn's tag status on each model update, then places the held weapon. Both need the
// pawn, so PlayerCreate stores it in the locals before registering this callback.
void PlayerHmodelUpdateFunc(s_hmodel* model, void* parm) {
    s_PLAYER_LOCALS* Locals = static_cast<s_PLAYER_LOCALS*>(parm);
    if (Locals && Locals->pawn) Locals->oldTagStatus = Locals->pawn->TagStatus;
    if (Locals && Locals->pawn) PlayerPlaceHeldWeapon(model, Locals->pawn);
}

// Reports one sphere of radius 0.45 around the object's centre, which PlayerBehavior refreshes
// from the skeleton. The sphere index is ignored because numSpheres is set to 1, and a null output
// pointer is skipped.
void PlayerSpheresGetPos(s_physics*, long, s_Vector3* pos, float* radius, void* parm) {
    const s_object* Object = static_cast<const s_object*>(parm);
    if (pos && Object) *pos = Object->centerPos;
    if (radius) *radius = 0.45f;
}

void PlayerPhysicsEventFunc(s_physics* physics, long type, void* parm, void* object, uint32_t flags) {
    ObjectPhysicsEventFunc(physics, type, parm, object, flags);
}

// Returns null when the current data slot holds something other than a model, so callers have to
// test the result.
s_hmodel* ObjectHModel(const s_object* object) {
    const s_object_data& d = object->data[object->currentData];
    return d.type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(d.ptr) : nullptr;
}

}  // namespace

// These two are not per-player storage. Creation points both at the newest player, and
// PlayerEffectsDrawFunc moves PlayerLocals to whichever player it is drawing.
s_PLAYER_LOCALS* PlayerLocals = nullptr;
s_object* PlayerObject = nullptr;
int g_ObjDraw = 1;

void PlayerObjectStartup() {
    BaseObjects[BASE_OBJECT_PLAYER].eventFunc = PlayerEvent;
    BaseObjects[BASE_OBJECT_PLAYER].behaviorHandler = PlayerBehavior;
    // Models are recognised by address, so the table must start empty: a model newly loaded at an
    // address still listed would keep its unconverted offset.
    NumFixedModels = 0;
}

void PlayerObjectShutdown() {
    NumFixedModels = 0;
    PlayerLocals = nullptr;
    PlayerObject = nullptr;
}

int32_t PlayerEvent(s_object* object, s_INSTANCE*, int32_t event, int32_t, void* extra) {
    // For this event extra is not a pointer to data: its low 32 bits are the packed creation flags
    // themselves.
    if (event == OBJECT_EVENT_Created) return int32_t(PlayerCreate(object, uint32_t(reinterpret_cast<uintptr_t>(extra))));
    if (event != OBJECT_EVENT_Removed) return 0;
    object->data[3].type = DATA_TYPE_NONE;
    object->data[3].ptr = nullptr;
    s_PLAYER_LOCALS* Locals = static_cast<s_PLAYER_LOCALS*>(object->localVars);
    // The pawn is not deleted with the object, so its link back is cut here. This has to happen
    // before the locals are freed, because they hold the pointer to the pawn.
    if (Locals && Locals->pawn) Locals->pawn->QorObject = nullptr;
    ObjectFreeShadowParms(object);
    // The globals are cleared just when they refer to the player being removed, so those of
    // another player stay valid.
    if (Locals == PlayerLocals) PlayerLocals = nullptr;
    if (object == PlayerObject) PlayerObject = nullptr;
    QorFree(object->localVars);
    object->localVars = nullptr;
    return 1;
}

// The order matters: the locals come first, then the model, then the physics setup, and the pawn
// after that because BuildPawn needs the loaded model. FinishPawn comes last, once the pawn has
// its matrix, mesh and rotation controller.
long PlayerCreate(s_object* object, uint32_t createFlags) {
    const FPlayerCreateFlags Flags = PlayerCreateFlagsUnpack(createFlags);
    TimeSliceRealloc(&object->timeSlice, 1);
    auto* Locals = static_cast<s_PLAYER_LOCALS*>(QorCalloc(1, uint32_t(sizeof(s_PLAYER_LOCALS)), "Calloc", "Player", __LINE__));
    QOR_ASSERT_MSG(Locals != nullptr, "(thisObj)->localVars", "Player", __LINE__, "Unable to allocate local vars!\n");
    object->localVars = Locals;
    PlayerLocals = Locals;
    PlayerObject = object;
    // No pawn starts with this status, since BuildPawn sets TagStatus to 0; the model's update
    // callback later replaces it with the real one.
    Locals->oldTagStatus = -999;

    // The type is checked before the downcast because other kinds of instance have no dataName or
    // scale to read.
    const s_INSTANCE_OBJECT* Instance =
        object->instance && object->instance->type == INSTANCE_TYPE_INSTANCE_OBJECT
            ? static_cast<const s_INSTANCE_OBJECT*>(object->instance)
            : nullptr;
    // One byte longer than the field and filled with zeros, so a name that takes up the whole
    // field still ends in a terminator.
    char DataName[sizeof Instance->dataName + 1] = {};
    if (Instance) std::memcpy(DataName, Instance->dataName, sizeof Instance->dataName);
    SetSecondPassOverWriteSpecular();
    ObjectDataLoad(object, DataName, 0, DATA_TYPE_HMODEL, 0);
    ResetSecondPassOverWriteSpecular();
    s_hmodel* Model = ObjectHModel(object);
    if (Model) {
        FixCenterOffsetOnce(Model->model);
        // The table covers the wrestler skeleton's bones; a larger skeleton is not mirrored.
        if (Model->hmatrix && Model->hmatrix->numBones <= SKEL_MIRROR_TABLE_COUNT)
            Model->hmatrix->skelMirrorTable = SkelMirrorTable;
    }

    object->cacheRadius = object->radius + 0.5f;
    object->drawHandler = PlayerDrawFunc;
    object->sysFlags = (object->sysFlags & ~OSF_Always_Draw) | OSF_Cutscene_Suspend;
    object->nearBits &= ~(DEF_Pickup | DEF_Player1);
    object->hurtBy &= ~DEF_Player1;
    object->def |= DEF_Ignore_Time_Scale;
    // MaskField counts from the top bit, so type 0 sets 0x80000000 and type 3 sets 0x10000000. An
    // event type has to lie between 0 and 31 for the shift to be valid.
    for (int32_t Event : {OBJECT_EVENT_Removed, OBJECT_EVENT_Killed, OBJECT_EVENT_Damaged, OBJECT_EVENT_Query,
                          OBJECT_EVENT_Near, OBJECT_EVENT_Action, OBJECT_EVENT_Set_Force, OBJECT_EVENT_Not_Near,
                          OBJECT_EVENT_Projection})
        object->eventMask |= MaskField(Event);

    if (s_physics* Physics = object->physics) {
        // PhysicsAlloc and PhysicsLiteAlloc attach a polygon cache at most, so the object cache is
        // added here. From then on it belongs to the physics record, and PhysicsFree releases it.
        if (Physics->objectCache == nullptr) Physics->objectCache = PolyCollideCacheAllocDebug("Player.cpp", 507);
        if (Physics->objectCache) Physics->objectCache->count = 0;
        PhysicsCacheInit(Physics, &PlayerMinBound, &PlayerMaxBound);
        Physics->numSpheres = 1;
        Physics->sphereFunc = PlayerSpheresGetPos;
        Physics->sphereFuncParm = object;
        Physics->flags = (Physics->flags | PHYSICS_UseAccurateLineIntersection) &
                         ~(PHYSICS_CancelVelocity | PHYSICS_AttachToHorzSurface);
        PhysicsSetEventFunc(Physics, PlayerPhysicsEventFunc, object);
        Physics->groundNormal = {0.0f, 1.0f, 0.0f, 0.0f};
        Physics->collidableMask = 0x100;
    }
    ObjectAllocShadowParms(object, nullptr);
    Locals->playerNum = Flags.Player_Idx;
    Locals->attenuateLighting = 1;
    // Model is dereferenced without a further test from here on, so a load that produced no model
    // must not get past this point.
    QOR_ASSERT_MSG(Model != nullptr && Model->collisionInfo != nullptr, "hmodel->collisionInfo", "Player", 540,
                   "Player HModel Has not collision info : hmodel->collisionInfo == NULL!\n");

    // The roster record comes from the wrestler id the flags carry.
    uint32_t Style = 0, Type = 0, CapTemplate = 0;
    // An id of 0 looks up nothing and leaves style and type at 0. The created player's id of -1 is
    // handled by the next test.
    if (Flags.Player_Id > 0) GetPlayerTemplates(e_player_idx(Flags.Player_Id), &Style, &Type);
    if (Flags.Player_Id == -1) {
        // A created player: the finisher set of the roster row his record names, the style and type of
        // the wrestler he is based on.
        long Finisher = 0;
        g_GlobalCapModelInfo.GetIntData(0x166051C6, &Finisher);
        // The number comes from saved character data, so one outside the table is replaced by row
        // 0 before it is used as an index.
        if (Finisher < 0 || Finisher >= kCapAlphabetizedRows) Finisher = 0;
        CapTemplate = AlphabetizedPlayerTable[Finisher].remap;
        GetPlayerTemplates(CreatedPlayerBasicWrestler(g_GlobalCapModelInfo), &Style, &Type);
    }
    UGameCharacterData* CharacterData = GameLevelMgr ? GameLevelMgr->CharacterDataAsset[Flags.Player_Idx & 3] : nullptr;
    AGamePawn* Pawn = BuildPawn(object, Model, createFlags, CharacterData, Style, Type);
    if (Flags.Player_Id == -1) Pawn->templateCAP = CapTemplate;
    Locals->pawn = Pawn;

    HModelSetUpdateCallback(Model, PlayerHmodelUpdateFunc, Locals, 1);
    // The time is saved and put back around the placement update, so that whatever the update does
    // to it, the model's animation clock is not advanced by being created.
    const float LastTime = Model->lastTime;
    const s_Vector3 Hundredth = {0.01f, 0.01f, 0.01f, 0.0f};
    HModelUpdateMatrixAndScale(Model, Pawn->PawnMatrix, &Hundredth);
    Model->lastTime = LastTime;
    // The facing controller starts idle: one tick a turn, at most 180 degrees a tick, nothing to face.
    Pawn->RotationInfo = new UGamePlayerRotation(Pawn);
    Pawn->RotationInfo->TickCount = 1.0f;
    MATCH_HOOK(AddAIParticipant)(Pawn);

    const s_Vector3 InstanceScale =
        Instance ? s_Vector3{Instance->scale.x, Instance->scale.y, Instance->scale.z, 0.0f} : s_Vector3{1, 1, 1, 0};
    // Takes the instance's scale from centimetres to metres: an instance scale of 2 gives 0.02.
    object->scale = {0.01f * InstanceScale.x, 0.01f * InstanceScale.y, 0.01f * InstanceScale.z, 0.0f};
    // The first bone gets the inverse of the instance scale. At a scale of 2 it gets 0.5, and 0.02
    // times 0.5 is the plain 0.01 again. A zero on any axis skips the step, which would otherwise
    // divide by zero.
    if (Model->hmatrix && Model->hmatrix->numBones > 0 && InstanceScale.x != 0.0f && InstanceScale.y != 0.0f &&
        InstanceScale.z != 0.0f)
        Model->hmatrix->boneList[0].localQuatSys.scale = {1.0f / InstanceScale.x, 1.0f / InstanceScale.y,
                                                          1.0f / InstanceScale.z, 0.0f};
    FinishPawn(Pawn);
    return 1;
}

void PlayerBehavior(s_thread*, void* record) {
    s_object* object = static_cast<s_object*>(record);
    if (object->sysFlags & (OSF_Auto_Remove | OSF_Remove_Off_Screen)) return;
    const s_PLAYER_LOCALS* Locals = static_cast<const s_PLAYER_LOCALS*>(object->localVars);
    // BuildPawn points the pawn at the object's own matrix, and then there is nothing to copy. The
    // copy serves a pawn that has since been given another matrix.
    if (Locals && Locals->pawn && Locals->pawn->PawnMatrix && Locals->pawn->PawnMatrix != &object->matrix)
        object->matrix = *Locals->pawn->PawnMatrix;
    s_hmodel* Model = ObjectHModel(object);
    if (Model == nullptr) return;
    // The centre has to be refreshed before the cache call below, which gathers polygons around
    // it. Bone 1 supplies the centre and bone 0 the object's position.
    HModelGetBonePosition(Model, 1, &object->centerPos);
    if (object->physics && object->physics->cache)
        PolyCollideCacheSphere(object->physics->cache, &object->centerPos, object->radius);
    HModelGetBonePosition(Model, 0, &object->position);
}

// The body is drawn before the weapon. With g_ObjDraw at zero neither is drawn, and the result is
// 0 either way.
int32_t PlayerDrawFunc(s_object* object, const s_Matrix4* matrix, int32_t MirrorFlag) {
    if (!g_ObjDraw) return 0;
    PlayerEffectsDrawFunc(object, matrix, MirrorFlag);
    PlayerDrawWeapon(object, matrix);
    return 0;
}

// Brightness falls with the squared distance from the world origin. A squared distance of 200
// gives 50 / 200 = 0.25, and up to 50, about 7 metres out, the result is clamped to 1. At the
// origin itself the distance is taken as 1 to avoid a division by zero.
float PlayerLightAttenuation(const s_Vector3& centre) {
    float DistSq = centre.x * centre.x + centre.y * centre.y + centre.z * centre.z;
    if (DistSq == 0.0f) DistSq = 1.0f;
    const float f = 50.0f / DistSq;
    return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

// Truncates instead of rounding: 0.25 gives 63.75 and so 63. The input has to lie between 0 and 1,
// which PlayerLightAttenuation ensures.
uint32_t PlayerAttenuatedGrey(float f) { return uint32_t(255.0f * f); }

void PlayerEffectsDrawFunc(s_object* object, const s_Matrix4*, int32_t) {
    PlayerLocals = static_cast<s_PLAYER_LOCALS*>(object->localVars);
    s_hmodel* Model = ObjectHModel(object);
    if (!(object->flags & BOF_Draw_Shadow_Only) && Model) {
        // The camera's heading in the ground plane.
        s_Vector3 D = {0.0f, 0.0f, 1.0f, 0.0f};
        if (const s_viewport* vp = DrawContext.viewport) {
            const float x = vp->cameraMatrix.element[8], z = -vp->cameraMatrix.element[10];
            const float Length = std::sqrt(x * x + z * z);
            // A camera looking straight up or down has no heading in the plane, so the default
            // direction stays and the division by zero is avoided.
            if (Length > 0.0f) D = {x / Length, 0.0f, z / Length, 0.0f};
        }
        DrawEnableLight(1);
        long Count = SceneLightsGetLocal(ObjectSceneLightList, &object->centerPos, 31, OBJECT_MAX_SCENE_LIGHTS);
        // Saved has eight entries, so the count must be capped before the loop below fills it.
        if (Count > 8) Count = 8;
        s_Vector3 Saved[8];
        for (long i = 0; i < Count; ++i) {
            s_Vector3& d = ObjectSceneLightList[i]->direction;
            Saved[i] = d;
            // Turns the light about the vertical by the heading D, which has length 1 and so keeps
            // the light's length. D = (1, 0, 0) would change nothing. Both results are computed
            // before either is stored, because each needs the old x and z.
            const float x = d.x * D.x - d.z * D.z, z = d.x * D.z + d.z * D.x;
            d.x = x;
            d.z = z;
        }
        SceneLightsSetDrawLights(ObjectSceneLightList, Count, 0x80);
        // The list points at the scene's own lights. Without this they would stay turned and be
        // turned again for the next player drawn.
        for (long i = 0; i < Count; ++i) ObjectSceneLightList[i]->direction = Saved[i];
        const bool Attenuate = PlayerLocals && PlayerLocals->attenuateLighting;
        const float f = Attenuate ? PlayerLightAttenuation(object->centerPos) : 1.0f;
        if (Attenuate) {
            const uint32_t g = PlayerAttenuatedGrey(f) & 0xFF;
            // The grey fills the three colour bytes above a full alpha byte: a factor of 0.25
            // gives 63, and so 0x3F3F3FFF.
            DrawSetFlatColor(g << 24 | g << 16 | g << 8 | 0xFF);
        }
        for (int32_t i = 0; i < DrawContext.numLights; ++i) {
            s_draw_light& Light = DrawContext.lights[i];
            if (Light.specular.x != 0.0f) {
                Light.flags |= LF_light_specular;
                if (Attenuate) {
                    Light.specular.x *= f;
                    Light.specular.y *= f;
                    Light.specular.z *= f;
                    // Brings a specular light to slot 0. The light swapped out of slot 0 was
                    // handled on an earlier pass, so none is dimmed twice. If lights 1 and 2 are
                    // both specular, light 2 ends up in front.
                    if (i > 0) std::swap(DrawContext.lights[i], DrawContext.lights[0]);
                }
            } else {
                Light.flags &= ~LF_light_specular;
            }
        }
        HModelDraw(Model);
        RenderCutsceneItems();
        // Back to white, so the dimmed grey does not tint what is drawn next.
        DrawSetFlatColor(0xFFFFFFFF);
        DrawLightsOn();
    }
    // Reached for shadow-only objects too, which skip the model block above.
    DrawLightsOff();
    if (object->flags & BOF_Cast_Shadow) ObjectDrawShadow(object);
    DrawEnableLight(0);
}

// Releases the helper objects but neither the pawn nor its HModel. SkeletalMesh goes before Mesh
// because it is reached through it, and the cleared pointers leave a second call nothing to
// delete.
void PlayerFreePawnParts(AGamePawn* Pawn) {
    if (Pawn == nullptr) return;
    delete Pawn->RotationInfo;
    Pawn->RotationInfo = nullptr;
    delete Pawn->ScriptPlayer;
    Pawn->ScriptPlayer = nullptr;
    if (Pawn->Mesh == nullptr) return;
    delete Pawn->Mesh->SkeletalMesh;
    delete Pawn->Mesh;
    Pawn->Mesh = nullptr;
}

// With no object, BuildPawn does not attach a matrix, and with no model it sets up no mesh. The
// pawn still gets its slot in g_Pawns, its controller setup and its spawn location.
AGamePawn* PlayerCreatePawn(uint32_t createFlags, UGameCharacterData* CharacterData, uint32_t templateStyle,
                            uint32_t templateCharType) {
    AGamePawn* Pawn = BuildPawn(nullptr, nullptr, createFlags, CharacterData, templateStyle, templateCharType);
    FinishPawn(Pawn);
    return Pawn;
}

void ResetPawnLocation(int32_t playerNum) {
    // The slot is checked here because g_Pawns is indexed without the mask that BuildPawn applies.
    if (playerNum < 0 || playerNum > 3 || g_Pawns[playerNum] == nullptr) return;
    AGamePawn* Pawn = g_Pawns[playerNum];
    PlaceOnSpawnPoint(Pawn, PlayerSpawnPoint(playerNum));
    // The model is re-posed with the object's own scale, so the object must still be attached.
    // Without it just the pawn's location, rotation and any matrix it has are reset.
    if (Pawn->Mesh && Pawn->Mesh->HModel && Pawn->PawnMatrix && Pawn->QorObject)
        HModelUpdateMatrixAndScale(Pawn->Mesh->HModel, Pawn->PawnMatrix, &Pawn->QorObject->scale);
}
