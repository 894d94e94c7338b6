// libFuzzer target: AI state-machine asset files fed to CreateZQ_FSM; an asset that loads is then run by
// an instance for a few ticks. The seeds include targeting criteria lists of every rule kind and every condition leaf and state action, and the body-zone and keep-distance logics. Given an empty corpus folder, it first fills it with assets the AI data
// compiler writes.
//
// A damaged asset is meant to end in one of the loader's fatal assertions (truncated file, invalid type
// code, negative count, bad index), or in one of the runtime's (a variable outside its block, a
// transition to its own state). Those stop the program through the platform's panic call, so this
// target catches the panic report ("PANIC in ...") in the report hook and jumps back to the fuzz loop:
// for this input the panic is a normal end. Whatever the loader built before it is left behind, as the
// assertion leaves it (so leak detection is off for this target), and the files it held open are closed.
// A crash, an out-of-bounds read or a sanitizer report is still a finding.
//
// Only a stop of the load that names the file it was reading (the loader's damaged-data stops, which
// print "Damaged data file: <name>" first) ends the input quietly; any other stop of the load prints
// its text and aborts, so the input is kept.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_File.h"
#include "engine/QorThread.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/ZQ_AIFSMLoader.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "engine/NGC/NGC_DataFile.h"
#include "platform/os/os.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/AifsmYaml.h"

