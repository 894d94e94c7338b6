// Loading and releasing the animation state machine of a match: the base machine files
// "ANIMFSM/FSM_AN.BIN" and "ANIMFSM/FSM_STR.BIN", read side by side, the trigger factory, and the
// overlays of the match type, the fighting styles, the wrestlers and the created players.
#pragma once

#include <cstdint>

#include "engine/Record.h"
#include "game/AnimFSM/AnimFSM.h"

constexpr uint32_t ANIMFSM_POINTER_SLOTS = 21480;
constexpr int32_t MAX_OVERLAYMACHINES = 14;
constexpr uint32_t ANIMFSM_STATE_NAME_BYTES = 96;
constexpr uint32_t ANIMFSM_NAME_BYTES = 64;
constexpr uint32_t ANIMFSM_TRANSITION_TEXT_BYTES = 256;
constexpr uint32_t ANIMFSM_TRANSITION_PART_CHARS = 95;
// The byte between the source and the target state names of a transition text.
constexpr char ANIMFSM_TEXT_SEPARATOR = '\xBB';

// The style of a created-player overlay's states, and the style argument of match-type overlays.
constexpr uint32_t ANIMFSM_STYLE_CAP = 0x80000000u;
constexpr uint32_t ANIMFSM_STYLE_MATCH = 0xFFFFFFFFu;

AnimFSMMachine* CreateAnimFSM(unsigned long styleMask, unsigned long charMask);
// The files the animation state machine was built from (the base machine and its strings, then each
// overlay's), for the stops its data causes where it is used.
const char* AnimFSMFileNames();
void DeleteAnimFSM(AnimFSMMachine* machine);

// Reads one trigger record and its texts and stores the trigger built (null for the empty record) in
// the slot, which must be null; returns the machine-file bytes consumed.
uint32_t LoadTrigger(long machineFile, long stringFile, UZQ_AnimFSMTrigger** trigger);

void AddAnimFSMOverlays(AnimFSMMachine* machine, unsigned long styleMask, unsigned long charMask);
void LoadAnimFSMOverlay(AnimFSMMachine* base, unsigned long style, unsigned long charType, const char* code,
                        uint8_t styleFlag, unsigned long templateStyle, unsigned long templateChar);
void SwapAndLinkStates(AnimFSMState* base, AnimFSMState* overlay);
void CopyTransitionsFromBase(AnimFSMState* state, uint8_t styleFlag, unsigned long style,
                             unsigned long templateStyle, unsigned long templateChar);
void PostAnimFSMLoad(AnimFSMMachine* machine, AnimFSMMachine* treated);

// Carves a list of Count slots from the pointer pool; null when the pool runs out.
AnimFSMTransition** AnimFSMCarveTransitionList(uint32_t Count);
// Slots of the pool still free.
uint32_t AnimFSMPointerSlotsFree();

extern s_stdrec* AnimFSMTransitionPointerList;
extern AnimFSMMachine* overlayMachines[MAX_OVERLAYMACHINES];
extern int32_t overlayMachineCount;

// The roster's overlay codes (the generated table AnimFSMOverlayCodes): the row of a character bit, or
// null; the row of a roster wrestler (1 to 30), or null; the fighting style of a character bit (the
// roster's playerStyle, 0 for none).
struct FAnimFSMOverlayCode;
const FAnimFSMOverlayCode* AnimFSMOverlayCodeForType(uint32_t playerType);
const FAnimFSMOverlayCode* AnimFSMOverlayCodeForPlayer(int32_t player);
uint32_t AnimFSMStyleOfType(uint32_t playerType);
