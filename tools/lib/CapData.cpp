/*
 * Compiles the YAML descriptions of part archives, part groups and menu into two binary files,
 * then decodes the finished bytes again to check them. CapCompileFolder drives this: parts are
 * read first, then labels, then the menu, because menu items are resolved against the label ids
 * and the part counts. Refusals inside a loader travel as a YamlError thrown through the reader;
 * the loader catches it, stores its text in `error` and returns false. The byte writers do no
 * checking of their own and rely on what the loaders enforced. CapSkeletonLoad stands apart from
 * that path and shares just the reader and the error convention.
 */
#include "tools/lib/CapData.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "game/CAP/CAPModelInfo.h"
#include "game/CAP/CapPartsFile.h"
#include "tools/lib/BeWriter.h"
#include "tools/lib/CapLabels.h"
#include "tools/lib/YamlReader.h"

// A name's position is its bit number in a part's mesh mask, from "ANKLES" at bit 0 to "TORSO" at
// bit 23. Reordering the list would change what the masks in already written files mean.
const char* const kCapBodyMeshNames[24] = {
    "ANKLES", "FEET",   "HEAD",   "HIPS",   "L_ARM1", "L_ARM2", "L_ARM3", "L_ARM4", "L_ARM5", "L_HAND", "L_KNEE", "L_LEG",
    "L_SHIN", "R_ARM1", "R_ARM2", "R_ARM3", "R_ARM4", "R_ARM5", "R_HAND", "R_KNEE", "R_LEG",  "R_SHIN", "THIGHS", "TORSO"};

namespace {

// One byte of the fixed string slot is kept for the terminating zero, which leaves 31 characters
// in a slot of 32.
constexpr size_t kMaxName = kCapPartsStringSize - 1;
// Together with the skin type, this group holds number formats as texture names instead of plain
// names.
constexpr uint32_t kDefinitionId = 0x77CCB63Au;
// Models of this group must have a second model beside them whose name ends in "_X".
constexpr uint32_t kBootsId = 0xA23E5050u;

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The group id a group field names: a part field's id, or the mask designs; 0 for anything else.
uint32_t GroupIdOfField(const std::string& field) {
    if (field == "mask_designs") return kCapMaskDesignsId;
    // A name counts only if its field is an integer with a part group; the name of a colour or
    // float field falls through to 0, which callers treat as unknown.
    for (int i = 0; i < g_CapFieldCount; ++i)
        if (field == g_CapFields[i].name && g_CapFields[i].kind == CapFieldKind::Int && g_CapFields[i].group != eCSMT_MAX)
            return g_CapFields[i].id;
    return 0;
}

// Accepts the ids that GroupIdOfField can return, but starts from the id, since the verifier has
// no field names to go by.
bool IsGroupId(uint32_t id) {
    if (id == kCapMaskDesignsId) return true;
    const CapFieldInfo* f = FindCapField(id);
    return f && f->kind == CapFieldKind::Int && f->group != eCSMT_MAX;
}

bool IsSkinFormatGroup(uint32_t id) { return id == kDefinitionId || id == CapGroupId(eCSMT_SKIN_TYPE); }

// The record's default colours of a group: its first and second colour field (one field: both).
void GroupDefaultColours(uint32_t id, uint32_t* a, uint32_t* b) {
    *a = *b = 0xFFFFFFFFu;
    const CapFieldInfo* part = FindCapField(id);
    // An id without a field record keeps 0xFFFFFFFF for both colours.
    if (!part) return;
    int found = 0;
    for (int i = 0; i < g_CapFieldCount; ++i) {
        const CapFieldInfo& f = g_CapFields[i];
        if (f.group != part->group || f.kind != CapFieldKind::Color) continue;
        // The first colour goes into both outputs so that a group with a single colour field ends
        // with two equal values. A second one then replaces only `b`, and later ones are counted
        // without effect.
        if (found == 0) *a = *b = f.defaultBits;
        if (found == 1) *b = f.defaultBits;
        ++found;
    }
}

// The format is handed to snprintf as it is, so the caller must have passed it through
// CapSkinFormatValid first. "%02d" with 3 gives "03"; a result longer than 63 characters is cut,
// and CheckTexture refuses such a length anyway.
std::string Formatted(const std::string& format, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), value);
    return buf;
}

