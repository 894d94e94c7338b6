// The load/save flow and the controller-message counter (see the header).
#include "game/StateMgrs/LoadSaveFlow.h"

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"

// Runs one save, delete, autosave or boot-load operation as a state machine, one state handler per
// call. run reads the state number at its own level of the caller's State, finds the handler in a
// table and lets it set the number for the next call. Handlers share GenPop for the popup,
// g_LoadSave for the record and its last error, and the body text buffer, which must be filled
// before a popup opens. States with a progress message leave through closeProgress and
// OnWaitOnGenPopClose, which also gives the home button back. OnDeinit ends each operation and
// puts the state back to Init for the next one.
LoadSaveFlow g_LoadSaveFlow;
int g_DisableControllerMessage = 0;

// Calls nest: after two disables and one enable the count is 1 and the message is still held off,
// so each disable needs its own enable.
void ControllerMessageDisable() { ++g_DisableControllerMessage; }

void ControllerMessageEnable() {
    // An enable without a matching disable is ignored; a count of -1 would cancel out the next
    // caller's disable.
    if (g_DisableControllerMessage > 0) --g_DisableControllerMessage;
}

namespace {

constexpr const char* kFlowName = "LoadSaveFlow";

// The texts of the flow, by role (symbols of the match string table).
enum SaveText : uint32_t {
    kTextSaving = 91000,
    kTextLoading = 91001,
    kTextCreating = 91002,
    kTextDeleting = 91003,
    kTextNoBlocks = 91004,  // takes the save's size in blocks
    kTextNoFiles = 91005,
    kTextCreateQuestion = 91006,
    kTextCancelCreate = 91007,
    kTextCreated = 91008,
    kTextAutosaveOn = 91009,
    kTextOverwrite = 91010,
    kTextSaved = 91011,
    // Shown after the save file is removed, and also by OnSaveDone when a delete operation has
    // written the record.
    kTextDeleted = 91012,
    kTextSaveDamaged = 91013,
    // The fallback of OnSaveErrorCreate, used when no more specific text applies.
    kTextSaveFailed = 91014,
    kTextAutosaveOff = 91015,
    kTextLoaded = 91016,
    kTextLoadDamaged = 91017,
    kTextLoadFailed = 91018,
    kTextOverwriteDamaged = 91019,
    kTextSaveFailedNoSave = 91020,
    kTextDeleteFailed = 91021,
};

// A symbol without a text gives an empty string, never null, so the result can go straight to
// strstr and to a "%s" format.
const char* Text(uint32_t symbol) {
    const char* text = MenuStringText(long(0x80000000u | symbol));
    return text ? text : "";
}

// The text with its first "%d" replaced by `number`; any other character, '%' too, is copied as it is.
void FormatNumber(char* out, size_t size, const char* text, int number) {
    // With "Needs %d blocks" and 5, mark - text is 6, so "Needs " is copied, then "5", then the
    // rest from mark + 2, " blocks".
    const char* mark = std::strstr(text, "%d");
    if (!mark) {
        std::snprintf(out, size, "%s", text);
        return;
    }
    // The text is passed as an argument and not as the format, so a stray '%' in it cannot consume
    // arguments. A result longer than the buffer is cut and still terminated.
    std::snprintf(out, size, "%.*s%d%s", int(mark - text), text, number, mark + 2);
}

// The type is a set of bits: true as soon as the two values share one, so a combined type matches
// each of its parts.
bool Stores(e_LoadSave_SaveDataType type, e_LoadSave_SaveDataType part) { return (int(type) & int(part)) != 0; }

}  // namespace

LoadSaveFlow::LoadSaveFlow() = default;

