// The particle editor: a task that polls a command file written by an editing tool on the development
// computer and, on its commands, loads particle attributes from "temp.pat" into up to eight layers,
// starts, stops and restarts them, and writes the list of loaded sprite sets back. Every file lives in
// the disc root; the disc is read-only, so the files the editor writes come to nothing.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_PARTSYS_ATTR;
struct s_particle_system;
struct s_thread;

constexpr int PARSYS_EDITOR_LAYERS = 8;
constexpr uint32_t PARSYS_EDITOR_TASK_PRIORITY = 6100;
constexpr float PARSYS_EDITOR_POLL_TIME = 0.5f;  // seconds of game time between polls
constexpr int32_t PARSYS_EDITOR_MAX_DATA_SETS = 128;
constexpr unsigned PARSYS_EDITOR_NAME_LENGTH = 16;

extern s_PARTSYS_ATTR* ParSysAttr[PARSYS_EDITOR_LAYERS];
extern s_particle_system* ParSysParticleSystem[PARSYS_EDITOR_LAYERS];
extern char ParSysName[PARSYS_EDITOR_LAYERS][PARSYS_EDITOR_NAME_LENGTH + 1];
extern s_Vector3 ParSysPos;
extern s_thread* ParSysEditorThreadPtr;
extern float ParSysEditorTimer;
extern long ParSysEditorCmdId;  // serial number of the last command carried out, -1 for none
extern int ParSysEditorInGame;  // 1 while serving a running game instead of the viewer
extern int ParSysEditorOn;

void ParSysEditorWarmReset();
void ParSysEditorStartup(int inGame);
void ParSysEditorShutdown();
void ParSysEditorSetPosition(const s_Vector3* pos);
// Adds delta x the real frame time to the position and moves every layer's system there.
void ParSysEditorMove(const s_Vector3* delta);
void ParSysEditorGetPosition(s_Vector3* pos);

void ParSysEditorStart(long layer, const char* filename);
void ParSysEditorStop(long layer);
void ParSysEditorStopAll();
void ParSysEditorRestart(long layer);
void ParSysEditorRestartAll();
void ParSysEditorGetDataFiles();
// One poll: when the command file is there and holds a new serial number, its command is carried out.
void ParSysEditorPoll();
void ParSysEditorThread(s_thread* thread, void* record);