// A missing key gives an empty list, while a key that is present but holds something else than a
// list is refused.
std::vector<std::string> NameList(const YamlReader& r, const YAML::Node& node, const char* key) {
    std::vector<std::string> out;
    YAML::Node list = r.Optional(node, key);
    if (!list.IsDefined()) return out;
    if (!list.IsSequence()) r.Fail(list, std::string("\"") + key + "\" must be a list");
    for (const YAML::Node& n : list) out.push_back(r.Name(n, std::string(key) + " name", kMaxName));
    return out;
}

uint32_t Colour(const YamlReader& r, const YAML::Node& node, const char* key, uint32_t fallback) {
    YAML::Node v = r.Optional(node, key);
    if (!v.IsDefined()) return fallback;
    // The range check covers exactly 32 bits, so the narrowing loses nothing and a colour with its
    // top bit set, such as 0xFF000000, is accepted.
    return uint32_t(r.Int(v, 0, 0xFFFFFFFFll, key));
}

// Builds the mask by setting one bit per listed name: "ANKLES" and "HEAD" give 1 << 0 | 1 << 2 =
// 5. A missing key gives 0, and naming a mesh twice changes nothing.
uint32_t Meshes(const YamlReader& r, const YAML::Node& node) {
    YAML::Node v = r.Optional(node, "meshes");
    if (!v.IsDefined()) return 0;
    // The low 24 bits, one for each body mesh. CapPartsVerify refuses a mask with bits above
    // these.
    if (v.IsScalar() && v.as<std::string>() == "all") return 0xFFFFFFu;
    if (!v.IsSequence()) r.Fail(v, "meshes must be \"all\" or a list of body meshes");
    uint32_t mask = 0;
    for (const YAML::Node& n : v) {
        const std::string name = r.Text(n, "body mesh");
        int bit = -1;
        for (int i = 0; i < 24; ++i)
            if (name == kCapBodyMeshNames[i]) bit = i;
        if (bit < 0) r.Fail(n, "unknown body mesh \"" + name + "\"");
        mask |= 1u << bit;
    }
    return mask;
}

// Checks a texture of an archive: listed, and a name ending in "D" with its "S" twin beside it.
void CheckTexture(const YamlReader& r, const YAML::Node& at, const CapArchiveSource& wad, const std::string& name) {
    // Needed although the YAML name was already measured: a format can grow when it is filled in,
    // as "%08d" takes four characters but writes eight.
    if (name.size() > kMaxName) r.Fail(at, "texture \"" + name + "\" is longer than 31 characters");
    if (!Has(wad.textures, name)) r.Fail(at, "texture \"" + name + "\" is not in " + wad.name);
    if (name.back() == 'D') {
        std::string twin = name;
        twin.back() = 'S';
        if (!Has(wad.textures, twin)) r.Fail(at, "texture \"" + name + "\" has no \"" + twin + "\" in " + wad.name);
    }
}

}  // namespace

// The pointer leads into the `archives` vector and is valid only until that vector grows.
// CapPartsLoad can hold on to it because it finishes the archive list before it reads the groups.
// Null means the name is not listed.
const CapArchiveSource* CapPartsSource::Archive(const std::string& name) const {
    for (const CapArchiveSource& a : archives)
        if (a.name == name) return &a;
    return nullptr;
}

// Returns 0 for an id without a group, which the menu's grid items turn into an error.
int CapPartsSource::PartCount(uint32_t id) const {
    for (const CapGroupSource& g : groups)
        if (g.id == id) return int(g.parts.size());
    return 0;
}