// The popup draws the body's lines as they are: the flow breaks its texts into lines of at most
// kBodyLineLength characters at spaces (a longer word stays whole), in place.
void WrapPopupBody(char* body) {
    size_t lineStart = 0, lastSpace = 0;
    bool haveSpace = false;
    for (size_t i = 0; body[i]; ++i) {
        if (body[i] == '\n') {
            // A line break already in the text starts a new count, and spaces before it may no
            // longer be used for a break.
            lineStart = i + 1;
            haveSpace = false;
            continue;
        }
        if (body[i] == ' ') {
            lastSpace = i;
            haveSpace = true;
        }
        // The offset counts from 0, so 44 means the 45th character of the line. If that character
        // is itself the space, the line keeps exactly 44 characters; otherwise the break goes back
        // to the last space. With no space yet, the scan runs on and breaks at the first one after
        // the long word.
        if (i - lineStart >= kBodyLineLength && haveSpace) {
            body[lastSpace] = '\n';
            // The part of a word already scanned belongs to the new line, so counting resumes just
            // behind the replaced space and not at i.
            lineStart = lastSpace + 1;
            haveSpace = false;
        }
    }
}

// Sets the body of the popup the flow opens next.
static void OpenPopup(LoadSaveFlow& flow, const char* body) {
    // A text longer than the 256-byte buffer is cut to 255 characters.
    std::snprintf(flow.m_PrintedBodyText, sizeof flow.m_PrintedBodyText, "%s", body);
    WrapPopupBody(flow.m_PrintedBodyText);
}

// What a state's frame works with: where the flow sits in the state stack, the operation asked for, and
// the popup and state steps the states share.
struct LoadSaveFlowStep {
    LoadSaveFlow& flow;
    State& state;
    const int depth;
    const eSAVELOAD_PROCESS eProcess;
    const e_LoadSave_SaveDataType dataType;

    // Only records the next state; its handler first runs on the next call of run, except where
    // OnInit calls run again itself.
    void go(e_LoadSaveFlowStates next) const { state.Set(kFlowName, depth, next); }
    // Runs the popup of the current state; its result once it has closed, else 0.
    int popup(eDialogStyle style) const {
        // Must be called every frame with the style the popup was opened with, as the same call
        // both opens the popup and keeps it going.
        return GenPop.Run(style, eDialogType_Normal, nullptr, flow.m_PrintedBodyText, eDialogResult_None);
    }
    // Opens the progress message that the flow closes itself once its work is done.
    void openProgress(uint32_t text) const {
        OpenPopup(flow, Text(text));
        popup(eDialogStyle_CodeControlled);
    }
    void closeProgress(e_LoadSaveFlowStates next) const {
        // Stands in for a player's answer: OnWaitOnGenPopClose waits for a result other than 0
        // before it moves on.
        GenPop.m_ReturnValue = eDialogResult_OK;
        GenPop.m_CloseWindow = 1;
        // The real next state is parked here, since the state number itself is needed for the
        // wait.
        flow.m_StateAfterGenPopCloses = next;
        go(eLoadSaveFlow_WaitOnGenPopClose);
    }
    // Counts a failed attempt of a step that is tried again next frame: true once it has failed for
    // kLoadSaveRetryFrames frames in a row, when the flow gives up on it.
    bool givesUp() const {
        // The count goes up first: failures 1 to 59 return false, the 60th returns true. States
        // that use this rely on the count being set to 0 before they are entered, or they would
        // give up early.
        if (++flow.m_RetryFrames < kLoadSaveRetryFrames) return false;
        flow.m_RetryFrames = 0;
        return true;
    }
    void disableHome() const {
        // Remembers that this flow turned the button off. OnWaitOnGenPopClose turns it on again
        // only then, so a state that calls this has to end through closeProgress.
        flow.m_bReenableHome = 1;
        HomeButtonEnable(0);
    }
    void storeParts() const {
        // Only the parts named by the operation are refreshed; the others keep what the record
        // already holds.
        if (Stores(dataType, eLoadSaveDataType_GameSettings)) g_LoadSave.StoreGameSettingsSaveData();
        if (Stores(dataType, eLoadSaveDataType_Character)) g_LoadSave.StoreStoryProfileSaveData();
    }
};

