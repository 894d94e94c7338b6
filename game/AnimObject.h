// Animated arena objects (base object "AnimObject"): scenery placed in the level with a model and an
// animation that it plays over and over for as long as the object exists.
#pragma once

#include <cstdint>

struct s_hanim;
struct s_INSTANCE;
struct s_object;
struct s_thread;

struct s_anim_object_locals {
    s_hanim* hAnim;  // the animation playing
};

// Hands the base type its event and behaviour functions.
void AnimObjectStartup();
// Created (0), Removed (1) and Animate (12); any other event does nothing and answers 0.
int32_t AnimObjectEvent(s_object* thisObj, s_INSTANCE* otherInst, int32_t event, int32_t subtype, void* extra);
// Every frame: starts the animation again once it has ended, and places the model at the object.
void AnimBehavior(s_thread* thread, void* thisObj);