// Archives are read before groups because each model, texture and thumbnail name is checked
// against the lists of the archive it is said to be in. After a failure `out` may hold whatever
// was read up to that point, so callers must go by the return value.
bool CapPartsLoad(const std::string& path, CapPartsSource* out, std::string* error) {
    YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        *out = {};
        for (const YAML::Node& a : r.Sequence(root, "archives", 0)) {
            CapArchiveSource wad;
            wad.name = r.Name(r.Member(a, "name"), "archive name", kMaxName);
            // Archive() returns the first match, so the contents of a second archive with the same
            // name would never be found.
            if (out->Archive(wad.name)) r.Fail(a, "archive " + wad.name + " is listed twice");
            wad.models = NameList(r, a, "models");
            wad.textures = NameList(r, a, "textures");
            out->archives.push_back(wad);
        }
        // The definitions decide which skin names are used: definition d fills the format with d + 1.
        int definitions = 1;
        // This pass runs ahead of the real one because a skin type group may stand before the
        // definitions in the file. It steps over malformed nodes without complaint, since the next
        // loop reports them with a proper message. Without a definition group the count stays 1.
        for (const YAML::Node& g : r.Sequence(root, "groups", 0))
            if (g.IsMap() && g["group"] && g["group"].IsScalar() && g["group"].as<std::string>() == "definition" &&
                g["parts"] && g["parts"].IsSequence())
                definitions = std::max(definitions, int(g["parts"].size()));

        for (const YAML::Node& g : r.Sequence(root, "groups", 0)) {
            CapGroupSource group;
            const YAML::Node fieldNode = r.Member(g, "group");
            group.field = r.Text(fieldNode, "group");
            group.id = GroupIdOfField(group.field);
            if (!group.id) r.Fail(fieldNode, "unknown part group \"" + group.field + "\"");
            // One group per id is assumed later on: PartCount stops at the first match, and
            // CapPartsVerify refuses entries of one id that are split into separate runs.
            for (const CapGroupSource& other : out->groups)
                if (other.id == group.id)
                    r.Fail(fieldNode, "group " + group.field + " is given twice: its parts must stay together");
            group.layer = int(r.Int(r.Member(g, "layer"), 0, kCapTextureLayerCount - 1, "layer"));
            const YAML::Node thumbNode = r.Member(g, "thumbnails");
            group.thumbnails = r.Name(thumbNode, "thumbnail archive", kMaxName);
            const CapArchiveSource* thumbs = out->Archive(group.thumbnails);
            if (!thumbs) r.Fail(thumbNode, "archive " + group.thumbnails + " is not listed");
            uint32_t defA, defB;
            // Worked out once per group; a part takes these values for whichever of its two
            // colours it leaves out.
            GroupDefaultColours(group.id, &defA, &defB);
            for (const YAML::Node& p : r.Sequence(g, "parts", 0)) {
                CapPartSource part;
                const YAML::Node wadNode = r.Member(p, "wad");
                part.wad = r.Name(wadNode, "archive name", kMaxName);
                const CapArchiveSource* wad = out->Archive(part.wad);
                if (!wad) r.Fail(wadNode, "archive " + part.wad + " is not listed");
                if (YAML::Node m = r.Optional(p, "model"); m.IsDefined()) {
                    part.model = r.Name(m, "model", kMaxName);
                    if (!Has(wad->models, part.model)) r.Fail(m, "model \"" + part.model + "\" is not in " + wad->name);
                    const std::string alt = part.model + "_X";
                    // The "_X" name is not written to the parts file, so its presence is checked
                    // here. With the suffix it must still fit in 31 characters, which limits the
                    // name of a boots model to 29.
                    if (group.id == kBootsId && (alt.size() > kMaxName || !Has(wad->models, alt)))
                        r.Fail(m, "boots \"" + part.model + "\" have no \"" + alt + "\" in " + wad->name);
                }
                if (YAML::Node t = r.Optional(p, "texture"); t.IsDefined()) {
                    part.texture = r.Name(t, "texture", kMaxName);
                    if (IsSkinFormatGroup(group.id)) {
                        // Must come before the loop below, which uses the name as a printf format.
                        // Fail throws, so a bad format never gets that far.
                        if (!CapSkinFormatValid(part.texture.c_str()))
                            r.Fail(t, "skin texture \"" + part.texture +
                                          "\" must hold exactly one integer conversion (%d or %0Nd)");
                        // The archive must hold the texture of each definition. With three
                        // definitions, a format ending in "%dD" is checked as "1D", "2D" and "3D",
                        // and each of these also needs its "S" twin.
                        for (int d = 1; d <= definitions; ++d) CheckTexture(r, t, *wad, Formatted(part.texture, d));
                    } else {
                        CheckTexture(r, t, *wad, part.texture);
                    }
                }
                // Either one may be missing on its own; the part then carries string index 0 in
                // that place.
                if (part.model.empty() && part.texture.empty()) r.Fail(p, "a part needs a model or a texture");
                const YAML::Node thumbName = r.Member(p, "thumbnail");
                part.thumbnail = r.Name(thumbName, "thumbnail", kMaxName);
                if (!Has(thumbs->textures, part.thumbnail))
                    r.Fail(thumbName, "thumbnail \"" + part.thumbnail + "\" is not in " + thumbs->name);
                part.colorA = Colour(r, p, "colorA", defA);
                part.colorB = Colour(r, p, "colorB", defB);
                part.meshes = Meshes(r, p);
                group.parts.push_back(part);
            }
            // In the binary file a group exists only through its entries, so one without parts
            // would disappear silently.
            if (group.parts.empty()) r.Fail(g, "group " + group.field + " has no parts");
            out->groups.push_back(group);
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    // The string table's indices are 16-bit.
    std::set<std::string> names;
    // Gathers the distinct names that CapPartsBytes will put in the table; a part without model or
    // texture adds the empty string to the set.
    for (const CapGroupSource& g : out->groups) {
        names.insert(g.thumbnails);
        for (const CapPartSource& p : g.parts) names.insert({p.wad, p.model, p.texture, p.thumbnail});
    }
    // At most 65534 distinct names get through. With the empty string in front, the highest index
    // is then 65534, which still fits in 16 bits.
    if (names.size() >= 0xFFFF) {
        *error = path + ": too many names for the parts table";
        return false;
    }
    return true;
}

// Lays the file out as header, string slots of fixed size, entries of fixed size, then padding to
// a multiple of 32. Names are numbered in the order they are first met, so the same description
// gives the same bytes. The 16-bit indices depend on the limit on names that CapPartsLoad
// enforces.
std::vector<uint8_t> CapPartsBytes(const CapPartsSource& parts) {
    std::vector<std::string> strings = {""};
    std::map<std::string, uint16_t> index;
    auto intern = [&](const std::string& s) -> uint16_t {
        // Index 0 is reserved for "no name", which is why the table starts with an empty string
        // before anything is interned.
        if (s.empty()) return 0;
        auto it = index.find(s);
        if (it != index.end()) return it->second;
        strings.push_back(s);
        // The string is already appended here, so its index is the size less one: the first name
        // makes the size 2 and gets index 1.
        return index[s] = uint16_t(strings.size() - 1);
    };
    std::vector<CAPPartDBEntry> entries;
    for (const CapGroupSource& g : parts.groups) {
        const uint16_t thumbs = intern(g.thumbnails);
        for (const CapPartSource& p : g.parts) {
            CAPPartDBEntry e{};
            e.ID = g.id;
            e.wadname = intern(p.wad);
            e.modelname = intern(p.model);
            e.texturename = intern(p.texture);
            e.thumbnailwadname = thumbs;
            e.thumbnailname = intern(p.thumbnail);
            e.texturelayer = uint16_t(g.layer);
            e.colorA = p.colorA;
            e.colorB = p.colorB;
            e.defaults = p.meshes;
            entries.push_back(e);
        }
    }
    BeWriter w;
    // The two counts sit at offsets 0 and 4, where CapPartsVerify reads them, and zeros fill the
    // rest of the header up to the first string.
    w.S32(int32_t(strings.size())).S32(int32_t(entries.size())).Zeros(8);
    for (const std::string& s : strings) w.Text(s, kCapPartsStringSize);
    for (const CAPPartDBEntry& e : entries) {
        uint8_t raw[kCapPartsEntrySize];
        EncodeCapPartEntry(e, raw);
        w.Raw(raw, sizeof raw);
    }
    w.Align(32);
    return w.Bytes();
}

// Works from the bytes alone and stops at the first problem. The order matters: the size check
// makes the string and entry reads stay inside the buffer, and the check of the string ends makes
// `text` usable for the tests after it.
bool CapPartsVerify(const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string file = kCapPartsFileName;
    if (bytes.size() < kCapPartsHeaderSize) {
        *error = file + ": shorter than its header";
        return false;
    }
    const int32_t numStrings = BeReadS32(bytes.data());
    const int32_t numEntries = BeReadS32(bytes.data() + 4);
    // The sum is done in 64 bits because the counts come from the file: 0x08000000 strings of 32
    // bytes are 2^32 bytes, which would wrap to 0 in 32 bits. Negative counts are turned away
    // before they are converted to unsigned. Extra bytes at the end are allowed, as the file is
    // padded.
    if (numStrings < 1 || numEntries < 0 ||
        uint64_t(kCapPartsHeaderSize) + uint64_t(kCapPartsStringSize) * uint64_t(numStrings) +
                uint64_t(kCapPartsEntrySize) * uint64_t(numEntries) >
            bytes.size()) {
        *error = file + ": " + std::to_string(bytes.size()) + " bytes do not hold " + std::to_string(numStrings) +
                 " strings and " + std::to_string(numEntries) + " entries";
        return false;
    }
    const uint8_t* strings = bytes.data() + kCapPartsHeaderSize;
    // Reads up to the first zero byte, so it may be called only after the loop below has found a
    // zero in each slot.
    auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(strings + size_t(i) * kCapPartsStringSize)); };
    for (int32_t i = 0; i < numStrings; ++i) {
        if (std::find(strings + size_t(i) * kCapPartsStringSize, strings + size_t(i + 1) * kCapPartsStringSize, 0) ==
            strings + size_t(i + 1) * kCapPartsStringSize) {
            *error = file + ": string " + std::to_string(i) + " does not end within 32 bytes";
            return false;
        }
    }
    // Entries use index 0 for a missing model or texture, so that slot must read as no name.
    if (!text(0).empty()) {
        *error = file + ": string 0 must be empty";
        return false;
    }
    const uint8_t* raw = strings + size_t(numStrings) * kCapPartsStringSize;
    // Ids whose run of entries has ended. For the ids A, A, B, A the change to B closes A, and the
    // fourth entry is refused because A is already closed.
    std::set<uint32_t> closed;
    uint32_t current = 0;
    for (int32_t i = 0; i < numEntries; ++i) {
        CAPPartDBEntry e;
        DecodeCapPartEntry(raw + size_t(i) * kCapPartsEntrySize, e);
        const std::string where = file + ": entry " + std::to_string(i) + ": ";
        if (!IsGroupId(e.ID)) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%08X", e.ID);
            *error = where + "unknown group id " + id;
            return false;
        }
        if (e.ID != current) {
            if (closed.count(e.ID)) {
                *error = where + "its group's entries are not next to each other";
                return false;
            }
            if (current) closed.insert(current);
            current = e.ID;
        }
        // Runs before `text` is called with an entry's index, so that the lookup for the skin
        // format below stays inside the table.
        for (uint16_t s : {e.wadname, e.modelname, e.texturename, e.thumbnailwadname, e.thumbnailname})
            if (s >= numStrings) {
                *error = where + "string index " + std::to_string(s) + " is past the " + std::to_string(numStrings) +
                         " strings";
                return false;
            }
        if (e.texturelayer >= kCapTextureLayerCount) {
            *error = where + "layer " + std::to_string(e.texturelayer) + " is outside 0 to 4";
            return false;
        }
        // Index 0 means that the entry has no texture, and then there is no format to check.
        if (IsSkinFormatGroup(e.ID) && e.texturename && !CapSkinFormatValid(text(e.texturename).c_str())) {
            *error = where + "skin texture \"" + text(e.texturename) + "\" must hold exactly one integer conversion";
            return false;
        }
        // `defaults` holds the part's mesh mask, in which only bits 0 to 23 stand for a mesh.
        if (e.defaults >> 24) {
            *error = where + "body mesh mask uses bits past the 24 meshes";
            return false;
        }
    }
    return true;
}