bool LoadSaveFlow::OnInit(LoadSaveFlowStep& step) {
    switch (step.eProcess) {
        case SAVELOAD_PROCESS_SAVING:
        case SAVELOAD_PROCESS_DELETE:
        case SAVELOAD_PROCESS_AUTOSAVE:
        case SAVELOAD_PROCESS_BOOTUP:
            break;
        default:
            // Nothing to do (an operation this flow does not carry out ends at once too,
            // rather than holding its caller for ever).
            if (step.eProcess != SAVELOAD_PROCESS_NONE)
                DEBUG_PRINT("LoadSaveFlow: operation %d is not handled\n", int(step.eProcess));
            // Running again at once carries out OnDeinit in this same call, so the caller gets
            // true without waiting a frame.
            step.go(eLoadSaveFlow_Deinit);
            return run(step.state, step.depth, step.eProcess, step.dataType);
    }
    MemCardActivate();
    m_bReenableHome = 0;
    // A delete operation takes the same path as a save: it writes the updated record. The file
    // itself is removed only in OnDeleting, after the player picks delete in an error popup.
    m_Process = step.eProcess;
    m_RetryFrames = 0;
    if (step.eProcess == SAVELOAD_PROCESS_BOOTUP) {
        // Autosave starts off at boot, so a failed load can end the flow without having to turn it
        // off.
        g_GameSettings.m_Current.bAutoSave = 0;
        step.go(eLoadSaveFlow_LoadCheck);
    } else {
        step.go(eLoadSaveFlow_SaveCheck);
    }
    return false;
}

bool LoadSaveFlow::OnWaitOnGenPopClose(LoadSaveFlowStep& step) {
    if (step.popup(eDialogStyle_CodeControlled)) {
        if (m_bReenableHome) {
            HomeButtonEnable(1);
            m_bReenableHome = 0;
        }
        // Left until the popup has closed, because the next state may open its own popup and tests
        // for the disabled mode to set its text.
        step.go(m_StateAfterGenPopCloses);
    }
    return false;
}

bool LoadSaveFlow::OnCheckEnoughSpace(LoadSaveFlowStep& step) {
    if (g_LoadSave.CheckEnoughRoom(0)) {
        // The failures counted here must not shorten the attempts of a later step.
        m_RetryFrames = 0;
        step.go(eLoadSaveFlow_CreateNewSave);
        return false;
    }
    // A failed check has three outcomes: too few blocks, too few file handles, or another error,
    // which is tried again on the next frames.
    m_error = g_LoadSave.m_SaveLoadError;
    if (m_error == SAVELOAD_ERROR_INSUFFICIENT_BLOCK_SPACE || m_error == SAVELOAD_ERROR_NO_BLOCK_SPACE) {
        FormatNumber(m_PrintedBodyText, sizeof m_PrintedBodyText, Text(kTextNoBlocks),
                     int(g_LoadSave.GetSavedGameSizeForDisplay()));
        // The number is formatted straight into the popup's buffer, so it is wrapped here;
        // OpenPopup would copy the buffer onto itself.
        WrapPopupBody(m_PrintedBodyText);
        step.popup(eDialogStyle_ContinueSaveOrWiiMenu);
        step.go(eLoadSaveFlow_CheckEnoughSpaceError);
    } else if (m_error == SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE ||
               m_error == SAVELOAD_ERROR_NO_FILE_HANDLE_SPACE) {
        OpenPopup(*this, Text(kTextNoFiles));
        step.popup(eDialogStyle_ContinueSaveOrWiiMenu);
        step.go(eLoadSaveFlow_CheckEnoughSpaceError);
    } else if (step.givesUp()) {
        // The console keeps failing the check itself: report it as a failed save.
        g_LoadSave.SetSaveLoadError(SAVELOAD_ERROR_SAVE_FAILED);
        step.go(eLoadSaveFlow_SaveErrorCreate);
    }
    return false;
}

bool LoadSaveFlow::OnCheckEnoughSpaceError(LoadSaveFlowStep& step) {
    if (int answer = step.popup(eDialogStyle_ContinueSaveOrWiiMenu)) {
        // Any answer but continue asks the main program to exit; the flow itself still ends in the
        // normal way through OnDeinit.
        if (answer != eDialogResult_Continue) g_ExitToOs = 1;
        step.go(eLoadSaveFlow_Deinit);
    }
    return false;
}

