// The created-player record: defaults, typed access by field id, colour pairs, the roster look-ups and
// the record's file form.
#include "game/CAP/CAPModelInfo.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/os/ByteOrder.h"

// Keeps a created player's settings as plain 4-byte members and reaches them by numeric id through
// a table. CAPFields.def is expanded three times, into that table, into the assignment operator
// and into the defaults, so the three stay in step. The typed getters and setters look up an id,
// check its kind and copy 4 bytes at the field's offset; an unknown id or wrong kind does nothing.
// Colour calls first map any id of a group to its two colour ids. Saving and loading walk the same
// table and use the same offsets in the file.
CAPModelInfo g_GlobalCapModelInfo;

namespace {

// Marks table rows that belong to no group; ColourPair refuses them.
constexpr CAP_SELECTED_MESH_TYPE kNoGroup = eCSMT_MAX;

// Gives a default of either type as the 32 bits the field would hold. A float keeps its bit
// pattern, so 1.0f becomes 0x3F800000, where a plain conversion would give 1.
template <typename T>
constexpr uint32_t DefaultBits(T v) {
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<uint32_t>(v);
    else
        return uint32_t(v);
}

}  // namespace

// CAP_FIELD pastes the kind and group words of CAPFields.def onto these prefixes. A new group word
// there needs its own CAP_GROUP_ macro before the include below.
#define CAP_GROUP_NONE kNoGroup
#define CAP_FIELD_KIND_INT CapFieldKind::Int
#define CAP_FIELD_KIND_FLOAT CapFieldKind::Float
#define CAP_FIELD_KIND_COLOR CapFieldKind::Color
// Row order matters: PartField takes the first int row of a group, and ColourPair takes its first
// two colour rows as A and B.
const CapFieldInfo g_CapFields[] = {
#define CAP_FIELD(name, offset, kind, def, id, group) \
    {#name, offset, CAP_FIELD_KIND_##kind, id, CAP_GROUP_##group, DefaultBits(def)},
#define CAP_GROUP_SKIN_TYPE eCSMT_SKIN_TYPE
#define CAP_GROUP_FACE_TYPE eCSMT_FACE_TYPE
#define CAP_GROUP_SCARS eCSMT_SCARS
#define CAP_GROUP_DEFINITION eCSMT_DEFINITION
#define CAP_GROUP_MAKEUP eCSMT_MAKEUP
#define CAP_GROUP_MAKEUP2 eCSMT_MAKEUP2
#define CAP_GROUP_STUBBLE eCSMT_STUBBLE
#define CAP_GROUP_CHEST_TATTOO eCSMT_CHEST_TATTOO
#define CAP_GROUP_BACK_TATTOO eCSMT_BACK_TATTOO
#define CAP_GROUP_ARM_TATTOO eCSMT_ARM_TATTOO
#define CAP_GROUP_LEG_TATTOO eCSMT_LEG_TATTOO
#define CAP_GROUP_CHEST_HAIR eCSMT_CHEST_HAIR
#define CAP_GROUP_BACK_HAIR eCSMT_BACK_HAIR
#define CAP_GROUP_ARM_HAIR eCSMT_ARM_HAIR
#define CAP_GROUP_LEG_HAIR eCSMT_LEG_HAIR
#define CAP_GROUP_ELBOW_DECAL eCSMT_ELBOW_DECAL
#define CAP_GROUP_HANDS_DECAL eCSMT_HANDS_DECAL
#define CAP_GROUP_BODY_DECAL eCSMT_BODY_DECAL
#define CAP_GROUP_KNEE_DECAL eCSMT_KNEE_DECAL
#define CAP_GROUP_HAIR eCSMT_HAIR
#define CAP_GROUP_HAIRLINE eCSMT_HAIRLINE
#define CAP_GROUP_EYEBROWS eCSMT_EYEBROWS
#define CAP_GROUP_MASKS eCSMT_MASKS
#define CAP_GROUP_HATS eCSMT_HATS
#define CAP_GROUP_GLASSES eCSMT_GLASSES
#define CAP_GROUP_OUTFITS eCSMT_OUTFITS
#define CAP_GROUP_UNDERWEAR eCSMT_UNDERWEAR
#define CAP_GROUP_WRESTLING_ATTIRE eCSMT_WRESTLING_ATTIRE
#define CAP_GROUP_SKIN_TIGHT_SHIRTS eCSMT_SKIN_TIGHT_SHIRTS
#define CAP_GROUP_TOPS eCSMT_TOPS
#define CAP_GROUP_RIGHT_ELBOW eCSMT_RIGHT_ELBOW
#define CAP_GROUP_LEFT_ELBOW eCSMT_LEFT_ELBOW
#define CAP_GROUP_RIGHT_WRIST eCSMT_RIGHT_WRIST
#define CAP_GROUP_LEFT_WRIST eCSMT_LEFT_WRIST
#define CAP_GROUP_BOTTOMS eCSMT_BOTTOMS
#define CAP_GROUP_RIGHT_KNEE_PAD eCSMT_RIGHT_KNEE_PAD
#define CAP_GROUP_LEFT_KNEE_PAD eCSMT_LEFT_KNEE_PAD
#define CAP_GROUP_TIGHTS eCSMT_TIGHTS
#define CAP_GROUP_SOCKS eCSMT_SOCKS
#define CAP_GROUP_BOOTS_AND_SHOES eCSMT_BOOTS_AND_SHOES
#define CAP_GROUP_GOATEE eCSMT_GOATEE
#define CAP_GROUP_SIDEBURNS eCSMT_SIDEBURNS
#define CAP_GROUP_MUSTACHE eCSMT_MUSTACHE
#define CAP_GROUP_WRISTTAPE eCSMT_WRISTTAPE
#define CAP_GROUP_RIGHT_HAND eCSMT_RIGHT_HAND
#define CAP_GROUP_LEFT_HAND eCSMT_LEFT_HAND
#define CAP_GROUP_NECKLACE eCSMT_NECKLACE
#include "game/CAP/CAPFields.def"
#undef CAP_FIELD
};
const int g_CapFieldCount = int(sizeof g_CapFields / sizeof g_CapFields[0]);

// A linear search in which the first row with the id wins. Null for an unknown id is what turns
// the typed accessors into no-ops.
const CapFieldInfo* FindCapField(uint32_t id) {
    for (const CapFieldInfo& f : g_CapFields)
        if (f.id == id) return &f;
    return nullptr;
}

namespace {

// The part field of a group: its int field; null for the head, the boots' alternative and the mask
// designs, which have none.
const CapFieldInfo* PartField(CAP_SELECTED_MESH_TYPE type) {
    for (const CapFieldInfo& f : g_CapFields)
        if (f.group == type && f.kind == CapFieldKind::Int) return &f;
    return nullptr;
}

// Colour A and colour B ids of the group of any of its ids; false when the id belongs to no group with
// colours.
bool ColourPair(uint32_t id, uint32_t* a, uint32_t* b) {
    // These ids and the spare group's are answered from constants, without a table search.
    if (id == kCapMaskDesignsId || id == kCapMaskDesignsColorA || id == kCapMaskDesignsColorB) {
        *a = kCapMaskDesignsColorA;
        *b = kCapMaskDesignsColorB;
        return true;
    }
    if (id == kCapSpareGroupId || id == kCapSpareGroupColorA || id == kCapSpareGroupColorB) {
        *a = kCapSpareGroupColorA;
        *b = kCapSpareGroupColorB;
        return true;
    }
    const CapFieldInfo* field = FindCapField(id);
    if (!field || field->group == kNoGroup) return false;
    const CapFieldInfo* first = nullptr;
    const CapFieldInfo* second = nullptr;
    for (const CapFieldInfo& f : g_CapFields) {
        if (f.group != field->group || f.kind != CapFieldKind::Color) continue;
        // The first colour row becomes A and the second B; further ones are ignored.
        if (!first)
            first = &f;
        else if (!second)
            second = &f;
    }
    // On failure a and b are not written. A group with a single colour yields its id twice, so
    // colour 1 and colour 2 then name the same field.
    if (!first) return false;
    *a = first->id;
    *b = second ? second->id : first->id;
    return true;
}

// Relies on the offset in CAPFields.def being the member's real offset in CAPModelInfo. Callers
// copy with memcpy, which is valid whether the field is an integer or a float.
uint8_t* FieldAt(CAPModelInfo& info, const CapFieldInfo& f) { return reinterpret_cast<uint8_t*>(&info) + f.offset; }
const uint8_t* FieldAt(const CAPModelInfo& info, const CapFieldInfo& f) {
    return reinterpret_cast<const uint8_t*>(&info) + f.offset;
}

const CapFieldInfo* FieldOfKind(unsigned long id, CapFieldKind kind) {
    // Where unsigned long has 64 bits, the cast below would cut 0x100000005 down to 5 and hit
    // another field, so larger ids are refused first.
    if (id > 0xFFFFFFFFul) return nullptr;
    const CapFieldInfo* f = FindCapField(uint32_t(id));
    return f && f->kind == kind ? f : nullptr;
}

long TableRow(const CAPFinRemapTableEntry* table, long position) {
    // Positions outside the table fall back to row 0, so -1 and kCapAlphabetizedRows both give the
    // first row's player.
    if (position < 0 || position >= kCapAlphabetizedRows) position = 0;
    return table[position].player;
}

}  // namespace

// The id of the group's part field, or 0 when it has none. The mask designs have no part field, so
// their id comes from a constant.
uint32_t CapGroupId(CAP_SELECTED_MESH_TYPE type) {
    if (type == eCSMT_MASK_DESIGNS) return kCapMaskDesignsId;
    const CapFieldInfo* f = PartField(type);
    return f ? f->id : 0;
}

bool IsCapNodeId(uint32_t id) { return id == kCapMaskDesignsId || FindCapField(id) != nullptr; }

CAPModelInfo::CAPModelInfo() {
    // SetDefaults writes only four bytes of the name, while WriteCapModelInfo saves the whole
    // field, so the rest is zeroed here.
    std::memset(modelName, 0, sizeof modelName);
    SetDefaults();
}

// Starts from a default record because the assignment copies the name only up to its terminator;
// the bytes after it would otherwise be uninitialised.
CAPModelInfo::CAPModelInfo(const CAPModelInfo& other) : CAPModelInfo() { *this = other; }

CAPModelInfo& CAPModelInfo::operator=(const CAPModelInfo& other) {
    // Self-assignment would hand memcpy overlapping memory, which it does not allow.
    if (this == &other) return *this;
    bIsUsed = other.bIsUsed;
    // At most the 16 bytes of the field: a saved name that fills it has no terminator.
    size_t n = strnlen(other.modelName, sizeof modelName);
    // For "BOB" this copies 3 bytes and the next line ends the text at index 3.
    std::memcpy(modelName, other.modelName, n);
    if (n < sizeof modelName) modelName[n] = '\0';
// Copies one member per row of CAPFields.def; bIsUsed and the name are copied by hand above.
#define CAP_FIELD(name, offset, kind, def, id, group) this->name = other.name;
#include "game/CAP/CAPFields.def"
#undef CAP_FIELD
    return *this;
}

void CAPModelInfo::SetDefaults() {
    bIsUsed = 0;
    // Four bytes, so the terminator is included.
    std::memcpy(modelName, "BOB", 4);
#define CAP_FIELD(name, offset, kind, def, id, group) this->name = def;
#include "game/CAP/CAPFields.def"
#undef CAP_FIELD
}

void CAPModelInfo::SetIntData(unsigned long id, long value) {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Int)) {
        // The field is 32 bits wide even where long is wider, so higher bits are dropped.
        int32_t v = int32_t(value);
        std::memcpy(FieldAt(*this, *f), &v, 4);
    }
}