namespace {

// One list of the tree while it is laid out: its parent record and the YAML items.
struct PendingList {
    // Index of the record that opens this list. An index stays right while `records` grows, where
    // a pointer would not.
    int32_t parent;
    YAML::Node items;
};

// Flattens the menu tree into one array whose links are record indices. Lists are laid out one at
// a time, and a list found inside another waits in a queue, so the records of one list lie next to
// each other. Labels and parts are held by reference and must outlive the builder.
struct MenuBuilder {
    const YamlReader& r;
    const std::vector<CapLabelSource>& labels;
    const CapPartsSource& parts;
    std::vector<CAPMenuData> records;

    uint32_t Label(const YAML::Node& node) const {
        const std::string name = r.Text(node, "label");
        for (const CapLabelSource& l : labels)
            if (l.name == name) return l.id;
        // Fail throws, so no return value is needed after it.
        r.Fail(node, "unknown label \"" + name + "\"");
    }

    // The id of a field of the wanted kind (part groups: also the mask designs).
    uint32_t Field(const YAML::Node& node, CapFieldKind kind, bool group) const {
        const std::string name = r.Text(node, "field");
        // For a part group `kind` is not looked at, because GroupIdOfField already insists on an
        // integer field or the mask designs.
        if (group) {
            const uint32_t id = GroupIdOfField(name);
            if (!id) r.Fail(node, "\"" + name + "\" is no part group");
            return id;
        }
        for (int i = 0; i < g_CapFieldCount; ++i)
            if (name == g_CapFields[i].name) {
                if (g_CapFields[i].kind != kind) r.Fail(node, "field \"" + name + "\" is of another kind");
                return g_CapFields[i].id;
            }
        r.Fail(node, "unknown field \"" + name + "\"");
    }

