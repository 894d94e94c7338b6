// The load/save flow and the controller-message counter (see the header).
#include "game/StateMgrs/LoadSaveFlow.h"

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_MCard.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "game/GameGame/GenericWindow.h"
#include "game/GameGame/MenuDraw.h"
#include "game/GameSettings.h"
#include "game/StateMgrs/MainFlow.h"

LoadSaveFlow g_LoadSaveFlow;
int g_DisableControllerMessage = 0;

void ControllerMessageDisable() { ++g_DisableControllerMessage; }

void ControllerMessageEnable() {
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
    kTextDeleted = 91012,
    kTextSaveDamaged = 91013,
    kTextSaveFailed = 91014,
    kTextAutosaveOff = 91015,
    kTextLoaded = 91016,
    kTextLoadDamaged = 91017,
    kTextLoadFailed = 91018,
    kTextOverwriteDamaged = 91019,
    kTextSaveFailedNoSave = 91020,
    kTextDeleteFailed = 91021,
};

const char* Text(uint32_t symbol) {
    const char* text = MenuStringText(long(0x80000000u | symbol));
    return text ? text : "";
}

// The text with its first "%d" replaced by `number`; any other character, '%' too, is copied as it is.
void FormatNumber(char* out, size_t size, const char* text, int number) {
    const char* mark = std::strstr(text, "%d");
    if (!mark) {
        std::snprintf(out, size, "%s", text);
        return;
    }
    std::snprintf(out, size, "%.*s%d%s", int(mark - text), text, number, mark + 2);
}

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
            lineStart = i + 1;
            haveSpace = false;
            continue;
        }
        if (body[i] == ' ') {
            lastSpace = i;
            haveSpace = true;
        }
        if (i - lineStart >= kBodyLineLength && haveSpace) {
            body[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            haveSpace = false;
        }
    }
}

// Sets the body of the popup the flow opens next.
static void OpenPopup(LoadSaveFlow& flow, const char* body) {
    std::snprintf(flow.m_PrintedBodyText, sizeof flow.m_PrintedBodyText, "%s", body);
    WrapPopupBody(flow.m_PrintedBodyText);
}