// When the id is unknown or not an int field, out keeps its value, so the caller should set it
// beforehand.
void CAPModelInfo::GetIntData(unsigned long id, long* out) const {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Int)) {
        int32_t v;
        std::memcpy(&v, FieldAt(*this, *f), 4);
        *out = v;
    }
}

void CAPModelInfo::SetFloatData(unsigned long id, float value) {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Float)) std::memcpy(FieldAt(*this, *f), &value, 4);
}

void CAPModelInfo::GetFloatData(unsigned long id, float* out) const {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Float)) std::memcpy(out, FieldAt(*this, *f), 4);
}

void CAPModelInfo::SetRGBData(unsigned long id, unsigned long colour) {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Color)) {
        uint32_t v = uint32_t(colour);
        std::memcpy(FieldAt(*this, *f), &v, 4);
    }
}

void CAPModelInfo::GetRGBData(unsigned long id, unsigned long* out) const {
    if (const CapFieldInfo* f = FieldOfKind(id, CapFieldKind::Color)) {
        uint32_t v;
        std::memcpy(&v, FieldAt(*this, *f), 4);
        *out = v;
    }
}

// Accepts the part's id or either colour id of the group and writes colour A.
void CAPModelInfo::SetRGBData1(unsigned long id, unsigned long colour) {
    uint32_t a, b;
    if (id <= 0xFFFFFFFFul && ColourPair(uint32_t(id), &a, &b)) SetRGBData(a, colour);
}

