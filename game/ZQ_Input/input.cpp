// The input handler: signals from the pad ring, the controller scheme and the pawn's facing.
#include "game/ZQ_Input/input.h"

#include <cmath>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "game/GameSettings.h"
#include "game/ZQ_Input/PadBuffer.h"

// Turns one port's newest pad record into the signal table that Signal reads. Tick first compares
// the stick with the reference vector through a small argument stack, then maps buttons through
// the controller scheme, with one branch for GC and classic controllers and one for the nunchuk,
// and last mirrors the d-pad and reports two-button presses. The order matters: combined signals
// use the direction results, and the last steps read what the branches wrote. SignalArray is not
// cleared between ticks, so a slot that a tick does not write keeps its last value.
FName ZQ_Input[EButton_MAX];

// Keep the initialisers in step with USED_INPUT_SIGNAL_COUNT: with too few, the rest of the array
// would be filled with 0, which is itself a signal index.
const int32_t UsedInputSignalNames[USED_INPUT_SIGNAL_COUNT] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71,
    88, 89, 90, 21, 93, 94,
    108, 109, 110, 111, 112, 113, 115, 116,
    100, 101, 102, 103,
    118, 119, 120, 121, 122, 123, 124, 125, 126,
};

namespace {

// The name table is built once, on the first lookup, after the name pool exists.
void BuildSignalNames() {
    static bool Built = false;
    if (Built) return;
    for (int i = 0; i < EButton_MAX; ++i) ZQ_Input[i] = FName(ZQ_InputSignalText[i]);
    Built = true;
}

// Controller-kind values of the remote's extension.
constexpr int EXTENSION_NUNCHUK = 1;
constexpr int EXTENSION_CLASSIC = 2;

// Scheme slots.
enum {
    SLOT_PUNCH = 0, SLOT_KICK = 1, SLOT_GRAB = 2, SLOT_ACTION = 3, SLOT_LEFTTRIGGER = 4, SLOT_SHIFT = 5,
    SLOT_RUN = 6, SLOT_COUNTER = 7, SLOT_REVERSAL = 8, SLOT_REMOTE_ENTRY6 = 10,
};

// Tests each operand for nonzero because a direction is 1 while a button term is a mask bit: 1 and
// 4 give 1 here, whereas 1 & 4 would be 0.
int32_t Both(uint32_t a, uint32_t b) { return (a != 0 && b != 0) ? 1 : 0; }

// The logical button number of a one-bit pad mask, as the held-time counters are indexed.
constexpr unsigned ButtonOf(uint32_t mask) { return unsigned(__builtin_ctz(mask)); }

}  // namespace

// A new handler is silent for two reasons: Disabled is 1 and padID is ALLPADS, which Tick rejects.
// It needs both SetController with a port from 0 to 3 and Disable(0) before it computes signals.
// MultiButtonPress is -1 while no button pair is being reported.
UZQ_InputHandler::UZQ_InputHandler()
    : padID(ALLPADS), VectorX(0), VectorY(128), ValueToward(0), ValueAway(0), CharacterLeft(0), CharacterRight(0),
      RemoteAccelData(0.0f), NunchukAccelData(0.0f), Disabled(1), arguments{}, argumentsIndex(0), SignalArray{},
      MultiButtonState(0), MultiButtonEventCounter(0), bIsShiftDown(0), bIsCounterDown(0), ButtonDown(0),
      MultiButtonPress(-1) {}

UZQ_InputHandler::~UZQ_InputHandler() {}

int UZQ_InputHandler::Signal(int index) const {
    if (Disabled || padID == MAPPING_INVALID) return 0;
    if (index < 0 || index >= INPUT_SIGNAL_COUNT) return 0;
    return SignalArray[index];
}

int UZQ_InputHandler::Signal(FName name) const {
    if (Disabled || padID == MAPPING_INVALID) return 0;
    BuildSignalNames();
    // A linear search over the names. The hit goes through the virtual Signal(int), so an override
    // of that method also governs lookups by name.
    for (int i = 0; i < EButton_MAX; ++i)
        if (ZQ_Input[i] == name) return Signal(i);
    QorAssertFail("FALSE", "input", __LINE__, "ZQ_Input - Unknown Signal Requested");
}

void UZQ_InputHandler::SetController(int newPad) {
    QOR_ASSERT_MSG(newPad < ALLPADS && newPad >= MAPPING_INVALID, "(newPad < ALLPADS && newPad >= MAPPING_INVALID)",
                   "input", __LINE__, "Invalid Controller ID %d requested\n", newPad);
    padID = newPad;
}