bool LoadSaveFlow::OnCreateNewSave(LoadSaveFlowStep& step) {
    // The body is set only while no popup is up; on later frames the text in use is left alone.
    // The other question and message states do the same.
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCreateQuestion));
    if (int answer = step.popup(eDialogStyle_YesNo)) {
        if (answer == eDialogResult_Yes) {
            step.openProgress(kTextCreating);
            step.disableHome();
            // A new file needs the whole record, so both parts are stored whatever data type the
            // caller asked for.
            g_LoadSave.StoreGameSettingsSaveData();
            g_LoadSave.StoreStoryProfileSaveData();
            m_RetryFrames = 0;
            step.go(eLoadSaveFlow_CreatingNewSave);
        } else {
            // Refusing needs a second yes; a no there comes back to this question, so the player
            // can go round until one of them is accepted.
            step.go(eLoadSaveFlow_CancelSaveConfirmation);
        }
    }
    return false;
}

bool LoadSaveFlow::OnCancelSaveConfirmation(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCancelCreate));
    if (int answer = step.popup(eDialogStyle_YesNo))
        step.go(answer == eDialogResult_Yes ? eLoadSaveFlow_AutosaveDisabledMessage : eLoadSaveFlow_CreateNewSave);
    return false;
}

bool LoadSaveFlow::OnCreatingNewSave(LoadSaveFlowStep& step) {
    step.popup(eDialogStyle_CodeControlled);
    // A failed write leaves the state unchanged, so it is tried again next frame with the message
    // still up, 60 attempts at most.
    if (g_LoadSave.SaveGame(0) == 1) {
        g_GameSettings.Mirror();
        // Stored again after Mirror, so that the record in memory matches the settings as that
        // call leaves them.
        g_LoadSave.StoreGameSettingsSaveData();
        g_LoadSave.StoreStoryProfileSaveData();
        step.closeProgress(eLoadSaveFlow_CreateNewSaveDone);
    } else if (step.givesUp()) {
        step.closeProgress(eLoadSaveFlow_SaveErrorCreate);
    }
    return false;
}

bool LoadSaveFlow::OnCreateNewSaveDone(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCreated));
    if (step.popup(eDialogStyle_Continue)) step.go(eLoadSaveFlow_AutosaveCaution);
    return false;
}

bool LoadSaveFlow::OnAutosaveCaution(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextAutosaveOn));
    if (step.popup(eDialogStyle_Continue)) {
        // Autosave is turned on only once the player has closed the caution, not when the file is
        // created.
        g_GameSettings.m_Current.bAutoSave = 1;
        step.go(eLoadSaveFlow_Deinit);
    }
    return false;
}

bool LoadSaveFlow::OnSaveCheck(LoadSaveFlowStep& step) {
    if (g_LoadSave.SaveGameExists(0)) {
        // Tested before the kind of operation, so that an autosave cannot slip past the question.
        if (g_LoadSave.m_bCurrentMemCardCorrupt) {
            // The file is a damaged save the player chose to keep: no save, an autosave neither,
            // replaces it without asking.
            OpenPopup(*this, Text(kTextOverwriteDamaged));
            step.popup(eDialogStyle_YesNo);
            step.go(eLoadSaveFlow_OverwritePrompt);
        } else if (m_Process != SAVELOAD_PROCESS_AUTOSAVE && step.dataType == eLoadSaveDataType_GameSettings) {
            OpenPopup(*this, Text(kTextOverwrite));
            step.popup(eDialogStyle_YesNo);
            step.go(eLoadSaveFlow_OverwritePrompt);
        } else {
            step.go(eLoadSaveFlow_Saving_Pre);
        }
    } else {
        m_RetryFrames = 0;
        step.go(eLoadSaveFlow_CheckEnoughSpace);
    }
    return false;
}

bool LoadSaveFlow::OnOverwritePrompt(LoadSaveFlowStep& step) {
    if (int answer = step.popup(eDialogStyle_YesNo))
        step.go(answer == eDialogResult_Yes ? eLoadSaveFlow_Saving_Pre : eLoadSaveFlow_Deinit);
    return false;
}

