// Drives the development tools' own frame loops from inside the frames: a list of steps run by a task
// after every other task of the frame, one step at a time, each repeated until it reports that it is
// done. Choosing a row of the open list dialog sets the answer the dialog's owner reads after the frame.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/OpenFileDialog.h"
#include "engine/UIObject.h"
#include "tests/engine/ui/UIFixture.h"

class ToolScriptTest : public UITest {
protected:
    using Step = std::function<bool()>;

    // Runs `steps` in order from the next frame on; the steps left show in Remaining().
    void Script(std::vector<Step> steps) {
        m_Steps = std::move(steps);
        m_Next = 0;
        m_Frames = 0;
        if (m_Running) return;
        m_Running = true;
        AddTask(1, [this] {
            ++m_Frames;
            if (m_Next < m_Steps.size() && m_Steps[m_Next]()) ++m_Next;
            // A script that does not finish ends the tools so the test cannot hang.
            if (m_Frames > kFrameLimit) UIQuitFlag = 1;
        });
    }
    size_t Remaining() const { return m_Steps.size() - m_Next; }
    int Frames() const { return m_Frames; }

    // The row of the open list dialog showing `text`, or -1.
    static int32_t RowOf(const char* text) {
        for (long i = 0; i < OpenFileDialogFileListSize; ++i)
            if (!std::strcmp(OpenFileDialogFileList[i], text)) return int32_t(i);
        return -1;
    }
    // A step choosing the row showing `text` once the open list shows it.
    static Step Choose(const char* text) {
        return [text] {
            const int32_t row = RowOf(text);
            if (!OpenFileDialogPtr || ListDialogState != LIST_DIALOG_STATE_IDLE || row < 0) return false;
            ListDialogSelection = row;
            ListDialogState = LIST_DIALOG_STATE_SELECT;
            return true;
        };
    }
    // A step cancelling the open list.
    static Step CancelList() {
        return [] {
            if (!OpenFileDialogPtr) return false;
            ListDialogState = LIST_DIALOG_STATE_CLOSE;
            return true;
        };
    }
    // A step waiting `frames` frames.
    static Step Wait(int frames) {
        auto left = std::make_shared<int>(frames);
        return [left] { return --*left <= 0; };
    }
    // A step running `action` once.
    static Step Do(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }

    static constexpr int kFrameLimit = 2000;

private:
    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    int m_Frames = 0;
    bool m_Running = false;
};