bool LoadSaveFlow::run(State& state, const int depth, eSAVELOAD_PROCESS eProcess, e_LoadSave_SaveDataType dataType) {
    if (HomeButtonMenuIsActive()) return false;

    auto go = [&](e_LoadSaveFlowStates next) { state.Set(kFlowName, depth, next); };
    // Runs the popup of the current state; its result once it has closed, else 0.
    auto popup = [&](eDialogStyle style) {
        return GenPop.Run(style, eDialogType_Normal, nullptr, m_PrintedBodyText, eDialogResult_None);
    };
    // Opens the progress message that the flow closes itself once its work is done.
    auto openProgress = [&](uint32_t text) {
        OpenPopup(*this, Text(text));
        popup(eDialogStyle_CodeControlled);
    };
    auto closeProgress = [&](e_LoadSaveFlowStates next) {
        GenPop.m_ReturnValue = eDialogResult_OK;
        GenPop.m_CloseWindow = 1;
        m_StateAfterGenPopCloses = next;
        go(eLoadSaveFlow_WaitOnGenPopClose);
    };
    // Counts a failed attempt of a step that is tried again next frame: true once it has failed for
    // kLoadSaveRetryFrames frames in a row, when the flow gives up on it.
    auto givesUp = [&]() {
        if (++m_RetryFrames < kLoadSaveRetryFrames) return false;
        m_RetryFrames = 0;
        return true;
    };
    auto disableHome = [&]() {
        m_bReenableHome = 1;
        HomeButtonEnable(0);
    };
    auto storeParts = [&]() {
        if (Stores(dataType, eLoadSaveDataType_GameSettings)) g_LoadSave.StoreGameSettingsSaveData();
        if (Stores(dataType, eLoadSaveDataType_Character)) g_LoadSave.StoreStoryProfileSaveData();
    };

    switch (state.Get(depth)) {
        case eLoadSaveFlow_Init:
            switch (eProcess) {
                case SAVELOAD_PROCESS_SAVING:
                case SAVELOAD_PROCESS_DELETE:
                case SAVELOAD_PROCESS_AUTOSAVE:
                case SAVELOAD_PROCESS_BOOTUP:
                    break;
                default:
                    // Nothing to do (an operation this flow does not carry out ends at once too,
                    // rather than holding its caller for ever).
                    if (eProcess != SAVELOAD_PROCESS_NONE)
                        DEBUG_PRINT("LoadSaveFlow: operation %d is not handled\n", int(eProcess));
                    go(eLoadSaveFlow_Deinit);
                    return run(state, depth, eProcess, dataType);
            }
            MemCardActivate();
            m_bReenableHome = 0;
            m_Process = eProcess;
            m_RetryFrames = 0;
            if (eProcess == SAVELOAD_PROCESS_BOOTUP) {
                g_GameSettings.m_Current.bAutoSave = 0;
                go(eLoadSaveFlow_LoadCheck);
            } else {
                go(eLoadSaveFlow_SaveCheck);
            }
            break;

        case eLoadSaveFlow_WaitOnGenPopClose:
            if (popup(eDialogStyle_CodeControlled)) {
                if (m_bReenableHome) {
                    HomeButtonEnable(1);
                    m_bReenableHome = 0;
                }
                go(m_StateAfterGenPopCloses);
            }
            break;

        case eLoadSaveFlow_CheckEnoughSpace:
            if (g_LoadSave.CheckEnoughRoom(0)) {
                m_RetryFrames = 0;
                go(eLoadSaveFlow_CreateNewSave);
                break;
            }
            m_error = g_LoadSave.m_SaveLoadError;
            if (m_error == SAVELOAD_ERROR_INSUFFICIENT_BLOCK_SPACE || m_error == SAVELOAD_ERROR_NO_BLOCK_SPACE) {
                FormatNumber(m_PrintedBodyText, sizeof m_PrintedBodyText, Text(kTextNoBlocks),
                             int(g_LoadSave.GetSavedGameSizeForDisplay()));
                WrapPopupBody(m_PrintedBodyText);
                popup(eDialogStyle_ContinueSaveOrWiiMenu);
                go(eLoadSaveFlow_CheckEnoughSpaceError);
            } else if (m_error == SAVELOAD_ERROR_INSUFFICIENT_FILE_HANDLE_SPACE ||
                       m_error == SAVELOAD_ERROR_NO_FILE_HANDLE_SPACE) {
                OpenPopup(*this, Text(kTextNoFiles));
                popup(eDialogStyle_ContinueSaveOrWiiMenu);
                go(eLoadSaveFlow_CheckEnoughSpaceError);
            } else if (givesUp()) {
                // The console keeps failing the check itself: report it as a failed save.
                g_LoadSave.SetSaveLoadError(SAVELOAD_ERROR_SAVE_FAILED);
                go(eLoadSaveFlow_SaveErrorCreate);
            }
            break;

        case eLoadSaveFlow_CheckEnoughSpaceError:
            if (int answer = popup(eDialogStyle_ContinueSaveOrWiiMenu)) {
                if (answer != eDialogResult_Continue) g_ExitToOs = 1;
                go(eLoadSaveFlow_Deinit);
            }
            break;

        case eLoadSaveFlow_CreateNewSave:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCreateQuestion));
            if (int answer = popup(eDialogStyle_YesNo)) {
                if (answer == eDialogResult_Yes) {
                    openProgress(kTextCreating);
                    disableHome();
                    g_LoadSave.StoreGameSettingsSaveData();
                    g_LoadSave.StoreStoryProfileSaveData();
                    m_RetryFrames = 0;
                    go(eLoadSaveFlow_CreatingNewSave);
                } else {
                    go(eLoadSaveFlow_CancelSaveConfirmation);
                }
            }
            break;

        case eLoadSaveFlow_CancelSaveConfirmation:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCancelCreate));
            if (int answer = popup(eDialogStyle_YesNo))
                go(answer == eDialogResult_Yes ? eLoadSaveFlow_AutosaveDisabledMessage : eLoadSaveFlow_CreateNewSave);
            break;

        case eLoadSaveFlow_CreatingNewSave:
            popup(eDialogStyle_CodeControlled);
            if (g_LoadSave.SaveGame(0) == 1) {
                g_GameSettings.Mirror();
                g_LoadSave.StoreGameSettingsSaveData();
                g_LoadSave.StoreStoryProfileSaveData();
                closeProgress(eLoadSaveFlow_CreateNewSaveDone);
            } else if (givesUp()) {
                closeProgress(eLoadSaveFlow_SaveErrorCreate);
            }
            break;

        case eLoadSaveFlow_CreateNewSaveDone:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextCreated));
            if (popup(eDialogStyle_Continue)) go(eLoadSaveFlow_AutosaveCaution);
            break;

        case eLoadSaveFlow_AutosaveCaution:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextAutosaveOn));
            if (popup(eDialogStyle_Continue)) {
                g_GameSettings.m_Current.bAutoSave = 1;
                go(eLoadSaveFlow_Deinit);
            }
            break;

        case eLoadSaveFlow_SaveCheck:
            if (g_LoadSave.SaveGameExists(0)) {
                if (g_LoadSave.m_bCurrentMemCardCorrupt) {
                    // The file is a damaged save the player chose to keep: no save, an autosave neither,
                    // replaces it without asking.
                    OpenPopup(*this, Text(kTextOverwriteDamaged));
                    popup(eDialogStyle_YesNo);
                    go(eLoadSaveFlow_OverwritePrompt);
                } else if (m_Process != SAVELOAD_PROCESS_AUTOSAVE && dataType == eLoadSaveDataType_GameSettings) {
                    OpenPopup(*this, Text(kTextOverwrite));
                    popup(eDialogStyle_YesNo);
                    go(eLoadSaveFlow_OverwritePrompt);
                } else {
                    go(eLoadSaveFlow_Saving_Pre);
                }
            } else {
                m_RetryFrames = 0;
                go(eLoadSaveFlow_CheckEnoughSpace);
            }
            break;

        case eLoadSaveFlow_OverwritePrompt:
            if (int answer = popup(eDialogStyle_YesNo))
                go(answer == eDialogResult_Yes ? eLoadSaveFlow_Saving_Pre : eLoadSaveFlow_Deinit);
            break;

        case eLoadSaveFlow_Saving_Pre:
            disableHome();
            g_LoadSave.m_MirrorSaveGameData = g_LoadSave.m_SaveGameData;
            storeParts();
            openProgress(kTextSaving);
            go(eLoadSaveFlow_SaveWaitForPopup);
            break;

        case eLoadSaveFlow_SaveWaitForPopup:
            // The message is fully on screen before the write holds the frame.
            popup(eDialogStyle_CodeControlled);
            if (GenPop.m_Mode >= eDialogMode_Running) go(eLoadSaveFlow_Saving);
            break;

        case eLoadSaveFlow_Saving:
            if (g_LoadSave.SaveGame(0)) {
                g_GameSettings.Mirror();
                closeProgress(eLoadSaveFlow_SaveDone);
            } else {
                // The record goes back to what it was before the write; the file keeps the old save.
                g_LoadSave.m_SaveGameData = g_LoadSave.m_MirrorSaveGameData;
                closeProgress(eLoadSaveFlow_SaveErrorCreate);
            }
            break;

        case eLoadSaveFlow_SaveDone:
            if (GenPop.m_Mode == eDialogMode_Disabled)
                OpenPopup(*this, Text(m_Process == SAVELOAD_PROCESS_DELETE ? kTextDeleted : kTextSaved));
            if (popup(eDialogStyle_TimeOut)) go(eLoadSaveFlow_Deinit);
            break;

        case eLoadSaveFlow_SaveErrorCreate: {
            const eSAVELOAD_ERROR error = g_LoadSave.m_SaveLoadError;
            const bool damaged =
                error == SAVELOAD_ERROR_DATA_CORRUPT || error == SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT;
            // The general text says the old save is kept: only when there is one.
            uint32_t text = kTextSaveFailed;
            if (error == SAVELOAD_ERROR_DELETE_FAILED) text = kTextDeleteFailed;
            else if (damaged || g_LoadSave.m_bCurrentMemCardCorrupt) text = kTextSaveDamaged;
            else if (!g_LoadSave.SaveGameExists(0)) text = kTextSaveFailedNoSave;
            g_LoadSave.SetSaveLoadError(error);
            OpenPopup(*this, Text(text));
            popup(eDialogStyle_ContinueSaveOrDelete);
            go(eLoadSaveFlow_SaveErrorDisplay);
            break;
        }

        case eLoadSaveFlow_SaveErrorDisplay:
        case eLoadSaveFlow_LoadErrorDisplay: {
            const eDialogStyle style = state.Get(depth) == eLoadSaveFlow_SaveErrorDisplay
                                           ? eDialogStyle_ContinueSaveOrDelete
                                           : eDialogStyle_ContinueLoadOrDelete;
            if (int answer = popup(style)) {
                if (answer == eDialogResult_Delete && !g_LoadSave.SaveGameExists(0)) {
                    // Nothing to delete: the operation starts again.
                    go(eLoadSaveFlow_Init);
                } else if (answer == eDialogResult_Delete) {
                    openProgress(kTextDeleting);
                    m_RetryFrames = 0;
                    go(eLoadSaveFlow_Deleting);
                } else if (style == eDialogStyle_ContinueLoadOrDelete && m_Process == SAVELOAD_PROCESS_BOOTUP) {
                    go(eLoadSaveFlow_Deinit);
                } else {
                    go(eLoadSaveFlow_AutosaveDisabledMessage);
                }
            }
            break;
        }

        case eLoadSaveFlow_Deleting:
            popup(eDialogStyle_CodeControlled);
            // A file that is already gone counts as deleted; anything still in the save's place does not.
            if (g_LoadSave.DeleteWiiSaveInfo() || !g_LoadSave.SaveGameExists(0)) {
                g_LoadSave.m_bCurrentMemCardCorrupt = 0;
                closeProgress(eLoadSaveFlow_DeleteDone);
            } else if (givesUp()) {
                g_LoadSave.SetSaveLoadError(SAVELOAD_ERROR_DELETE_FAILED);
                closeProgress(eLoadSaveFlow_SaveErrorCreate);
            }
            break;

        case eLoadSaveFlow_DeleteDone:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextDeleted));
            if (popup(eDialogStyle_Continue)) go(eLoadSaveFlow_Init);
            break;

        case eLoadSaveFlow_AutosaveDisabledMessage:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextAutosaveOff));
            if (popup(eDialogStyle_Continue)) {
                g_GameSettings.m_Current.bAutoSave = 0;
                go(eLoadSaveFlow_Deinit);
            }
            break;

        case eLoadSaveFlow_LoadCheck:
            if (g_LoadSave.SaveGameExists(0)) {
                go(eLoadSaveFlow_Loading_Pre);
            } else {
                m_RetryFrames = 0;
                go(eLoadSaveFlow_CheckEnoughSpace);
            }
            break;

        case eLoadSaveFlow_Loading_Pre:
            disableHome();
            openProgress(kTextLoading);
            go(eLoadSaveFlow_Loading);
            break;

        case eLoadSaveFlow_Loading:
            if (g_LoadSave.LoadGame(0)) {
                g_GameSettings.Mirror();
                closeProgress(eLoadSaveFlow_LoadDone);
                if (Stores(dataType, eLoadSaveDataType_GameSettings)) g_LoadSave.RestoreGameSettingsSaveData();
            } else {
                closeProgress(eLoadSaveFlow_LoadErrorCreate);
            }
            break;

        case eLoadSaveFlow_LoadDone:
            if (GenPop.m_Mode == eDialogMode_Disabled) OpenPopup(*this, Text(kTextLoaded));
            if (popup(eDialogStyle_TimeOut)) go(eLoadSaveFlow_Deinit);
            break;

        case eLoadSaveFlow_LoadErrorCreate: {
            const eSAVELOAD_ERROR error = g_LoadSave.m_SaveLoadError;
            const bool damaged = error == SAVELOAD_ERROR_INVALID_VERSION || error == SAVELOAD_ERROR_DATA_CORRUPT ||
                                 error == SAVELOAD_ERROR_WII_SYSTEM_MEMORY_CORRUPT;
            OpenPopup(*this, Text(damaged ? kTextLoadDamaged : kTextLoadFailed));
            popup(eDialogStyle_ContinueLoadOrDelete);
            g_LoadSave.m_bCurrentMemCardCorrupt = 1;
            go(eLoadSaveFlow_LoadErrorDisplay);
            break;
        }

        case eLoadSaveFlow_Deinit:
            MemCardDeactivate();
            go(eLoadSaveFlow_Init);
            return true;

        default:
            break;
    }
    return false;
}