void CAPModelInfo::SetRGBData2(unsigned long id, unsigned long colour) {
    uint32_t a, b;
    if (id <= 0xFFFFFFFFul && ColourPair(uint32_t(id), &a, &b)) SetRGBData(b, colour);
}

unsigned long CAPModelInfo::GetColor1(unsigned long id) const {
    // Returned when the id has no colour pair, since GetRGBData leaves its output alone on
    // failure. A stored colour of 0xFFFFFFFF looks the same to the caller.
    unsigned long result = 0xFFFFFFFFul;
    uint32_t a, b;
    if (id <= 0xFFFFFFFFul && ColourPair(uint32_t(id), &a, &b)) GetRGBData(a, &result);
    return result;
}

unsigned long CAPModelInfo::GetColor2(unsigned long id) const {
    unsigned long result = 0xFFFFFFFFul;
    uint32_t a, b;
    if (id <= 0xFFFFFFFFul && ColourPair(uint32_t(id), &a, &b)) GetRGBData(b, &result);
    return result;
}

long CAPModelInfo::GetBasicPlayer(long position) { return TableRow(AlphabetizedPlayerTable, position); }

long CAPModelInfo::GetFinisherPlayer(long position) { return TableRow(AlphabetizedFinisherTable, position); }

long CAPModelInfo::GetEntranceRemap(long choice) {
    // Choices 0 to 5 become -1 to -6. From 6 on they are positions in the alphabetized table, so 6
    // gives row 0.
    if (choice < 6) return -1 - choice;
    return GetBasicPlayer(choice - 6);
}