// The stored signals are not cleared. Reads give 0 while disabled, and after enabling again they
// give the last computed values until the next Tick.
void UZQ_InputHandler::Disable(int disabled) { Disabled = disabled; }
int UZQ_InputHandler::IsDisabled() const { return Disabled; }

// AngleDiff normalises both vectors, so the factor 128 does not affect the test's result beyond
// how finely the direction survives conversion to an integer.
void UZQ_InputHandler::SetVectorX(float x) { VectorX = MathTableIndex(128.0f * x); }
void UZQ_InputHandler::SetVectorY(float y) { VectorY = MathTableIndex(128.0f * y); }

FVector UZQ_InputHandler::GetDesiredMovement(float x, float y) const {
    s_Vector3 v = {-x / 128.0f, 0.0f, -y / 128.0f, 0.0f};
    // The deflection is saved before normalising and put back at the end, so the camera's tilt
    // changes the direction but not the length. It is not capped at 1: x and y both at 128 give
    // about 1.41.
    const float m = std::sqrt(v.x * v.x + v.z * v.z);
    Vect3Normal(&v, &v);
    if (DrawContext.viewport != nullptr) {
        const float* e = DrawContext.viewport->cameraMatrix.element;
        const s_Vector3 r = {e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
                             e[8] * v.x + e[9] * v.y + e[10] * v.z, 0.0f};
        v = r;
    }
    // Dropping the vertical part shortens the vector when the camera is tilted, hence the second
    // normalisation.
    v.y = 0.0f;
    Vect3Normal(&v, &v);
    return FVector(v.x * m, v.y * m, v.z * m);
}

// The index goes on counting past the five slots, so pushes and pops stay paired. A value that did
// not fit is dropped, and its Pop gives 0.
void UZQ_InputHandler::Push(int32_t value) {
    if (argumentsIndex < 5) arguments[argumentsIndex] = value;
    ++argumentsIndex;
}

int32_t UZQ_InputHandler::Pop() {
    if (argumentsIndex <= 0) return 0;
    --argumentsIndex;
    return argumentsIndex < 5 ? arguments[argumentsIndex] : 0;
}

void UZQ_InputHandler::AxisArgument(int frame, int axis) {
    QOR_ASSERT_MSG(PadFrame[frame].valid, "PadFrame[frame].valid", "input", __LINE__,
                   "Checking pad before pad is valid.\n");
    Push(PadFrame[frame].Pad[padID].analog[axis]);
}

// Pops in the reverse of DirectionTest's push order: width, reference y and x, then stick y and x.
// The thresholds are cosines of half the width, so 90 accepts up to 45 degrees to either side.
// Stick (50, 100) against reference (0, 128) gives a dot product of about 0.894, which passes at
// width 90 and fails at 45 and 30. Other widths reach the assertion.
void UZQ_InputHandler::AngleDiff() {
    const float Width = float(Pop());
    const float ry = float(Pop()), rx = float(Pop());
    const float sy = float(Pop()), sx = float(Pop());
    const float rl = std::sqrt(rx * rx + ry * ry), sl = std::sqrt(sx * sx + sy * sy);
    // A zero-length vector has no direction and would divide by zero below, so it counts as no
    // match.
    if (rl < 0.0001f || sl < 0.0001f) {
        Push(0);
        return;
    }
    const float Dot = (rx / rl) * (sx / sl) + (ry / rl) * (sy / sl);
    if (Dot < 0.0f) {
        Push(0);
        return;
    }
    float Threshold = 0.0f;
    if (Width == 90.0f)
        Threshold = 0.7071f;
    else if (Width == 45.0f)
        Threshold = 0.9238795f;
    else if (Width == 30.0f)
        Threshold = 0.9659258f;
    else
        QorAssertFail("FALSE", "input", __LINE__, "Unknown Threshold Angle\n");
    Push(Dot > Threshold ? 1 : 0);
}

int32_t UZQ_InputHandler::DirectionTest(int32_t rx, int32_t ry, int32_t width) {
    AxisArgument(CurrentPadFrame, 4);
    AxisArgument(CurrentPadFrame, 6);
    const int32_t y = Pop(), x = Pop();
    // The dead zone is a square: (37, 37) is ignored, while (38, 0) goes on to the angle test.
    if (x > -38 && x < 38 && y > -38 && y < 38) return 0;
    Push(x);
    Push(y);
    Push(rx);
    Push(ry);
    Push(width);
    AngleDiff();
    return Pop();
}

