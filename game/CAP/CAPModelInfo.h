// The created-player record: the name, the borrowed style, finisher and entrance, the body and head
// sliders, and per part group the chosen part and its colours. Everything else about a created player
// (its texture, its merged model) is rebuilt from this record.
//
// The record is also a file format: the save holds ten of them back to back, 640 bytes each, every field
// a big-endian 32-bit word except the 16-byte name. In memory it is a native structure of the same
// layout; WriteCapModelInfo / ReadCapModelInfo convert between the two, so nothing depends on the host's
// byte order.
//
// Other code addresses a field by its 32-bit field id (game/CAP/CAPFields.def); the part fields' ids are
// also the group ids of the parts table and of the create-a-player menus.
#pragma once

#include <cstddef>
#include <cstdint>

// The part groups of a created player, in the order the builder and the parts table index them.
enum CAP_SELECTED_MESH_TYPE {
    eCSMT_SKIN_TYPE,
    eCSMT_FACE_TYPE,
    eCSMT_SCARS,
    eCSMT_DEFINITION,
    eCSMT_MAKEUP,
    eCSMT_MAKEUP2,
    eCSMT_STUBBLE,
    eCSMT_CHEST_TATTOO,
    eCSMT_BACK_TATTOO,
    eCSMT_ARM_TATTOO,
    eCSMT_LEG_TATTOO,
    eCSMT_CHEST_HAIR,
    eCSMT_BACK_HAIR,
    eCSMT_ARM_HAIR,
    eCSMT_LEG_HAIR,
    eCSMT_ELBOW_DECAL,
    eCSMT_HANDS_DECAL,
    eCSMT_BODY_DECAL,
    eCSMT_KNEE_DECAL,
    eCSMT_HAIR,
    eCSMT_HAIRLINE,
    eCSMT_EYEBROWS,
    eCSMT_MASKS,
    eCSMT_MASK_DESIGNS,
    eCSMT_HATS,
    eCSMT_GLASSES,
    eCSMT_OUTFITS,
    eCSMT_UNDERWEAR,
    eCSMT_WRESTLING_ATTIRE,
    eCSMT_SKIN_TIGHT_SHIRTS,
    eCSMT_TOPS,
    eCSMT_RIGHT_ELBOW,
    eCSMT_LEFT_ELBOW,
    eCSMT_RIGHT_WRIST,
    eCSMT_LEFT_WRIST,
    eCSMT_BOTTOMS,
    eCSMT_RIGHT_KNEE_PAD,
    eCSMT_LEFT_KNEE_PAD,
    eCSMT_TIGHTS,
    eCSMT_SOCKS,
    eCSMT_BOOTS_X,  // the boots' alternative model, derived from the boots group; never chosen directly
    eCSMT_BOOTS_AND_SHOES,
    eCSMT_GOATEE,
    eCSMT_SIDEBURNS,
    eCSMT_MUSTACHE,
    eCSMT_WRISTTAPE,
    eCSMT_RIGHT_HAND,
    eCSMT_LEFT_HAND,
    eCSMT_NECKLACE,
    eCSMT_HEAD,  // no group: no id, no entries
    eCSMT_MAX,
};

// The mask designs group has colours but no field in the record; a further field-less group is known
// only to the colour-pair look-ups.
constexpr uint32_t kCapMaskDesignsId = 0xBEB984B8u;
constexpr uint32_t kCapMaskDesignsColorA = 0x20ADCBFBu;
constexpr uint32_t kCapMaskDesignsColorB = 0x2DEEED22u;
constexpr uint32_t kCapSpareGroupId = 0x7E8E5071u;
constexpr uint32_t kCapSpareGroupColorA = 0x4CEE028Du;
constexpr uint32_t kCapSpareGroupColorB = 0x41AD2454u;

constexpr size_t kCapModelInfoSize = 640;

enum class CapFieldKind : uint8_t { Int, Float, Color };

// One field of the record, from CAPFields.def.
struct CapFieldInfo {
    const char* name;
    uint32_t offset;  // byte offset within the 640-byte record
    CapFieldKind kind;
    uint32_t id;
    CAP_SELECTED_MESH_TYPE group;  // eCSMT_MAX for a field of no group
    uint32_t defaultBits;  // the default as the record's 32-bit word
};