// Writes bIsUsed at offset 0, the name at 4 and the table's fields at their in-memory offsets, so
// moving a member also changes the file form. Bytes of out that no field covers stay as the caller
// left them.
void WriteCapModelInfo(const CAPModelInfo& info, uint8_t out[kCapModelInfoSize]) {
    BeWrite32(out, uint32_t(info.bIsUsed));
    std::memcpy(out + 4, info.modelName, sizeof info.modelName);
    for (const CapFieldInfo& f : g_CapFields) {
        uint32_t v;
        // Floats, ints and colours are all moved as raw 32-bit words, so one loop serves every
        // kind and no float is rounded.
        std::memcpy(&v, FieldAt(info, f), 4);
        BeWrite32(out + f.offset, v);
    }
}

void ReadCapModelInfo(const uint8_t in[kCapModelInfoSize], CAPModelInfo& info) {
    info.bIsUsed = BeReadS32(in);
    // Copies the whole name field, so a saved name that fills it arrives without a terminator and
    // must be read with a length limit.
    std::memcpy(info.modelName, in + 4, sizeof info.modelName);
    for (const CapFieldInfo& f : g_CapFields) {
        uint32_t v = BeRead32(in + f.offset);
        std::memcpy(FieldAt(info, f), &v, 4);
    }
}