    // In the links -1 means none. The 255 stays in records that set neither an icon nor a grid
    // selection.
    CAPMenuData Blank(int32_t parent) const {
        CAPMenuData d{};
        d.m_PrevSibling = d.m_NextSibling = d.m_FirstChild = -1;
        d.m_Parent = parent;
        d.m_GridCurrentSelection = 255;
        return d;
    }

    // The records of one list, appended and chained; the lists they open are queued.
    void AddList(const PendingList& list, std::vector<PendingList>* queue) {
        // An empty list would leave the parent's first child pointing at an index that is not its
        // own.
        if (!list.items.IsSequence() || list.items.size() == 0) r.Fail(list.items, "a list needs items");
        const size_t first = records.size();
        for (const YAML::Node& item : list.items) {
            if (!item.IsMap()) r.Fail(item, "an item must be a map");
            YAML::Node typeNode = r.Optional(item, "type");
            if (YAML::Node children = r.Optional(item, "items"); children.IsDefined()) {
                if (typeNode.IsDefined()) r.Fail(typeNode, "an item with a list has no type");
                CAPMenuData d = Blank(list.parent);
                d.m_UIName = Label(r.Member(item, "label"));
                d.m_Type = eCAPMenuItemType_Nav;
                // Items that open a list keep their icon number in the grid selection field;
                // without an icon it stays 255.
                if (YAML::Node icon = r.Optional(item, "icon"); icon.IsDefined())
                    d.m_GridCurrentSelection = uint8_t(r.Int(icon, 0, 255, "icon"));
                // The index is taken before the push_back below, when the size is still the
                // position the new record is about to get.
                queue->push_back({int32_t(records.size()), children});
                records.push_back(d);
                continue;
            }
            const std::string type = r.Text(r.Member(item, "type"), "type");
            if (type == "selection" || type == "statemovie") {
                const uint32_t field = Field(r.Member(item, "field"), CapFieldKind::Int, false);
                const YAML::Node choices = r.Sequence(item, "labels", 0);
                if (choices.size() == 0) r.Fail(choices, "a choice list needs labels");
                // Each label becomes a record of its own with the same field, so an item with
                // three labels adds three siblings.
                for (const YAML::Node& c : choices) {
                    CAPMenuData d = Blank(list.parent);
                    d.m_UIName = Label(c);
                    d.m_NodeName = field;
                    d.m_Type = type == "selection" ? eCAPMenuItemType_Selection : eCAPMenuItemType_StateMovie;
                    records.push_back(d);
                }
                continue;
            }
            CAPMenuData d = Blank(list.parent);
            d.m_UIName = Label(r.Member(item, "label"));
            const YAML::Node fieldNode = r.Member(item, "field");
            if (type == "scalar") {
                d.m_Type = eCAPMenuItemType_Scalar;
                d.m_NodeName = Field(fieldNode, CapFieldKind::Float, false);
            } else if (type == "color") {
                d.m_Type = eCAPMenuItemType_Color;
                d.m_NodeName = Field(fieldNode, CapFieldKind::Color, false);
            } else if (type == "preset" || type == "state") {
                d.m_Type = type == "preset" ? eCAPMenuItemType_Preset : eCAPMenuItemType_State;
                const std::string name = r.Text(fieldNode, "field");
                // Presets and states take either a part group or a field of any kind, so unlike
                // the other types they do not go through Field and its kind check.
                d.m_NodeName = GroupIdOfField(name);
                if (!d.m_NodeName) {
                    const CapFieldInfo* f = nullptr;
                    for (int i = 0; i < g_CapFieldCount; ++i)
                        if (name == g_CapFields[i].name) f = &g_CapFields[i];
                    if (!f) r.Fail(fieldNode, "unknown field \"" + name + "\"");
                    d.m_NodeName = f->id;
                }
            } else if (type == "grid") {
                d.m_Type = eCAPMenuItemType_GridSelection;
                d.m_NodeName = Field(fieldNode, CapFieldKind::Int, true);
                // A group without parts is refused because the loop below would then add no record
                // at all for the item.
                int count = parts.PartCount(d.m_NodeName);
                if (count == 0) r.Fail(fieldNode, "part group \"" + r.Text(fieldNode, "field") + "\" has no parts");
                d.m_GridCurrentSelection = 0;
                // One record per row of up to four parts: ten parts give three records with counts
                // 4, 4 and 2.
                for (; count > 0; count -= 4) {
                    d.m_GridCount = uint8_t(std::min(count, 4));
                    records.push_back(d);
                }
                continue;
            } else {
                r.Fail(item, "unknown item type \"" + type + "\"");
            }
            records.push_back(d);
        }
        // Neighbours in the array are siblings, and the ends of the list get -1. For a list at
        // records 4 to 6, record 4 links to -1 and 5, record 5 to 4 and 6, and record 6 to 5 and
        // -1.
        for (size_t i = first; i < records.size(); ++i) {
            records[i].m_MenuID = uint32_t(i);
            records[i].m_PrevSibling = i == first ? -1 : int32_t(i - 1);
            records[i].m_NextSibling = i + 1 == records.size() ? -1 : int32_t(i + 1);
        }
        if (list.parent >= 0) records[size_t(list.parent)].m_FirstChild = int32_t(first);
    }
};

}  // namespace