// Every field after the name, in record order.
extern const CapFieldInfo g_CapFields[];
extern const int g_CapFieldCount;
// The field of an id; null for an unknown id.
const CapFieldInfo* FindCapField(uint32_t id);
// The group id of a part group: its part field's id; kCapMaskDesignsId for the mask designs; 0 for the
// head and the boots' alternative model.
uint32_t CapGroupId(CAP_SELECTED_MESH_TYPE type);
// Whether an id names something the create-a-player data may refer to: a field id or the mask designs.
bool IsCapNodeId(uint32_t id);

// One row of an alphabetical roster table: a roster wrestler and his player-type bit.
struct CAPFinRemapTableEntry {
    int32_t player;  // e_player_idx, 1-30
    uint32_t remap;  // the wrestler's player-type bit
};
constexpr int kCapAlphabetizedRows = 30;
// The roster in the alphabetical order of the display names (generated from data/roster.yaml).
extern const CAPFinRemapTableEntry AlphabetizedPlayerTable[kCapAlphabetizedRows];
extern const CAPFinRemapTableEntry AlphabetizedFinisherTable[kCapAlphabetizedRows];

#define CAP_FIELD_TYPE_INT int32_t
#define CAP_FIELD_TYPE_FLOAT float
#define CAP_FIELD_TYPE_COLOR uint32_t

struct CAPModelInfo {
    CAPModelInfo();
    // A copy starts from the defaults and then takes every field, the name as a string.
    CAPModelInfo(const CAPModelInfo& other);
    // Copies every field in order; the name is copied as a zero-terminated string of at most 16 bytes
    // (the bytes after its terminator are left as they were).
    CAPModelInfo& operator=(const CAPModelInfo& other);

    // Every field to its default; the name becomes "BOB" (only the string and its terminator are written).
    void SetDefaults();

    // Typed access by field id. An id of another kind or an unknown id is ignored: setters change nothing,
    // getters leave *out as the caller preset it.
    void SetIntData(unsigned long id, long value);
    void GetIntData(unsigned long id, long* out) const;
    void SetFloatData(unsigned long id, float value);
    void GetFloatData(unsigned long id, float* out) const;
    void SetRGBData(unsigned long id, unsigned long colour);
    void GetRGBData(unsigned long id, unsigned long* out) const;
    // Colour A / colour B of the group of any of its ids (part id or colour id). A group with one colour
    // field has it as both A and B.
    void SetRGBData1(unsigned long id, unsigned long colour);
    void SetRGBData2(unsigned long id, unsigned long colour);
    // Colour A / colour B of the group of id; 0xFFFFFFFF for an unknown id or a group without a field.
    unsigned long GetColor1(unsigned long id) const;
    unsigned long GetColor2(unsigned long id) const;

    // The roster wrestler at a position 0-29 of the alphabetical roster / finisher table; the table's
    // first row for any other position.
    static long GetBasicPlayer(long position);
    static long GetFinisherPlayer(long position);
    // The entrance of an introcinema choice: -1 - choice for the six generic entrances (choices 0-5),
    // else the roster wrestler whose entrance is reused, GetBasicPlayer(choice - 6).
    static long GetEntranceRemap(long choice);

    int32_t bIsUsed;  // non-zero when a save slot holds a player
    char modelName[16];
#define CAP_FIELD(name, offset, kind, def, id, group) CAP_FIELD_TYPE_##kind name;
#include "game/CAP/CAPFields.def"
#undef CAP_FIELD
};

#undef CAP_FIELD_TYPE_INT
#undef CAP_FIELD_TYPE_FLOAT
#undef CAP_FIELD_TYPE_COLOR

static_assert(sizeof(CAPModelInfo) == kCapModelInfoSize, "the created-player record is 640 bytes");
static_assert(offsetof(CAPModelInfo, modelName) == 4);
#define CAP_FIELD(name, offset, kind, def, id, group) \
    static_assert(offsetof(CAPModelInfo, name) == offset, #name " is at its record offset");
#include "game/CAP/CAPFields.def"
#undef CAP_FIELD

// The record in its file form: every 32-bit field big-endian, the name as its 16 raw bytes.
void WriteCapModelInfo(const CAPModelInfo& info, uint8_t out[kCapModelInfoSize]);
void ReadCapModelInfo(const uint8_t in[kCapModelInfoSize], CAPModelInfo& info);

// The record being edited or built (constructed with the defaults).
extern CAPModelInfo g_GlobalCapModelInfo;
