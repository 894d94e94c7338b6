// A state's aim-bone controls: made per player slot from the state's aim templates, so that two pawns
// aiming in the same state of the shared machine each run their own.
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/SkelControlAimBone.h"

USkelControlAimBone** AnimFSMState::AimBoneControlsFor(uint8_t Slot) {
    const uint32_t Count = bHasAimData;
    if (Count == 0 || AimTemplateNames == nullptr) return nullptr;
    if (AimBoneControls == nullptr) {
        AimBoneControls = new USkelControlAimBone*[4 * Count];
        for (uint32_t i = 0; i < 4 * Count; ++i) AimBoneControls[i] = nullptr;
    }
    USkelControlAimBone** Controls = &AimBoneControls[(Slot & 3) * Count];
    if (Controls[0] == nullptr)
        for (uint32_t i = 0; i < Count; ++i) {
            Controls[i] = new USkelControlAimBone();
            Controls[i]->InitFromScriptCommandTemplate(AimTemplateNames[i]);
        }
    return Controls;
}

void AnimFSMState::FreeAimBoneControls() {
    if (AimBoneControls == nullptr) return;
    for (uint32_t i = 0; i < 4u * bHasAimData; ++i) {
        USkelControlAimBone* Control = AimBoneControls[i];
        if (Control == nullptr) continue;
        // An aim still running loses its task with its control.
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            if (t->record == Control) {
                ThreadKill(t);
                break;
            }
        delete Control;
    }
    delete[] AimBoneControls;
    AimBoneControls = nullptr;
}
