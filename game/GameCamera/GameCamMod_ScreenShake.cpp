// The screen-shake modifier: decay by a smoothstep of the time left, phases advancing at the decayed
// rate, location offsets along the view's rotation axes (cosine-table sines), rotations wrapped after
// each addition.
#include "game/GameCamera/GameCamMod_ScreenShake.h"

#include <cmath>

namespace {

// Applies one shake record to a finished view for one frame. UpdateScreenShake counts the record's
// time down, turns what is left into a fading strength and adds sine offsets to location, rotation
// and field of view. The phases are kept in the record, so each call continues the wave where the
// last one stopped, and callers must pass the stored record, not a copy. Record equality is how an
// expired shake is found in the list.
bool SameVector(const FVector& A, const FVector& B) { return A.x == B.x && A.y == B.y && A.z == B.z; }
bool SameParams(const FShakeParams& A, const FShakeParams& B) {
    return A.X == B.X && A.Y == B.Y && A.Z == B.Z && A.Padding == B.Padding;
}
bool IsZero(const FVector& V) { return V.x == 0.0f && V.y == 0.0f && V.z == 0.0f; }

float StdSin(float Radians) { return float(std::sin(double(Radians))); }

}  // namespace

bool FGameScreenShakeStruct::operator==(const FGameScreenShakeStruct& O) const {
    return TimeToGo == O.TimeToGo && TimeDuration == O.TimeDuration && SameVector(RotAmplitude, O.RotAmplitude) &&
           SameVector(RotFrequency, O.RotFrequency) && SameVector(RotSinOffset, O.RotSinOffset) &&
           SameParams(RotParam, O.RotParam) && SameVector(LocAmplitude, O.LocAmplitude) &&
           SameVector(LocFrequency, O.LocFrequency) && SameVector(LocSinOffset, O.LocSinOffset) &&
           SameParams(LocParam, O.LocParam) && FOVAmplitude == O.FOVAmplitude && FOVFrequency == O.FOVFrequency &&
           FOVSinOffset == O.FOVSinOffset && FOVParam == O.FOVParam;
}

void UGameCamMod_ScreenShake::UpdateScreenShake(float DeltaTime, FGameScreenShakeStruct& Shake, FTQOR& OutPOV) {
    Shake.TimeToGo -= DeltaTime;
    if (Shake.TimeToGo <= 0.0f) {
        for (int32_t i = 0; i < Shakes.Num(); ++i) {
            // A record passed by reference from Shakes has its countdown already in the array and
            // so equals itself. A separate copy would differ in TimeToGo and not be found.
            if (Shakes(i) == Shake) {
                Shakes.Remove(i);
                break;
            }
        }
        // Shake may now refer to a different element or one past the end, so nothing reads it
        // again. A caller looping over Shakes must allow for the list having shrunk.
        return;
    }

    float ShakePct = Shake.TimeToGo / Shake.TimeDuration;
    if (ShakePct < 0.0f) ShakePct = 0.0f;
    // Without the clamp a ratio of 1.5 would give 2.25 * (3 - 3) = 0 in the next step, silencing
    // the shake.
    if (ShakePct > 1.0f) ShakePct = 1.0f;
    // Eases the fade at both ends: with 0.75 of the time left the strength is 0.84, at half it is
    // 0.5, at 0.25 it is 0.16.
    ShakePct = ShakePct * ShakePct * (3.0f - 2.0f * ShakePct);
    if (ShakePct <= 0.0f) return;

    if (!IsZero(Shake.LocAmplitude)) {
        float Offset[3] = {0.0f, 0.0f, 0.0f};
        float* Phase[3] = {&Shake.LocSinOffset.x, &Shake.LocSinOffset.y, &Shake.LocSinOffset.z};
        const float Amp[3] = {Shake.LocAmplitude.x, Shake.LocAmplitude.y, Shake.LocAmplitude.z};
        const float Freq[3] = {Shake.LocFrequency.x, Shake.LocFrequency.y, Shake.LocFrequency.z};
        for (int c = 0; c < 3; ++c) {
            // A still axis keeps its phase unchanged. For the others the strength also scales the
            // phase step, so the wave slows as it fades: frequency 20 at strength 0.5 advances 10
            // radians a second.
            if (Amp[c] == 0.0f) continue;
            *Phase[c] += ShakePct * DeltaTime * Freq[c];
            Offset[c] = ShakePct * Amp[c] * StdSin(*Phase[c]);
        }
        // Built before the rotation block below, so the location offsets follow the view's axes as
        // they were before this shake turned them.
        const FRotationMatrix Axes(OutPOV.Rotation);
        const float* E = Axes.element;
        for (int Row = 0; Row < 3; ++Row) {
            // Offset[c] moves along column c of the matrix; the row selects which location
            // component receives it.
            const float Add = Offset[0] * E[4 * Row + 0] + Offset[1] * E[4 * Row + 1] + Offset[2] * E[4 * Row + 2];
            (&OutPOV.Location.x)[Row] += Add;
        }
    }

    if (!IsZero(Shake.RotAmplitude)) {
        float Offset[3] = {0.0f, 0.0f, 0.0f};
        float* Phase[3] = {&Shake.RotSinOffset.x, &Shake.RotSinOffset.y, &Shake.RotSinOffset.z};
        const float Amp[3] = {Shake.RotAmplitude.x, Shake.RotAmplitude.y, Shake.RotAmplitude.z};
        const float Freq[3] = {Shake.RotFrequency.x, Shake.RotFrequency.y, Shake.RotFrequency.z};
        for (int c = 0; c < 3; ++c) {
            if (Amp[c] == 0.0f) continue;
            *Phase[c] += ShakePct * DeltaTime * Freq[c];
            Offset[c] = Amp[c] * StdSin(*Phase[c]);
        }
        for (float& O : Offset) O *= ShakePct;
        OutPOV.Rotation.Pitch = FRotator::AddAngles(OutPOV.Rotation.Pitch, Offset[0]);
        OutPOV.Rotation.Yaw = FRotator::AddAngles(OutPOV.Rotation.Yaw, Offset[1]);
        OutPOV.Rotation.Roll = FRotator::AddAngles(OutPOV.Rotation.Roll, Offset[2]);
    }

    if (Shake.FOVAmplitude != 0.0f) {
        Shake.FOVSinOffset += ShakePct * DeltaTime * Shake.FOVFrequency;
        OutPOV.FOV += ShakePct * Shake.FOVAmplitude * StdSin(Shake.FOVSinOffset);
    }
}