bool LoadSaveFlow::OnSaving_Pre(LoadSaveFlowStep& step) {
    step.disableHome();
    // The copy has to be taken before storeParts changes the record, or OnSaving would have
    // nothing old to go back to.
    g_LoadSave.m_MirrorSaveGameData = g_LoadSave.m_SaveGameData;
    step.storeParts();
    step.openProgress(kTextSaving);
    step.go(eLoadSaveFlow_SaveWaitForPopup);
    return false;
}

bool LoadSaveFlow::OnSaveWaitForPopup(LoadSaveFlowStep& step) {
    // The message is fully on screen before the write holds the frame.
    step.popup(eDialogStyle_CodeControlled);
    // Relies on the order of the dialog modes: every mode from running upwards counts as shown.
    if (GenPop.m_Mode >= eDialogMode_Running) step.go(eLoadSaveFlow_Saving);
    return false;
}

bool LoadSaveFlow::OnSaving(LoadSaveFlowStep& step) {
    // Unlike the creation of a file, a failed write here is reported at once and not tried again.
    if (g_LoadSave.SaveGame(0)) {
        g_GameSettings.Mirror();
        step.closeProgress(eLoadSaveFlow_SaveDone);
    } else {
        // The record goes back to what it was before the write; the file keeps the old save.
        g_LoadSave.m_SaveGameData = g_LoadSave.m_MirrorSaveGameData;
        step.closeProgress(eLoadSaveFlow_SaveErrorCreate);
    }
    return false;
}

bool LoadSaveFlow::OnSaveDone(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled)
        OpenPopup(*this, Text(m_Process == SAVELOAD_PROCESS_DELETE ? kTextDeleted : kTextSaved));
    if (step.popup(eDialogStyle_TimeOut)) step.go(eLoadSaveFlow_Deinit);
    return false;
}

bool LoadSaveFlow::OnSaveErrorCreate(LoadSaveFlowStep& step) {
    // Kept in a local because SaveGameExists is called below; the error is put back afterwards, so
    // that check cannot replace it.
    const eSAVELOAD_ERROR error = g_LoadSave.m_SaveLoadError;
    const bool damaged =
        error == SAVELOAD_ERROR_DATA_CORRUPT || error == SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT;
    // The general text says the old save is kept: only when there is one.
    uint32_t text = kTextSaveFailed;
    // The order matters: a failed deletion comes first, then damage, then a missing file. A
    // damaged save is therefore never described by the general text.
    if (error == SAVELOAD_ERROR_DELETE_FAILED) text = kTextDeleteFailed;
    else if (damaged || g_LoadSave.m_bCurrentMemCardCorrupt) text = kTextSaveDamaged;
    else if (!g_LoadSave.SaveGameExists(0)) text = kTextSaveFailedNoSave;
    g_LoadSave.SetSaveLoadError(error);
    OpenPopup(*this, Text(text));
    step.popup(eDialogStyle_ContinueSaveOrDelete);
    step.go(eLoadSaveFlow_SaveErrorDisplay);
    return false;
}

bool LoadSaveFlow::OnErrorDisplay(LoadSaveFlowStep& step) {
    // Serves both the save and the load error. The style has to be the one the preceding state
    // opened the popup with, so it is taken from the current state number.
    const eDialogStyle style = step.state.Get(step.depth) == eLoadSaveFlow_SaveErrorDisplay
                                   ? eDialogStyle_ContinueSaveOrDelete
                                   : eDialogStyle_ContinueLoadOrDelete;
    if (int answer = step.popup(style)) {
        if (answer == eDialogResult_Delete && !g_LoadSave.SaveGameExists(0)) {
            // Nothing to delete: the operation starts again.
            step.go(eLoadSaveFlow_Init);
        } else if (answer == eDialogResult_Delete) {
            step.openProgress(kTextDeleting);
            m_RetryFrames = 0;
            step.go(eLoadSaveFlow_Deleting);
        } else if (style == eDialogStyle_ContinueLoadOrDelete && m_Process == SAVELOAD_PROCESS_BOOTUP) {
            step.go(eLoadSaveFlow_Deinit);
        } else {
            step.go(eLoadSaveFlow_AutosaveDisabledMessage);
        }
    }
    return false;
}

