// The pad ring and the input task.
#include "game/ZQ_Input/PadBuffer.h"

#include "engine/NGC/Wii_Cont.h"
#include "engine/QorThread.h"
#include "game/GameSettings.h"

// Copies the live controller records into a ring of frames and derives the held counts from them.
// A tick moves CurrentPadFrame before it fills the slot, so indexing PadFrame with it gives the
// newest record. ZQ_InputUpdateThreadPtr doubles as the on switch: TickInput returns at once while
// it is null, so startup creates the task before its own ticks.
PadBuffer PadFrame[PAD_RING_FRAMES];
int8_t CurrentPadFrame = 0;
int32_t PadDownTime[PAD_RING_RECORDS][PAD_BITS];
s_thread* ZQ_InputUpdateThreadPtr = nullptr;
int32_t ZQ_Input_ManagerLocals = 0;

void ZQ_InputStartup() {
    ZQ_Input_ManagerLocals = 0;
    ZQ_InputUpdateThreadPtr = ThreadInsertPriorityDebug("ZQ_InputUpdateThread", nullptr, &ZQ_Input_ManagerLocals,
                                                        ZQ_InputUpdateThread, nullptr, 9399);
    // Fill the whole ring with real controller data before the first handler reads it.
    InitInput();
    // From frame 0, eleven ticks fill frames 1 to 9, then 0, then 1 again, which ends as the
    // newest. In ad-hoc play they change nothing and the neutral frames stay.
    for (int i = 0; i < PAD_RING_FRAMES + 1; ++i) TickInput();
}

void ZQ_InputShutdown() {
    if (ZQ_InputUpdateThreadPtr == nullptr) return;
    ThreadKill(ZQ_InputUpdateThreadPtr);
    ZQ_InputUpdateThreadPtr = nullptr;
}

void ZQ_InputUpdateThread(s_thread*, void*) { TickInput(); }

void InitInput() {
    for (PadBuffer& Frame : PadFrame) {
        Frame.valid = 1;
        for (s_pad& P : Frame.Pad) {
            P.bdown = P.bnew = P.breleased = P.brepeat = 0;
            P.analog[4] = P.analog[6] = 0;
        }
    }
    for (auto& Record : PadDownTime)
        for (int32_t& Count : Record) Count = 0;
    CurrentPadFrame = 0;
}

// Ad-hoc play reads no input here, so the ring does not advance.
void TickAdhocInput() {}

void TickInput() {
    if (ZQ_InputUpdateThreadPtr == nullptr) return;
    if (g_GameSettings.bAdHoc) {
        TickAdhocInput();
        return;
    }
    CurrentPadFrame = int8_t((CurrentPadFrame + 1) % PAD_RING_FRAMES);
    PadBuffer& Frame = PadFrame[CurrentPadFrame];
    for (int p = 0; p < PAD_COUNT; ++p) Frame.Pad[p] = Pad[p];
    Frame.Pad[PAD_COUNT] = PadAny;
    Frame.valid = 1;
    // Counts restart at 0 on the first tick without the button. The combined record is counted
    // too, though InputButtonHeldTime accepts only the ports.
    for (int p = 0; p < PAD_RING_RECORDS; ++p)
        for (int b = 0; b < PAD_BITS; ++b)
            PadDownTime[p][b] = (Frame.Pad[p].bdown & (1u << b)) ? PadDownTime[p][b] + 1 : 0;
    for (int p = 0; p < PAD_COUNT; ++p) ContGetPointerAcc(p, &Frame.Remote[p], &Frame.Nunchuk[p]);
}

float InputButtonHeldTime(long pad, unsigned long button) {
    if (pad < 0 || pad >= PAD_COUNT || button >= 29) return 0.0f;
    return float(PadDownTime[pad][button]);
}