// Labels and parts must be loaded already, since label names become ids and grid items become as
// many rows as their group needs. `out` is written only once the whole tree has been laid out.
bool CapMenuLoad(const std::string& path, const std::vector<CapLabelSource>& labels, const CapPartsSource& parts,
                 std::vector<CAPMenuData>* out, std::string* error) {
    YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        const YAML::Node categories = r.Sequence(root, "categories", kCapMenuRootCount);
        MenuBuilder b{r, labels, parts, {}};
        std::vector<PendingList> queue;
        // The roots are records 0 to 3, each a list of its own.
        for (const YAML::Node& c : categories) {
            CAPMenuData d = b.Blank(-1);
            // Set here because AddList numbers only the records it appends itself. The sibling
            // links of the roots stay -1.
            d.m_MenuID = uint32_t(b.records.size());
            d.m_UIName = b.Label(r.Member(c, "label"));
            d.m_Type = eCAPMenuItemType_Nav;
            queue.push_back({int32_t(b.records.size()), r.Member(c, "items")});
            b.records.push_back(d);
        }
        // The size is read anew on each turn, since AddList appends the lists it finds. The tree
        // is thus laid out level by level until no list is left waiting.
        for (size_t i = 0; i < queue.size(); ++i) {
            // A copy, not a reference: AddList pushes onto this same queue, and a reallocation
            // would leave a reference dangling.
            const PendingList list = queue[i];
            b.AddList(list, &queue);
        }
        *out = b.records;
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

// The record count takes the first four bytes and zeros fill the rest of the header. Records are
// written in array order, because their links are positions in that array.
std::vector<uint8_t> CapMenuBytes(const std::vector<CAPMenuData>& records) {
    BeWriter w;
    w.U32(uint32_t(records.size())).Zeros(kCapMenuHeaderSize - 4);
    for (const CAPMenuData& d : records) {
        uint8_t raw[kCapMenuRecordSize];
        EncodeCapMenuRecord(d, raw);
        w.Raw(raw, sizeof raw);
    }
    return w.Bytes();
}

bool CapMenuVerify(const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string file = kCapMenuFileName;
    int32_t record = -1;
    // Must pass before the loop below, which takes the count from the file and reads that many
    // records without size checks of its own. `record` stays -1 when the problem is not tied to
    // one record, and the message then leaves the number out.
    if (const char* problem = CapMenuFileProblem(bytes.data(), bytes.size(), &record)) {
        *error = file + ": " + (record >= 0 ? "record " + std::to_string(record) + ": " : "") + problem;
        return false;
    }
    // Beyond what the screen needs: every record edits a field the record has, or nothing.
    const uint32_t n = BeRead32(bytes.data());
    for (uint32_t i = 0; i < n; ++i) {
        CAPMenuData d;
        DecodeCapMenuRecord(bytes.data() + kCapMenuHeaderSize + size_t(i) * kCapMenuRecordSize, d);
        // An id of 0 marks a record that edits nothing, as the records that only open a list do.
        if (d.m_NodeName && !IsCapNodeId(d.m_NodeName)) {
            char id[16];
            std::snprintf(id, sizeof id, "0x%08X", d.m_NodeName);
            *error = file + ": record " + std::to_string(i) + ": unknown field id " + id;
            return false;
        }
    }
    return true;
}

bool CapSkeletonLoad(const std::string& path, const std::vector<std::string>& animatedBones,
                     std::vector<CapShapeBone>* out, std::string* error) {
    YamlReader r(path);
    try {
        const YAML::Node root = r.Load();
        out->clear();
        const int animated = int(r.Int(r.Member(root, "animatedBones"), 1, 80, "animatedBones"));
        // Also protects the search below, whose end is `animated` steps into the list and must not
        // lie past its last name.
        if (animated > int(animatedBones.size()))
            r.Fail(root["animatedBones"], "the skeleton has only " + std::to_string(animatedBones.size()) + " bones");
        // Animated bones and shape bones must add up to 80: with 60 animated bones the file has to
        // list 20 shape bones.
        const YAML::Node bones = r.Sequence(root, "shapeBones", size_t(80 - animated));
        for (const YAML::Node& n : bones) {
            CapShapeBone b;
            b.name = r.Name(r.Member(n, "name"), "bone name", 31);
            const YAML::Node parentNode = r.Member(n, "parent");
            b.parent = r.Text(parentNode, "parent");
            // Only the first `animated` names are searched, so a shape bone cannot hang from
            // another shape bone or from a skeleton bone after that range. The position found
            // becomes the parent index.
            auto it = std::find(animatedBones.begin(), animatedBones.begin() + animated, b.parent);
            if (it == animatedBones.begin() + animated)
                r.Fail(parentNode, "parent \"" + b.parent + "\" is not one of the animated bones 0 to " +
                                       std::to_string(animated - 1));
            b.parentIndex = int32_t(it - animatedBones.begin());
            for (const CapShapeBone& o : *out)
                if (o.name == b.name) r.Fail(n, "bone " + b.name + " is given twice");
            out->push_back(b);
        }
    } catch (const YamlError& e) {
        *error = e.text;
        return false;
    }
    return true;
}

// The loaders run from left to right and stop at the first failure, so `error` tells of that one
// and the menu never sees half-read parts or labels. Both outputs are filled before they are
// verified, so a false return can leave bytes in them that must not be used.
bool CapCompileFolder(const std::string& capDir, std::vector<uint8_t>* partsFile, std::vector<uint8_t>* menuFile,
                      std::string* error) {
    CapPartsSource parts;
    std::vector<CapLabelSource> labels;
    std::vector<CAPMenuData> menu;
    if (!CapPartsLoad(capDir + "/parts.yaml", &parts, error) || !CapLabelsLoad(capDir + "/labels.yaml", &labels, error) ||
        !CapMenuLoad(capDir + "/menu.yaml", labels, parts, &menu, error))
        return false;
    *partsFile = CapPartsBytes(parts);
    *menuFile = CapMenuBytes(menu);
    return CapPartsVerify(*partsFile, error) && CapMenuVerify(*menuFile, error);
}