// The left and right references are the facing vector turned a quarter either way: with the
// initial (0, 128), left tests against (128, 0) and right against (-128, 0). The cones do not
// overlap, so at most one of the four results is set, and a stick between cones, such as 30
// degrees off the facing, sets none.
void UZQ_InputHandler::Toward() { ValueToward = DirectionTest(VectorX, VectorY, 30); }
void UZQ_InputHandler::Away() { ValueAway = DirectionTest(-VectorX, -VectorY, 90); }
void UZQ_InputHandler::CharLeft() { CharacterLeft = DirectionTest(VectorY, -VectorX, 45); }
void UZQ_InputHandler::CharRight() { CharacterRight = DirectionTest(-VectorY, VectorX, 45); }

void UZQ_InputHandler::Tick() {
    // A handler without a real port (none, or every pad) has no controller scheme: it stays quiet.
    if (Disabled || padID < 0 || padID >= ALLPADS || ZQ_InputUpdateThreadPtr == nullptr) return;
    argumentsIndex = 0;
    Toward();
    Away();
    CharLeft();
    CharRight();

    const uint32_t* S = g_GameSettings.GetControllerSchemeByController(padID);
    const s_pad& P = PadFrame[CurrentPadFrame].Pad[padID];
    int32_t* Sig = SignalArray;

    // These two slots carry the raw stick axes that DirectionTest reads, so they can be negative
    // and are not pressed flags.
    Sig[EButton_SHIFT_PUNCH] = P.analog[4];
    Sig[EButton_SHIFT_KICK] = P.analog[6];
    Sig[EButton_TOWARD] = ValueToward;
    Sig[EButton_AWAY] = ValueAway;
    Sig[EButton_CHARACTER_LEFT] = CharacterLeft;
    Sig[EButton_CHARACTER_RIGHT] = CharacterRight;
    // Button signals taken straight from a mask hold the masked bit rather than 1, so readers
    // should test for nonzero. Those from bnew mark new presses, those from bdown a button that is
    // down.
    Sig[EButton_DPAD_UP] = int32_t(P.bnew & PAD_UP);
    Sig[EButton_DPAD_DOWN] = int32_t(P.bnew & PAD_DOWN);
    Sig[EButton_DPAD_LEFT] = int32_t(P.bnew & PAD_LEFT);
    Sig[EButton_DPAD_RIGHT] = int32_t(P.bnew & PAD_RIGHT);

    if (S != nullptr) {
        auto New = [&](int k) { return P.bnew & S[k]; };
        auto Down = [&](int k) { return P.bdown & S[k]; };
        auto Rel = [&](int k) { return P.breleased & S[k]; };
        // Held for six input ticks or more.
        auto Held = [&](uint32_t mask) { return (InputButtonHeldTime(padID, ButtonOf(mask)) / 60.0f >= 0.1f) ? 1 : 0; };
        const int Extension = ContGetType(padID);
        if (ContGetGCAvailable(padID) || Extension == EXTENSION_CLASSIC) {
            const bool GC = ContGetGCAvailable(padID) != 0;
            // Slots 0 to 3 run in the same order as the signals from EButton_PUNCH,
            // EButton_TOWARD_PUNCH and EButton_AWAY_PUNCH, so one index serves all of them.
            // Reordering either side breaks the mapping.
            for (int k = 0; k < 4; ++k) {
                Sig[EButton_PUNCH + k] = int32_t(New(k));
                Sig[EButton_TOWARD_PUNCH + k] = Both(ValueToward, New(k));
                Sig[EButton_AWAY_PUNCH + k] = Both(ValueAway, New(k));
            }
            Sig[EButton_RUN] = int32_t(Down(SLOT_RUN));
            Sig[EButton_LEFTTRIGGER] = int32_t(New(SLOT_LEFTTRIGGER));
            Sig[EButton_COUNTER] = int32_t(New(SLOT_COUNTER));
            Sig[EButton_REVERSAL] = int32_t(New(SLOT_REVERSAL));
            // Held looks up a single counter by the mask's lowest set bit, so it needs one-button
            // masks. The buttons here are fixed, not taken from the scheme.
            Sig[EButton_HOLD_BLOCK] = GC ? ((Held(PAD_UP) || Held(PAD_LEFT)) ? 1 : 0) : Held(PAD_SHOULDER_R);
            Sig[EButton_RELEASE_BLOCK] = int32_t(Rel(SLOT_COUNTER));
            Sig[EButton_HOLD_STRIKE] = GC ? Held(PAD_SELECT) : Held(PAD_SHOULDER_L);
            Sig[EButton_RELEASE_STRIKE] = int32_t(Rel(SLOT_REVERSAL));
            Sig[EButton_HOLD_STRONG_STRIKE] = int32_t(Down(SLOT_KICK));
            Sig[EButton_RELEASE_STRONG_STRIKE] = int32_t(Rel(SLOT_KICK));
            Sig[EButton_HOLD_GRAB] = int32_t(Down(SLOT_GRAB));
            Sig[EButton_RELEASE_GRAB] = int32_t(Rel(SLOT_GRAB));
            Sig[EButton_HOLD_STRONG_GRAB] = int32_t(Down(SLOT_ACTION));
            Sig[EButton_RELEASE_STRONG_GRAB] = int32_t(Rel(SLOT_ACTION));
            Sig[EButton_CHARACTER_LEFT_ACTION] = Both(CharacterLeft, New(SLOT_LEFTTRIGGER));
            Sig[EButton_CHARACTER_RIGHT_ACTION] = Both(CharacterRight, New(SLOT_LEFTTRIGGER));
            Sig[EButton_SHIFT_GRAB] = P.analog[14];
            Sig[EButton_SHIFT_ACTION] = P.analog[16];
            // Positive on axis 14 means left. A reading of 101 sets the left signal, and anything
            // from -100 to 100 sets neither side.
            Sig[EButton_RightAnalog_Left] = P.analog[14] > 100 ? 1 : 0;
            Sig[EButton_RightAnalog_Right] = P.analog[14] < -100 ? 1 : 0;
            Sig[EButton_RightAnalog_Up] = P.analog[16] > 100 ? 1 : 0;
            Sig[EButton_RightAnalog_Down] = P.analog[16] < -100 ? 1 : 0;
            if (GC) {
                Sig[EButton_DB_LB_RB] = Both(New(SLOT_LEFTTRIGGER), New(SLOT_REVERSAL));
                // Up and left serve as block buttons on this controller, so the d-pad values
                // written earlier are wiped. The face signals are copied later and therefore read
                // 0 as well.
                Sig[EButton_DPAD_UP] = 0;
                Sig[EButton_DPAD_LEFT] = 0;
            } else {
                Sig[EButton_DB_LB_RB] = Both(New(SLOT_COUNTER), New(SLOT_REVERSAL));
                for (int Cleared : {EButton_SHIFT_COUNTER, EButton_L3R3, EButton_TOWARD_COUNTER, EButton_AWAY_COUNTER,
                                    EButton_CHARGE_GRAB, EButton_L3, EButton_R3, EButton_SHIFT_AWAY_KICK,
                                    EButton_PLAYER_RELATIVE_LEFT, EButton_PLAYER_RELATIVE_RIGHT})
                    Sig[Cleared] = 0;
            }
        } else if (Extension == EXTENSION_NUNCHUK) {
            bIsShiftDown = int32_t(Down(SLOT_SHIFT));
            bIsCounterDown = int32_t(Down(SLOT_COUNTER));
            // Exactly one of the three modes holds, and counter beats shift. With both buttons
            // down, the punch, kick, grab and action groups are all 0, and the same two buttons
            // give reversal and counter instead.
            const bool Counter = bIsCounterDown != 0, Shift = !Counter && bIsShiftDown != 0;
            const bool Normal = !Counter && !Shift;
            // Punch and grab buttons: punch/grab in normal mode, kick/action in shift mode.
            auto SetGroup = [&](int Base, bool On, int Slot) {
                // Adding the toward and away identifiers to Base lands on the matching signal only
                // while EButton_PUNCH is 0 and the three groups share one order. A group whose
                // mode is off is written as 0, so nothing lingers from the previous mode.
                Sig[Base] = On ? int32_t(New(Slot)) : 0;
                Sig[Base + EButton_TOWARD_PUNCH] = On ? Both(ValueToward, New(Slot)) : 0;
                Sig[Base + EButton_AWAY_PUNCH] = On ? Both(ValueAway, New(Slot)) : 0;
            };
            SetGroup(EButton_PUNCH, Normal, SLOT_PUNCH);
            SetGroup(EButton_KICK, Shift, SLOT_PUNCH);
            SetGroup(EButton_GRAB, Normal, SLOT_GRAB);
            SetGroup(EButton_ACTION, Shift, SLOT_GRAB);
            Sig[EButton_HOLD_STRIKE] = Counter ? Held(PAD_A) : 0;
            Sig[EButton_RELEASE_STRIKE] = Counter ? int32_t(P.breleased & PAD_A) : 0;
            Sig[EButton_HOLD_STRONG_STRIKE] = Shift ? int32_t(Down(SLOT_PUNCH)) : 0;
            Sig[EButton_RELEASE_STRONG_STRIKE] = Shift ? int32_t(Rel(SLOT_PUNCH)) : 0;
            Sig[EButton_HOLD_GRAB] = Normal ? int32_t(Down(SLOT_GRAB)) : 0;
            Sig[EButton_RELEASE_GRAB] = Normal ? int32_t(Rel(SLOT_ACTION)) : 0;
            Sig[EButton_HOLD_STRONG_GRAB] = Shift ? int32_t(Down(SLOT_GRAB)) : 0;
            Sig[EButton_RELEASE_STRONG_GRAB] = Shift ? int32_t(Rel(SLOT_ACTION)) : 0;
            Sig[EButton_COUNTER] = Counter ? int32_t(New(SLOT_GRAB)) : 0;
            Sig[EButton_REVERSAL] = Counter ? int32_t(New(SLOT_PUNCH)) : 0;
            Sig[EButton_HOLD_BLOCK] = Counter ? Held(PAD_B) : 0;
            Sig[EButton_DB_LB_RB] = Counter ? Both(New(SLOT_PUNCH), New(SLOT_GRAB)) : 0;

            float Magnitude = 0.0f;
            ContGetPointerAccMagnitude(padID, &Magnitude, nullptr);
            RemoteAccelData = Magnitude;
            // Swinging the remote replaces the button used in the other branch. The signal stays 1
            // for as long as the magnitude is above 4.5, and it must be set before the two
            // character actions that read it.
            Sig[EButton_LEFTTRIGGER] = RemoteAccelData > 4.5f ? 1 : 0;
            Sig[EButton_RUN] = int32_t(Down(SLOT_RUN));
            Sig[EButton_CHARACTER_LEFT_ACTION] = Both(CharacterLeft, Sig[EButton_LEFTTRIGGER]);
            Sig[EButton_CHARACTER_RIGHT_ACTION] = Both(CharacterRight, Sig[EButton_LEFTTRIGGER]);
            Sig[EButton_RELEASE_BLOCK] = int32_t(Rel(SLOT_COUNTER));
            Sig[EButton_SHIFT_GRAB] = int32_t(New(SLOT_REMOTE_ENTRY6));
            Sig[EButton_SHIFT_ACTION] = 0;
            // Here the d-pad feeds the right-stick signals, so they mark new presses rather than a
            // stick held over.
            Sig[EButton_RightAnalog_Left] = int32_t(P.bnew & PAD_LEFT);
            Sig[EButton_RightAnalog_Right] = int32_t(P.bnew & PAD_RIGHT);
            Sig[EButton_RightAnalog_Up] = int32_t(P.bnew & PAD_UP);
            Sig[EButton_RightAnalog_Down] = int32_t(P.bnew & PAD_DOWN);
        }
    }

    // The face directions follow the d-pad as the controller left it.
    Sig[EButton_FaceUp] = Sig[EButton_DPAD_UP];
    Sig[EButton_FaceDown] = Sig[EButton_DPAD_DOWN];
    Sig[EButton_FaceRight] = Sig[EButton_DPAD_RIGHT];
    Sig[EButton_FaceLeft] = Sig[EButton_DPAD_LEFT];

    ButtonDown = 0;
    // A pair must be newly pressed in the same tick, and punch with grab is checked first. The
    // counter starts at 2 and the block below runs at once, so the pair signal is 1 in this tick
    // (2 to 1) and the next (1 to 0). Only then does MultiButtonPress return to -1 and allow
    // another pair.
    if (MultiButtonPress < 0) {
        if (Sig[EButton_PUNCH] && Sig[EButton_GRAB]) {
            MultiButtonPress = EButton_DB_PUNCH_GRAB;
            MultiButtonEventCounter = 2;
        } else if (Sig[EButton_ACTION] && Sig[EButton_KICK]) {
            MultiButtonPress = EButton_DB_ACTION_KICK;
            MultiButtonEventCounter = 2;
        }
    }
    if (MultiButtonPress > 0 && MultiButtonEventCounter != 0) {
        --MultiButtonEventCounter;
        Sig[MultiButtonPress] = 1;
        Sig[MultiButtonPress == EButton_DB_PUNCH_GRAB ? EButton_DB_ACTION_KICK : EButton_DB_PUNCH_GRAB] = 0;
        if (MultiButtonEventCounter == 0) MultiButtonPress = -1;
    } else {
        Sig[EButton_DB_PUNCH_GRAB] = 0;
        Sig[EButton_DB_ACTION_KICK] = 0;
    }
}
