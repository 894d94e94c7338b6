// The load/save flow: walks the player through one save-game operation on the console's flash (is
// there a save file, is there room, create it, write it, report it) and through the start-up load, with
// a popup (GenPop) for every question and every failure. It runs as a nested flow one level below its
// caller, which calls run with the same operation every frame until it returns true. All reading and
// writing of the record is g_LoadSave's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/LoadSave/LoadSave.h"
#include "game/StateMgrs/State.h"

enum e_LoadSaveFlowStates {
    eLoadSaveFlow_Init = 0,
    eLoadSaveFlow_WaitOnGenPopClose = 3,
    eLoadSaveFlow_CheckEnoughSpace = 9,
    eLoadSaveFlow_CheckEnoughSpaceError = 10,
    eLoadSaveFlow_LoadCheck = 18,
    eLoadSaveFlow_Loading_Pre = 20,
    eLoadSaveFlow_Loading = 21,
    eLoadSaveFlow_LoadDone = 22,
    eLoadSaveFlow_LoadErrorCreate = 23,
    eLoadSaveFlow_LoadErrorDisplay = 24,
    eLoadSaveFlow_Deleting = 26,
    eLoadSaveFlow_DeleteDone = 27,
    eLoadSaveFlow_SaveCheck = 29,
    eLoadSaveFlow_Saving_Pre = 30,
    eLoadSaveFlow_Saving = 31,
    eLoadSaveFlow_SaveDone = 32,
    eLoadSaveFlow_SaveErrorCreate = 33,
    eLoadSaveFlow_SaveErrorDisplay = 34,
    eLoadSaveFlow_SaveWaitForPopup = 36,
    eLoadSaveFlow_CreateNewSave = 37,
    eLoadSaveFlow_CreatingNewSave = 38,
    eLoadSaveFlow_CancelSaveConfirmation = 39,
    eLoadSaveFlow_CreateNewSaveDone = 40,
    eLoadSaveFlow_OverwritePrompt = 41,
    eLoadSaveFlow_AutosaveCaution = 43,
    eLoadSaveFlow_AutosaveDisabledMessage = 44,
    eLoadSaveFlow_Deinit = 49,
};

// How many frames creating, deleting or checking for room is tried before the flow gives up and shows
// the save-error popup.
constexpr int kLoadSaveRetryFrames = 60;

// The longest line of a popup's body before the flow breaks it at a space.
constexpr size_t kBodyLineLength = 44;
// Breaks the body into lines of at most kBodyLineLength characters at spaces, in place.
void WrapPopupBody(char* body);

struct LoadSaveFlowStep;

class LoadSaveFlow {
public:
    LoadSaveFlow();
    // One frame of the operation at level `depth`; true on the frame it has ended, whatever the outcome.
    bool run(State& state, int depth, eSAVELOAD_PROCESS eProcess, e_LoadSave_SaveDataType dataType);

    e_LoadSaveFlowStates m_StateAfterGenPopCloses = eLoadSaveFlow_Init;
    eSAVELOAD_PROCESS m_Process = SAVELOAD_PROCESS_NONE;
    eSAVELOAD_ERROR m_error = SAVELOAD_ERROR_NONE;
    int m_bReenableHome = 0;
    char m_PrintedBodyText[256] = {};
    int m_bOperationCompleted = 0;
    int m_bLoadCompleted = 0;
    uint32_t m_uCharSaveSlot = 0;
    int m_bRequireCardPresent = 0;
    int m_bPromptUser = 0;
    int m_bSaveGameRequired = 1;
    // Frames the current creation, deletion or room check has failed in a row.
    int m_RetryFrames = 0;

private:
    // One frame of each state: true on the frame the operation is over.
    bool OnInit(LoadSaveFlowStep& step);
    bool OnWaitOnGenPopClose(LoadSaveFlowStep& step);
    bool OnCheckEnoughSpace(LoadSaveFlowStep& step);
    bool OnCheckEnoughSpaceError(LoadSaveFlowStep& step);
    bool OnCreateNewSave(LoadSaveFlowStep& step);
    bool OnCancelSaveConfirmation(LoadSaveFlowStep& step);
    bool OnCreatingNewSave(LoadSaveFlowStep& step);
    bool OnCreateNewSaveDone(LoadSaveFlowStep& step);
    bool OnAutosaveCaution(LoadSaveFlowStep& step);
    bool OnSaveCheck(LoadSaveFlowStep& step);
    bool OnOverwritePrompt(LoadSaveFlowStep& step);
    bool OnSaving_Pre(LoadSaveFlowStep& step);
    bool OnSaveWaitForPopup(LoadSaveFlowStep& step);
    bool OnSaving(LoadSaveFlowStep& step);
    bool OnSaveDone(LoadSaveFlowStep& step);
    bool OnSaveErrorCreate(LoadSaveFlowStep& step);
    bool OnErrorDisplay(LoadSaveFlowStep& step);
    bool OnDeleting(LoadSaveFlowStep& step);
    bool OnDeleteDone(LoadSaveFlowStep& step);
    bool OnAutosaveDisabledMessage(LoadSaveFlowStep& step);
    bool OnLoadCheck(LoadSaveFlowStep& step);
    bool OnLoading_Pre(LoadSaveFlowStep& step);
    bool OnLoading(LoadSaveFlowStep& step);
    bool OnLoadDone(LoadSaveFlowStep& step);
    bool OnLoadErrorCreate(LoadSaveFlowStep& step);
    bool OnDeinit(LoadSaveFlowStep& step);
};

extern LoadSaveFlow g_LoadSaveFlow;

// The controller-disconnected message is held off while this count of callers is above 0.
extern int g_DisableControllerMessage;
void ControllerMessageDisable();
void ControllerMessageEnable();