namespace {

// A behaviour whose state runs every navigation action, nested as children, and leaves on a tree of
// every navigation test; the mutations reach their fields and variable records.
std::vector<uint8_t> NavigationSeed(const AiAsset& base) {
    AiAsset asset = base;
    AiMachine& m = asset.machines[0];
    m.name = "Navigate";
    AiNode chain = AiNone(ZQT_StateLogic);
    for (const char* key : {"SeekToTurnbuckle", "SeekToPlayer", "SeekToTargetArc", "SeekToCenterOfTheRing",
                            "SeekToGetInsideRing", "SeekToRope", "SeekToWorldPoint", "SetLockon", "SeekToRopeBackwards",
                            "SeekToRopeNearest", "SeekToInterceptPlayer"}) {
        AiNode node = AiMakeNode(ZQT_StateLogic, key);
        for (AiField& field : node.fields) field.f = 80.0f, field.i = 1, field.var = {"Nav", 1, 0, 1};
        if (chain.code >= 0) node.children = {chain};
        chain = node;
    }
    m.states[1].blocks[1] = chain;
    AiNode all = AiMakeNode(ZQT_TransitionLogic, "Or");
    for (const char* key : {"TargetPositionInRange", "IsTargetInFront", "IsTargetOnGround", "CanMove", "DestinationInRange",
                            "IsOpponentApproaching", "IsOpponentFacingMe", "GetDistanceDeltaToTarget", "WorldPointInRange"}) {
        AiNode node = AiMakeNode(ZQT_TransitionLogic, key);
        for (AiField& field : node.fields) field.f = 50.0f, field.i = 1, field.var = {"Nav", 1, 0, 1};
        all.Field("Children").nodes.push_back(node);
    }
    AiTransition leave;
    leave.name = "Leave";
    leave.target = 0;
    leave.logic = all;
    m.post.push_back(leave);
    m.postPairs.push_back({1, int32_t(m.post.size()) - 1});
    std::string error;
    if (!AiCheckAsset(asset, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return AiWriteAsset(asset);
}

std::vector<std::vector<uint8_t>> Seeds() {
    std::vector<uint8_t> moves, sample;
    std::string error;
    if (!AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &sample, &error)) std::abort();
    AiAsset small;
    AiMachine m;
    m.name = "M";
    AiState s;
    s.name = "S";
    s.varsSize = 4;
    AiNode negate = AiMakeNode(ZQT_Formula, "Negate");
    negate.Field("Operands").nodes = {AiMakeNode(ZQT_Formula, "RandomFloat")};
    AiNode compare = AiMakeNode(ZQT_StateLogic, "CompareFormulaToConstant");
    compare.Field("Formula").nodes = {negate};
    compare.children = {AiMakeNode(ZQT_StateLogic, "SetFlag"), AiNone(ZQT_StateLogic)};
    s.blocks[1] = compare;
    m.states = {s, s};
    m.states[1].name = "T";
    m.start = 0;
    m.machineVarsSize = 8;
    m.priorityClass = 4;
    AiTransition begin;
    begin.name = "Begin";
    begin.target = 0;
    m.pre = {begin};
    m.prePairs = {{-1, 0}};
    AiTransition t;
    t.name = "Go";
    t.target = 1;
    AiNode gate = AiMakeNode(ZQT_TransitionLogic, "Or");
    AiNode inState = AiMakeNode(ZQT_TransitionLogic, "IsInState");
    inState.Field("StateAsset").text = "S";
    gate.Field("Children").nodes = {inState, AiMakeNode(ZQT_TransitionLogic, "TestFlag")};
    t.logic = gate;
    m.post = {t};
    m.postPairs = {{0, 0}};
    small.machines = {m};
    // A behaviour that sends itself an event on entering a state and moves on it, twice over: the
    // deferred pass meets its cap.
    AiAsset events;
    AiMachine b;
    b.name = "Pinger";
    b.machineVarsSize = 8;
    b.priorityClass = 4;
    b.behaviorType = 2;
    b.initialPriority = 1.0f;
    AiNode send = AiMakeNode(ZQT_StateLogic, "SendEventToSelf");
    send.Field("EventType").text = "Ping";
    // Entering A also begins a combo from the sample's list; B checks on it every tick.
    AiNode combo = AiMakeNode(ZQT_StateLogic, "BeginCombo");
    combo.Field("MovesList").text = "Strike";
    send.children = {combo};
    AiState a;
    a.name = "A";
    a.blocks[0] = send;
    b.states = {a, a};
    b.states[1].name = "B";
    b.states[1].blocks[1] = AiMakeNode(ZQT_StateLogic, "IsComboDone");
    AiTransition entry;
    entry.name = "Enter";
    entry.target = 0;
    entry.logic = AiMakeNode(ZQT_TransitionLogic, "Identity");
    entry.logic.Field("IdentityValue").i = 1;
    b.pre = {entry};
    b.prePairs = {{-1, 0}};
    AiNode ping = AiMakeNode(ZQT_TransitionLogic, "EventReceived");
    ping.Field("EventToCheckFor").text = "Ping";
    AiTransition there, back;
    there.name = "There";
    there.target = 1;
    there.logic = ping;
    back = there;
    back.name = "Back";
    back.target = 0;
    b.event = {there, back};
    b.eventPairs = {{0, 0}, {1, 1}};
    events.machines = {b};
    if (!AiCheckAsset(events, &error)) std::abort();
    // A behaviour whose entry puts a criteria list of every rule kind in force; the mutations cut the
    // list, change its count and its type ids.
    AiAsset lists = events;
    AiMachine& targeting = lists.machines[0];
    targeting.name = "Targeting";
    AiNode set = AiMakeNode(ZQT_StateLogic, "SetTargetingCriteriaList");
    for (int32_t type = 0; type < GAIT_COUNT; ++type) {
        AiRule rule = AiMakeRule(type);
        for (AiField& field : rule.fields) field.i = 3 + type, field.f = 1.5f * float(type);
        rule.scoreOnTrue = type;
        set.Field("AITargetingCriteriaList").rules.push_back(rule);
    }
    targeting.states[1].blocks[0] = set;
    if (!AiCheckAsset(lists, &error)) std::abort();
    // A behaviour whose state runs every state action and weapon logic in one chain each tick, and
    // leaves by a gate over every condition leaf; its variables are a float of the state's block.
    AiAsset logics = events;
    AiMachine& logic = logics.machines[0];
    logic.name = "Logics";
    const auto Valid = [](EZQ_TreeKind kind, const char* key) {
        AiNode node = AiMakeNode(kind, key);
        for (AiField& field : node.fields) field.var = {"F", 1, 0, 0}, field.text = "T", field.i = 1, field.f = 2.0f;
        return node;
    };
    AiNode chain = AiNone(ZQT_StateLogic);
    for (const char* key : {"PlayShakeStickMinigame", "PlayBouncingBarMinigame", "ResetRingStatus", "SeekToWeapon",
                            "SelectWeapon", "PlaySimonSaysMinigame", "BrieflyTargetNearestOpponent",
                            "ChangeGameDifficulty", "ScaleForDifficulty", "StopPlayingShakeStickMinigame",
                            "StopRunning", "EmulateControllerInput", "AINamedTrigger"}) {
        AiNode node = Valid(ZQT_StateLogic, key);
        if (chain.code >= 0) node.children = {chain};
        chain = node;
    }
    logic.states[1].varsSize = 4;
    logic.states[1].blocks[1] = chain;
    AiNode leaves = AiMakeNode(ZQT_TransitionLogic, "Or");
    for (int32_t code : {12, 13, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 28, 29, 41, 42, 43, 45, 46, 49, 50, 51,
                         52, 53, 54, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 75, 78,
                         80, 81})
        leaves.Field("Children").nodes.push_back(Valid(ZQT_TransitionLogic, ZQ_FSMLayoutRow(ZQT_TransitionLogic, code)->Key));
    AiTransition leave;
    leave.name = "Leave";
    leave.target = 0;
    leave.logic = leaves;
    logic.post = {leave};
    logic.postPairs = {{1, 0}};
    if (!AiCheckAsset(logics, &error)) std::abort();
    // A behaviour that keeps its distance in A and seeks body zones in B, moving on the zone test.
    AiAsset zones = events;
    AiMachine& hover = zones.machines[0];
    hover.name = "Zones";
    AiNode start = AiMakeNode(ZQT_StateLogic, "StartMaintainingDistanceFromTarget");
    start.Field("CirclingAngleMultiplier").i = 8;
    start.Field("UseWorldPoint").i = 1;
    start.Field("WorldPointType").i = 35;
    start.children = {AiMakeNode(ZQT_StateLogic, "MaintainDistanceFromTarget"),
                      AiMakeNode(ZQT_StateLogic, "EndMaintainingDistanceFromTarget")};
    hover.states[0].blocks[1] = start;
    hover.states[0].varsSize = 8;  // the start logic's two distance variables
    AiNode zone = AiMakeNode(ZQT_StateLogic, "SeekToOpponentBodyZone");
    zone.Field("Zone").i = 2;
    zone.children = {AiMakeNode(ZQT_StateLogic, "SeekToWeakestBodyPart")};
    hover.states[1].blocks[1] = zone;
    AiNode inZone = AiMakeNode(ZQT_TransitionLogic, "IsInTargetBodyZone");
    inZone.Field("Zone").i = 1;
    AiTransition reached;
    reached.name = "Reached";
    reached.target = 1;
    reached.logic = inZone;
    hover.post = {reached};
    hover.postPairs = {{0, 0}};
    if (!AiCheckAsset(zones, &error)) std::abort();
    return {sample, AiWriteAsset(small), AiWriteAsset(events), AiWriteAsset(lists), AiWriteAsset(logics),
            NavigationSeed(events), AiWriteAsset(zones)};
}

// Variable blocks small enough to build an instance of (a size is data, and the blocks are made whole).
bool RunnableSizes(UZQ_AIFSM* asset) {
    constexpr int32_t kMaxBlock = 1 << 16;
    if (asset->EntityVarsStorageSize > kMaxBlock) return false;
    for (int32_t m = 0; m < asset->Machines.Num(); ++m)
        if (asset->Machines(m)->MachineVarsStorageSize > kMaxBlock || asset->Machines(m)->StateVarsStorageSize > kMaxBlock)
            return false;
    return true;
}

// Builds a controller's AI instance on the asset (so that events sent to itself arrive) and runs it for
// half a second, then stops it and runs it once more.
void Run(UZQ_AIFSM* asset) {
    UZQ_AIEventContext context;
    // A controller without a pawn: the move logics press nothing.
    AGameAIController* controller = new AGameAIController;
    controller->DefaultAIEventContext = &context;
    controller->AIFSMComponent->Owner = controller;
    controller->AIFSMComponent->FSMAsset = asset;
    controller->AIFSMComponent->InitComponent();
    for (int tick = 0; tick < 30; ++tick) controller->AIFSMComponent->ExplicitTick(1.0f / 60.0f);
    controller->AIFSMComponent->Stop();
    controller->AIFSMComponent->ExplicitTick(1.0f / 60.0f);
    delete controller;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    InstallMatchHooks();
    FName::bExternalMemory = 0;
    std::vector<uint8_t> moves, sample;
    std::string error;
    if (!AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &sample, &error)) std::abort();
    FuzzWriteDiscFile("AIFSM/AIMOVES.BIN", moves);
    FuzzInitialize(argc, argv, Seeds());
    FuzzCatchPanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzWriteDiscFile("AIFSM/MWFSM.BIN", data, size);
    FuzzInputBegin();
    if (setjmp(g_FuzzPanicked) == 0) {
        UZQ_AIFSM* asset = CreateZQ_FSM("AIFSM/MWFSM.BIN");
        FuzzInputLoaded();
        if (asset && RunnableSizes(asset)) Run(asset);
        FuzzInputEnd();
        DeleteZQ_FSM(asset);
    } else {
        FuzzInputEnd();
        for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
            if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) FileClose(h);
    }
    return 0;
}
