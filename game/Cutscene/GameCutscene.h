// The game's side of cut scenes: opens and starts the arena intro and the wrestlers' entrances for the
// match flow, sets the camera from the scene's camera commands, switches and streams the entrance
// animation of the wrestler and his items, keeps a light on him and cleans everything up afterwards.
#pragma once

#include <cstdint>

#include "engine/QorCutScene.h"

struct s_hmodel;
struct s_hanim;
struct s_hanim_spool_queue;
struct s_wad;
struct s_thread;
struct scene_light;

constexpr int32_t CUTSCENE_DATA_SET_COUNT = 31;
constexpr int32_t MAX_SPOOLED_ANIMS = 10;
constexpr int32_t CUTSCENE_MAX_ITEMS = 2;
// The frames a spooled animation may take to arrive before its wait gives up.
constexpr int32_t CUTSCENE_SPOOL_WAIT_FRAMES = 600;

struct s_item_info {
    char modelName[64];
    int32_t animIds[3];  // one animation number per section; 0 = the wrestler's
};

struct s_cutscene_info {
    int32_t idx;  // e_player_idx
    int32_t itemCount;
    char wadName[64];
    s_item_info items[CUTSCENE_MAX_ITEMS];
};

// Record k belongs to roster slot k + 1; record 30 is empty. Written from data/roster.yaml by
// tools/gen_game_tables.
extern s_cutscene_info CutsceneDataSet[CUTSCENE_DATA_SET_COUNT];

s_qor_cut_scene* GameOpenCutscene(const char* name);
void GameCutscenePlay(s_qor_cut_scene* cutscene, s_hmodel* model, int playerId);
void GameCutsceneFlush();
void GameCutsceneStop(s_qor_cut_scene* cutscene);
void RenderCutsceneItems();
int32_t GameCutsceneCmdPreHandler(s_qor_cut_scene* cutscene, s_cs_cmd_queue* queue, e_cs_func_type type, s_cs_cmd* cmd);
int32_t GameCutsceneCmdHandler(s_qor_cut_scene* cutscene, s_cs_cmd_queue* queue, e_cs_func_type type, s_cs_cmd* cmd);
int32_t QorCSCmdSetCamera(s_qor_cut_scene* cutscene, s_cs_cmd_queue* queue, s_cs_cmd* cmd);
void LoadSpooledAnim(s_qor_cut_scene* cutscene, int animId);
void GameCutsceneSetModel(s_hmodel* introModel);
void UpdateLoopedParticles();
void GameCutsceneThread(s_thread* thread, void* record);

// What the module holds, for the match flow's checks and the tests.
struct GameCutsceneState {
    s_hmodel* cinHModel;
    s_hanim* cinAnim;
    s_hmodel* cinHModelItems[3];
    s_hanim* cinAnimItems[3];
    int32_t currentItemCount;
    int32_t cutsceneInfoId;
    int32_t currentAnimSection;
    scene_light* spotlight;
    s_Vector3 currentCameraPos;
    uint8_t bRendered;
    s_thread* RenderThread;
    s_wad* FXWad;
    uint32_t SpooledAnims[MAX_SPOOLED_ANIMS];
    uint8_t SpooledAnimCount;
    s_hanim_spool_queue* AnimSpoolQueue;
};
const GameCutsceneState& GameCutsceneGetState();
