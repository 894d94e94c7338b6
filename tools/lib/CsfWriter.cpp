/*
 * Turns a scene into the bytes of a cut-scene file and, separately, decides whether a scene is fit
 * to be written. CsfBuild never calls CsfCheck, so callers that want a valid file must check
 * first. Both depend on the same conventions: commands refer to definitions and instances by their
 * position in the lists, either in parm or inside the data record.
 */
#include "tools/lib/CsfWriter.h"

#include <algorithm>
#include <cstring>

namespace {

// Fills a zeroed fixed-width field with the text up to its end or the field's width; a text as long as
// the field fills it without a terminator (CsfBuild writes names exactly as given).
void CopyField(char* field, const std::string& text, size_t width) {
    // Measuring the C string means a text containing a zero character is cut there.
    std::memcpy(field, text.c_str(), std::min(std::strlen(text.c_str()), width));
}

}  // namespace

// Space for the header is reserved first and filled last, because it holds the total size and the
// last command's time, known only once the rest is written.
std::vector<uint8_t> CsfBuild(const CsfScene& scene) {
    std::vector<uint8_t> out(csf::HEADER_SIZE);
    for (const CsfDefinition& d : scene.definitions) {
        // Zeroed because CopyField writes only the text: the rest of each field must already be
        // zero.
        s_cs_data_def def{};
        CopyField(def.name, d.name, csf::NAME_LENGTH);
        CopyField(def.ext, d.ext, csf::EXT_LENGTH);
        // Keeps an offset rather than a pointer, since growing the vector may move its bytes.
        const size_t at = out.size();
        out.resize(at + csf::DATA_DEF_SIZE);
        csf::Write(def, out.data() + at);
    }
    for (const s_cs_instance& inst : scene.instances) {
        const size_t at = out.size();
        out.resize(at + csf::INSTANCE_SIZE);
        csf::Write(inst, out.data() + at);
    }
    float last = 0.0f;
    for (const CsfCommand& c : scene.commands) {
        // The size field is taken from the data itself, and those bytes follow the command
        // directly, without padding.
        const s_cs_cmd cmd{c.type, c.time, int32_t(c.data.size()), c.parm};
        const size_t at = out.size();
        out.resize(at + csf::CMD_SIZE);
        csf::Write(cmd, out.data() + at);
        out.insert(out.end(), c.data.begin(), c.data.end());
        last = c.time;
    }
    s_cs_header h{};
    h.magic = csf::MAGIC;
    // This is the time of the last command in the list, not the largest one; the two agree when
    // the list is in time order. Without commands it is 0.
    h.totalTime = last;
    h.size = int32_t(out.size());
    h.numData = int32_t(scene.definitions.size());
    h.numObjects = int32_t(scene.instances.size());
    csf::Write(h, out.data());
    return out;
}

namespace {

std::string At(size_t i, const char* what) { return "command " + std::to_string(i) + ": " + what; }

}  // namespace

// Goes from definitions to instances to commands, because each stage looks things up in the ones
// before it. Within a command the order matters as well: type, then record size, then the indices
// read from the record.
std::string CsfCheck(const CsfScene& scene) {
    for (const CsfDefinition& d : scene.definitions) {
        if (d.name.empty() || d.name.size() >= csf::NAME_LENGTH) return "definition name \"" + d.name + "\" is not 1 to 15 characters";
        if (d.ext != "PHM" && d.ext != "PHA" && d.ext != "TIM" && d.ext != "SPR" && d.ext != "SFX" && d.ext != "PAT")
            return "definition " + d.name + " has extension \"" + d.ext + "\"";
    }
    if (int64_t(scene.definitions.size()) > csf::MAX_DATA || int64_t(scene.instances.size()) > csf::MAX_OBJECTS)
        return "too many definitions or instances";
    for (const s_cs_instance& inst : scene.instances)
        if (inst.dataId >= scene.definitions.size() || scene.definitions[inst.dataId].ext != "PHM")
            return "an instance names no model definition";
    // Testing for an empty list first keeps back() valid.
    if (scene.commands.empty() || scene.commands.back().type != CS_CMD_TYPE_END) return "the last command is not END";
    const uint32_t objects = uint32_t(scene.instances.size());
    for (size_t i = 0; i < scene.commands.size(); ++i) {
        const CsfCommand& c = scene.commands[i];
        // Must come before the lookups by type further down.
        if (c.type < 0 || c.type >= CS_CMD_TYPE_COUNT) return At(i, "unknown type");
        if (c.type == CS_CMD_TYPE_END && i + 1 != scene.commands.size()) return At(i, "END before the last command");
        // Written as a negated comparison so that a time that is not a number is refused as well.
        if (!(c.time >= 0.0f)) return At(i, "negative time");
        if (i > 0 && c.time < scene.commands[i - 1].time) return At(i, "out of time order");
        if (c.data.size() > size_t(csf::MAX_CMD_DATA)) return At(i, "data too large");
        // A negative size means the type has no fixed record, so its data is not measured here.
        const int32_t need = csf::CommandDataSize(c.type);
        if (need >= 0 && c.data.size() != size_t(need)) return At(i, "record of the wrong size");
        // For loads and frees parm is a definition index, and the definition's extension must be
        // the one the command works on: a model load cannot point at a texture.
        if (csf::IsLoad(c.type) || csf::IsFree(c.type)) {
            if (c.parm >= scene.definitions.size()) return At(i, "definition index out of range");
            if (scene.definitions[c.parm].ext != csf::CommandExt(c.type)) return At(i, "load unlike its definition's ext");
            if (csf::IsLoad(c.type) && c.data.empty()) return At(i, "load without data");
        }
        // Reads a big-endian index from the stored record, relying on the size test above for the
        // bytes being there. It is unsigned, so a -1 becomes a huge number and fails.
        auto object = [&](size_t at) { return BeRead32(c.data.data() + at) < objects; };
        switch (c.type) {
            case CS_CMD_TYPE_OBJECT_CREATE: case CS_CMD_TYPE_OBJECT_DESTROY: case CS_CMD_TYPE_OBJECT_FADE_IN:
            case CS_CMD_TYPE_OBJECT_FADE_OUT:
                if (!object(0)) return At(i, "object index out of range");
                break;
            case CS_CMD_TYPE_OBJECT_SET_POS:
                if (!object(0) || !object(4)) return At(i, "object index out of range");
                break;
            case CS_CMD_TYPE_OBJECT_PLAY_ANIM: {
                // The record holds the instance first and the animation's definition index four
                // bytes in.
                const uint32_t anim = BeRead32(c.data.data() + 4);
                if (!object(0)) return At(i, "object index out of range");
                if (anim >= scene.definitions.size() || scene.definitions[anim].ext != "PHA")
                    return At(i, "animation index out of range");
                break;
            }
            case CS_CMD_TYPE_OBJECT_STOP_ANIM:
                // The instance is in parm here, as this command carries no record.
                if (c.parm >= objects) return At(i, "object index out of range");
                break;
            default:
                break;
        }
    }
    return {};
}