bool LoadSaveFlow::OnDeleting(LoadSaveFlowStep& step) {
    step.popup(eDialogStyle_CodeControlled);
    // A file that is already gone counts as deleted; anything still in the save's place does not.
    if (g_LoadSave.DeleteWiiSaveInfo() || !g_LoadSave.SaveGameExists(0)) {
        // Left set, the mark would make a later failure to create a file read as a damaged save.
        g_LoadSave.m_bCurrentMemCardCorrupt = 0;
        step.closeProgress(eLoadSaveFlow_DeleteDone);
    } else if (step.givesUp()) {
        // Set before leaving, so that the error popup names the deletion and not a failed save.
        g_LoadSave.SetSaveLoadError(SAVELOAD_ERROR_DELETE_FAILED);
        step.closeProgress(eLoadSaveFlow_SaveErrorCreate);
    }
    return false;
}

bool LoadSaveFlow::OnDeleteDone(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextDeleted));
    // Starts the same operation over. With the file gone, both a save and a boot load now go to
    // the room check and then offer to create a new file.
    if (step.popup(eDialogStyle_Continue)) step.go(eLoadSaveFlow_Init);
    return false;
}

bool LoadSaveFlow::OnAutosaveDisabledMessage(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextAutosaveOff));
    if (step.popup(eDialogStyle_Continue)) {
        // Reached when the player declines to create a save or continues after an error; the
        // setting changes once the message is closed.
        g_GameSettings.m_Current.bAutoSave = 0;
        step.go(eLoadSaveFlow_Deinit);
    }
    return false;
}

bool LoadSaveFlow::OnLoadCheck(LoadSaveFlowStep& step) {
    if (g_LoadSave.SaveGameExists(0)) {
        step.go(eLoadSaveFlow_Loading_Pre);
    } else {
        // A boot load without a file goes on as a save would, with the room check and the offer to
        // create one.
        m_RetryFrames = 0;
        step.go(eLoadSaveFlow_CheckEnoughSpace);
    }
    return false;
}

bool LoadSaveFlow::OnLoading_Pre(LoadSaveFlowStep& step) {
    step.disableHome();
    step.openProgress(kTextLoading);
    step.go(eLoadSaveFlow_Loading);
    return false;
}

bool LoadSaveFlow::OnLoading(LoadSaveFlowStep& step) {
    if (g_LoadSave.LoadGame(0)) {
        g_GameSettings.Mirror();
        step.closeProgress(eLoadSaveFlow_LoadDone);
        // Only the settings are handed back to the game here; for the character part this flow
        // does nothing after a load.
        if (Stores(step.dataType, eLoadSaveDataType_GameSettings)) g_LoadSave.RestoreGameSettingsSaveData();
    } else {
        step.closeProgress(eLoadSaveFlow_LoadErrorCreate);
    }
    return false;
}

bool LoadSaveFlow::OnLoadDone(LoadSaveFlowStep& step) {
    if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextLoaded));
    if (step.popup(eDialogStyle_TimeOut)) step.go(eLoadSaveFlow_Deinit);
    return false;
}

bool LoadSaveFlow::OnLoadErrorCreate(LoadSaveFlowStep& step) {
    const eSAVELOAD_ERROR error = g_LoadSave.m_SaveLoadError;
    // A version mismatch counts as damage for a load, though OnSaveErrorCreate does not treat it
    // so.
    const bool damaged = error == SAVELOAD_ERROR_INVALID_VERSION || error == SAVELOAD_ERROR_DATA_CORRUPT ||
                         error == SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT;
    OpenPopup(*this, Text(damaged ? kTextLoadDamaged : kTextLoadFailed));
    step.popup(eDialogStyle_ContinueLoadOrDelete);
    // Set for every failed load, not just a damaged one. If the player keeps the file, OnSaveCheck
    // sees this and asks before anything overwrites it.
    g_LoadSave.m_bCurrentMemCardCorrupt = 1;
    step.go(eLoadSaveFlow_LoadErrorDisplay);
    return false;
}

bool LoadSaveFlow::OnDeinit(LoadSaveFlowStep& step) {
    MemCardDeactivate();
    // The caller's next operation starts from Init at this level. This is the one handler that
    // returns true by itself; OnInit only passes its result on.
    step.go(eLoadSaveFlow_Init);
    return true;
}

