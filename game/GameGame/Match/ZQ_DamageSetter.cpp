// The damage setter: the file's field list and the reader.
#include "game/GameGame/Match/ZQ_DamageSetter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Debug.h"
#include "platform/os/ByteOrder.h"

// Loads a set of damage, cost and multiplier values from a binary file chosen by a style number.
// The style picks a tag, the tag goes into the file name, and LoadData opens that file and walks
// this table, one read per entry. The file holds bare values, so the order of the entries is the
// file's layout: 51 four-byte integers, 30 four-byte floats, then 16 single bytes, 340 bytes in
// all. Moving, adding or dropping an entry shifts each value after it. The offsets place the
// values in memory, so the struct's own member order doesn't matter to the reader.
const FDamageSetterField DamageSetterFileFields[DAMAGE_SETTER_FIELD_COUNT] = {
    {"Strike", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Strike)},
    {"StrongStrike", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongStrike)},
    {"Grab", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Grab)},
    {"Aerial", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Aerial)},
    {"Finishers", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Finishers)},
    {"StrongGrab", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongGrab)},
    {"RunningStrike", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrike)},
    {"RunningGrab", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningGrab)},
    {"RunningStrongStrike", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongStrike)},
    {"RunningStrongGrab", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongGrab)},
    {"Weapons", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Weapons)},
    {"WeaponsBurst", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsBurst)},
    {"WeaponsStrong", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsStrong)},
    {"Strike_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Strike_Impact)},
    {"StrongStrike_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongStrike_Impact)},
    {"Grab_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Grab_Impact)},
    {"Aerial_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Aerial_Impact)},
    {"Finishers_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Finishers_Impact)},
    {"Weapons_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Weapons_Impact)},
    {"WeaponsBurst_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsBurst_Impact)},
    {"WeaponsStrong_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsStrong_Impact)},
    {"StrongGrab_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongGrab_Impact)},
    {"RunningStrike_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrike_Impact)},
    {"RunningGrab_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningGrab_Impact)},
    {"RunningStrongStrike_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongStrike_Impact)},
    {"RunningStrongGrab_Impact", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongGrab_Impact)},
    {"Strike_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Strike_Stun)},
    {"StrongStrike_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongStrike_Stun)},
    {"Grab_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Grab_Stun)},
    {"Aerial_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Aerial_Stun)},
    {"Finishers_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Finishers_Stun)},
    {"Weapons_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Weapons_Stun)},
    {"WeaponsBurst_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsBurst_Stun)},
    {"WeaponsStrong_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsStrong_Stun)},
    {"StrongGrab_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, StrongGrab_Stun)},
    {"RunningStrike_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrike_Stun)},
    {"RunningGrab_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningGrab_Stun)},
    {"RunningStrongStrike_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongStrike_Stun)},
    {"RunningStrongGrab_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, RunningStrongGrab_Stun)},
    {"ExtremeSignature", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ExtremeSignature)},
    {"ChargedStrike", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ChargedStrike)},
    {"ChargedGrab", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ChargedGrab)},
    {"ExtremeSignature_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ExtremeSignature_Stun)},
    {"ChargedStrike_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ChargedStrike_Stun)},
    {"ChargedGrab_Stun", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, ChargedGrab_Stun)},
    {"EnergyCostAttempt", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, EnergyCostAttempt)},
    {"EnergyCostSuccess", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, EnergyCostSuccess)},
    {"Weapons_HeldDamage", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, Weapons_HeldDamage)},
    {"WeaponsBurst_HeldDamage", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsBurst_HeldDamage)},
    {"WeaponsStrong_HeldDamage", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, WeaponsStrong_HeldDamage)},
    {"FinisherCostAttempt", EDamageSetterField::I32, offsetof(UZQ_DamageSetterFields, FinisherCostAttempt)},
    {"Strike_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Strike_Momentum_Multiplier_Attack)},
    {"StrongStrike_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, StrongStrike_Momentum_Multiplier_Attack)},
    {"Grab_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Grab_Momentum_Multiplier_Attack)},
    {"Aerial_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Aerial_Momentum_Multiplier_Attack)},
    {"Finishers_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Finishers_Momentum_Multiplier_Attack)},
    {"Weapons_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Weapons_Momentum_Multiplier_Attack)},
    {"WeaponsBurst_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, WeaponsBurst_Momentum_Multiplier_Attack)},
    {"WeaponsStrong_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, WeaponsStrong_Momentum_Multiplier_Attack)},
    {"Script_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Script_Momentum_Multiplier_Attack)},
    {"StrongGrab_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, StrongGrab_Momentum_Multiplier_Attack)},
    {"RunningStrike_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrike_Momentum_Multiplier_Attack)},
    {"RunningGrab_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningGrab_Momentum_Multiplier_Attack)},
    {"RunningStrongStrike_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrongStrike_Momentum_Multiplier_Attack)},
    {"RunningStrongGrab_Momentum_Multiplier_Attack", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrongGrab_Momentum_Multiplier_Attack)},
    {"Strike_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Strike_Momentum_Multiplier_Victim)},
    {"StrongStrike_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, StrongStrike_Momentum_Multiplier_Victim)},
    {"Grab_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Grab_Momentum_Multiplier_Victim)},
    {"Aerial_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Aerial_Momentum_Multiplier_Victim)},
    {"Finishers_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Finishers_Momentum_Multiplier_Victim)},
    {"Weapons_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Weapons_Momentum_Multiplier_Victim)},
    {"WeaponsBurst_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, WeaponsBurst_Momentum_Multiplier_Victim)},
    {"WeaponsStrong_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, WeaponsStrong_Momentum_Multiplier_Victim)},
    {"Script_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, Script_Momentum_Multiplier_Victim)},
    {"StrongGrab_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, StrongGrab_Momentum_Multiplier_Victim)},
    {"RunningStrike_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrike_Momentum_Multiplier_Victim)},
    {"RunningGrab_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningGrab_Momentum_Multiplier_Victim)},
    {"RunningStrongStrike_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrongStrike_Momentum_Multiplier_Victim)},
    {"RunningStrongGrab_Momentum_Multiplier_Victim", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, RunningStrongGrab_Momentum_Multiplier_Victim)},
    {"EnergyCostRun", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, EnergyCostRun)},
    {"SignatureDamageMultiplier", EDamageSetterField::F32, offsetof(UZQ_DamageSetterFields, SignatureDamageMultiplier)},
    {"Strike_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, Strike_StylePoints)},
    {"StrongStrike_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, StrongStrike_StylePoints)},
    {"Grab_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, Grab_StylePoints)},
    {"Aerial_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, Aerial_StylePoints)},
    {"Finishers_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, Finishers_StylePoints)},
    {"Weapons_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, Weapons_StylePoints)},
    {"WeaponsBurst_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, WeaponsBurst_StylePoints)},
    {"WeaponsStrong_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, WeaponsStrong_StylePoints)},
    {"StrongGrab_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, StrongGrab_StylePoints)},
    {"RunningStrike_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, RunningStrike_StylePoints)},
    {"RunningGrab_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, RunningGrab_StylePoints)},
    {"RunningStrongStrike_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, RunningStrongStrike_StylePoints)},
    {"RunningStrongGrab_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, RunningStrongGrab_StylePoints)},
    {"ExtremeSignature_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, ExtremeSignature_StylePoints)},
    {"ChargedStrike_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, ChargedStrike_StylePoints)},
    {"ChargedGrab_StylePoints", EDamageSetterField::U8, offsetof(UZQ_DamageSetterFields, ChargedGrab_StylePoints)},
};

namespace {

// An existing file that keeps failing to open is given up after this many tries.
constexpr int32_t OPEN_ATTEMPTS = 100;

}  // namespace

// The value is compared whole, not tested bit by bit, so a combination such as 0x30 matches
// neither 0x10 nor 0x20 and takes the default. The results are string literals, which stay valid
// for the whole run and must not be freed.
const char* DamageSetterStyleTag(uint32_t templateStyle) {
    switch (templateStyle) {
        case 0x10: return "ACR";
        case 0x20: return "BRA";
        case 0x40: return "GRA";
        case 0x80: return "BGM";
        // Zero is a style with a tag of its own; it does not mean that no style was given.
        case 0: return "BSA";
        default: return "";
    }
}

// Builds the path relative to wherever FileOpen looks. Style 0x10 gives DAMSETS/DAMACRBE.BIN,
// which is 20 characters and needs 21 bytes with the terminator. A smaller buffer gets a cut-off
// but still terminated name, as long as OutSize is not zero.
void DamageSetterFileName(char* Out, uint32_t OutSize, uint32_t templateStyle) {
    // The style changes only the tag; the letter B after it is passed as a fixed argument, and the
    // E belongs to the format text.
    std::snprintf(Out, OutSize, "DAMSETS/DAM%s%cE.BIN", DamageSetterStyleTag(templateStyle), 'B');
}

// Overwrites the fields in place and returns no result. Nothing is reset first, so whatever the
// file fails to supply stays as it was before the call, be it a default or a value from an earlier
// load. A caller that wants known values in those places has to set them beforehand.
void UZQ_DamageSetter::LoadData(uint32_t templateStyle) {
    char Name[64];
    DamageSetterFileName(Name, sizeof(Name), templateStyle);
    int32_t Handle = FileOpen(Name, "rb");
    // The open above counts as the first try, so this loop adds at most 99 more. FileExist is
    // asked only after a failed open, and a missing file ends the loop at once instead of using up
    // the tries. There is no wait between tries.
    for (int32_t Attempt = 1; Handle <= 0 && Attempt < OPEN_ATTEMPTS && FileExist(Name); ++Attempt)
        Handle = FileOpen(Name, "rb");
    // A handle of zero or less means the open failed. Leaving here skips the close, as there is
    // nothing to close, and all fields are still untouched.
    if (Handle <= 0) return;
    // The file has no header to check: its size is the one thing that tells a damaged copy (a disc pads
    // every file to a multiple of 32 bytes). Fields past the end of a short file keep their values.
    const uint32_t Bytes = FileGetSize(Handle);
    // Rounds up to the next multiple of 32: adding 31 passes the boundary unless the size is
    // already on it, and the mask clears the low five bits. For the 340 bytes the table adds up
    // to, 371 is masked down to 352. The mask works only because 32 is a power of two.
    constexpr uint32_t PADDED_BYTES = (DAMAGE_SETTER_FILE_BYTES + 31) & ~31u;
    // Sizes from the exact length up to the padded length are accepted, since the padding may or
    // may not be counted. Outside that range the message is all that happens: loading still goes
    // on, so a short file supplies the fields it has and the extra bytes of a long one are not
    // read.
    if (Bytes < DAMAGE_SETTER_FILE_BYTES || Bytes > PADDED_BYTES)
        DEBUG_PRINT("DamageSetter: %s is damaged (%u bytes, %u expected)\n", Name, unsigned(Bytes),
                    unsigned(DAMAGE_SETTER_FILE_BYTES));
    // The table's offsets are measured from the start of UZQ_DamageSetterFields, so the pointer is
    // converted to that base before it becomes a byte pointer. Reinterpreting this directly would
    // give wrong addresses if the base part did not sit at the very start of the object.
    unsigned char* const Base = reinterpret_cast<unsigned char*>(static_cast<UZQ_DamageSetterFields*>(this));
    // The file position is never set here; each read simply carries on where the last one stopped.
    // Each pass must therefore consume exactly its field's bytes, whether or not the value is
    // kept.
    for (const FDamageSetterField& Field : DamageSetterFileFields) {
        // Four bytes hold the widest kind of field; a wider kind would need a larger buffer as
        // well as a new size below.
        uint8_t Raw[4];
        // Any kind other than U8 counts as four bytes, so a new kind of another width has to be
        // handled here too.
        const uint32_t Size = Field.Kind == EDamageSetterField::U8 ? 1 : 4;
        // A short read ends the load before anything is stored, so a field is never half written.
        // With a file of 206 bytes the 51 integers fill the first 204, the first float gets only
        // two bytes, and the loop stops with all the integers loaded and the floats and single
        // bytes unchanged. Using break rather than return lets the file still be closed.
        if (FileReadBytes(Handle, Raw, Size) != Size) break;
        if (Field.Kind == EDamageSetterField::U8) {
            // A single byte has no byte order, so it is stored as read.
            Base[Field.Offset] = Raw[0];
        } else if (Field.Kind == EDamageSetterField::I32) {
            // The file stores its numbers with the highest byte first, whatever the host uses: the
            // bytes 00 00 01 2C become 300. Copying Raw straight into the field would reverse the
            // value on a little-endian machine.
            const int32_t Value = BeReadS32(Raw);
            // Copying bytes avoids writing through a cast integer pointer, which would bring in
            // the language's alignment and aliasing rules.
            std::memcpy(Base + Field.Offset, &Value, 4);
        } else {
            // A multiplier that is not a number or infinite is damage: the field keeps its value.
            const float Value = BeReadF32(Raw);
            // The test comes before the store because a NaN or an infinity would spread through
            // any arithmetic that uses the multiplier. The bytes 7F 80 00 00, for example, read as
            // infinity and are turned away here.
            if (!std::isfinite(Value)) {
                DEBUG_PRINT("DamageSetter: %s is damaged (%s is not a finite number)\n", Name, Field.Name);
                // Only this one value is skipped. Its four bytes have already been consumed, so
                // the next entry still lines up with its place in the file and the rest loads
                // normally.
                continue;
            }
            std::memcpy(Base + Field.Offset, &Value, 4);
        }
    }
    // Both a full pass over the table and an early stop on a short read arrive here, so each
    // handle that was opened is closed once.
    FileClose(Handle);
}