bool LoadSaveFlow::run(State& state, const int depth, eSAVELOAD_PROCESS eProcess, e_LoadSave_SaveDataType dataType) {
    // While the home menu is up nothing advances: no popup frame, no write and no counted retry.
    if (HomeButtonMenuIsActive()) return false;
    // Built anew each call from the caller's arguments, so a caller that changed the operation
    // midway would change what the remaining states store.
    LoadSaveFlowStep step{*this, state, depth, eProcess, dataType};
    // Each state's frame, by the order of the state numbers.
    using Handler = bool (LoadSaveFlow::*)(LoadSaveFlowStep&);
    static constexpr struct {
        e_LoadSaveFlowStates State;
        Handler Run;
    } kStates[] = {
        {eLoadSaveFlow_Init, &LoadSaveFlow::OnInit},
        {eLoadSaveFlow_WaitOnGenPopClose, &LoadSaveFlow::OnWaitOnGenPopClose},
        {eLoadSaveFlow_CheckEnoughSpace, &LoadSaveFlow::OnCheckEnoughSpace},
        {eLoadSaveFlow_CheckEnoughSpaceError, &LoadSaveFlow::OnCheckEnoughSpaceError},
        {eLoadSaveFlow_CreateNewSave, &LoadSaveFlow::OnCreateNewSave},
        {eLoadSaveFlow_CancelSaveConfirmation, &LoadSaveFlow::OnCancelSaveConfirmation},
        {eLoadSaveFlow_CreatingNewSave, &LoadSaveFlow::OnCreatingNewSave},
        {eLoadSaveFlow_CreateNewSaveDone, &LoadSaveFlow::OnCreateNewSaveDone},
        {eLoadSaveFlow_AutosaveCaution, &LoadSaveFlow::OnAutosaveCaution},
        {eLoadSaveFlow_SaveCheck, &LoadSaveFlow::OnSaveCheck},
        {eLoadSaveFlow_OverwritePrompt, &LoadSaveFlow::OnOverwritePrompt},
        {eLoadSaveFlow_Saving_Pre, &LoadSaveFlow::OnSaving_Pre},
        {eLoadSaveFlow_SaveWaitForPopup, &LoadSaveFlow::OnSaveWaitForPopup},
        {eLoadSaveFlow_Saving, &LoadSaveFlow::OnSaving},
        {eLoadSaveFlow_SaveDone, &LoadSaveFlow::OnSaveDone},
        {eLoadSaveFlow_SaveErrorCreate, &LoadSaveFlow::OnSaveErrorCreate},
        {eLoadSaveFlow_SaveErrorDisplay, &LoadSaveFlow::OnErrorDisplay},
        {eLoadSaveFlow_LoadErrorDisplay, &LoadSaveFlow::OnErrorDisplay},
        {eLoadSaveFlow_Deleting, &LoadSaveFlow::OnDeleting},
        {eLoadSaveFlow_DeleteDone, &LoadSaveFlow::OnDeleteDone},
        {eLoadSaveFlow_AutosaveDisabledMessage, &LoadSaveFlow::OnAutosaveDisabledMessage},
        {eLoadSaveFlow_LoadCheck, &LoadSaveFlow::OnLoadCheck},
        {eLoadSaveFlow_Loading_Pre, &LoadSaveFlow::OnLoading_Pre},
        {eLoadSaveFlow_Loading, &LoadSaveFlow::OnLoading},
        {eLoadSaveFlow_LoadDone, &LoadSaveFlow::OnLoadDone},
        {eLoadSaveFlow_LoadErrorCreate, &LoadSaveFlow::OnLoadErrorCreate},
        {eLoadSaveFlow_Deinit, &LoadSaveFlow::OnDeinit},
    };
    // The number is looked up by value, so gaps in the numbering do no harm, but a new state must
    // be added to the table as well as to the enum.
    const int Current = state.Get(depth);
    for (const auto& Entry : kStates)
        if (Entry.State == Current) return (this->*Entry.Run)(step);
    // A number without an entry does nothing and never ends the operation, so the caller would go
    // on waiting.
    return false;
}
