// Writing the sound tables' source (see the header).
#include "tools/lib/SoundTablesSource.h"

#include <cstdio>
#include <sstream>

namespace {

std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9gf", double(v));
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos) s.insert(s.size() - 1, ".0");
    return s;
}

std::string Id(int32_t symbol) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%08Xu", SoundSymbolId(symbol));
    return buf;
}

// Banks, events and groups of one set; `prefix` keeps the names of the two sets apart.
void WriteSet(std::ostringstream& o, const SoundSet& set, const std::string& prefix) {
    for (size_t b = 0; b < set.banks.size(); ++b) {
        const SoundBankDef& bank = set.banks[b];
        if (!bank.sounds.empty()) {
            o << "const int32_t " << prefix << "Sounds" << b << "[] = {";
            for (int32_t s : bank.sounds) o << "int32_t(" << Id(set.firstSymbol + s) << "), ";
            o << "};\n";
        }
        o << "const _soundbank " << prefix << "Bank" << b << " = {" << F(bank.pitch) << ", " << F(bank.randpitch)
          << ", 0.0f, 0.0f, " << F(bank.volume) << ", 0.0f, 0.0f, 0.0f, " << bank.sounds.size() << ", "
          << (bank.sounds.empty() ? std::string("nullptr") : prefix + "Sounds" + std::to_string(b)) << "};  // "
          << bank.name << "\n";
    }
    for (size_t g = 0; g < set.groups.size(); ++g) {
        const SoundGroupDef& group = set.groups[g];
        if (group.entries.empty()) continue;
        for (size_t e = 0; e < group.entries.size(); ++e) {
            const SoundEventDef& ev = group.entries[e];
            const std::string name = prefix + "Event" + std::to_string(g) + "_" + std::to_string(e);
            o << "const __soundeventlayer " << name << "Layers[] = {";
            for (const SoundLayerDef& l : ev.layers) o << "{" << F(l.vol) << ", &" << prefix << "Bank" << l.bank << "}, ";
            o << "};\n";
            o << "const __soundevent " << name << " = {" << F(ev.vol) << ", 0.0f, " << F(ev.pitch) << ", "
              << F(ev.pitchrand) << ", " << ev.layers.size() << ", " << name << "Layers};\n";
        }
        o << "const __soundtypedevent " << prefix << "Group" << g << "[] = {";
        for (size_t e = 0; e < group.entries.size(); ++e)
            o << "{" << group.entries[e].material << ", &" << prefix << "Event" << g << "_" << e << "}, ";
        o << "{0, nullptr}};  // " << group.name << "\n";
    }
}

std::string GroupRef(const SoundSet& set, const std::string& prefix, int32_t g) {
    if (g < 0 || set.groups[size_t(g)].entries.empty()) return "nullptr";
    return prefix + "Group" + std::to_string(g);
}

void WriteAnnGroup(std::ostringstream& o, const std::string& name, const std::vector<int32_t>& lines, int32_t first) {
    if (lines.empty()) return;
    o << "const uint32_t " << name << "[] = {";
    for (int32_t e : lines) o << Id(first + e) << ", ";
    o << "};\n";
}

std::string AnnGroup(const std::string& name, const std::vector<int32_t>& lines) {
    return lines.empty() ? "{0, nullptr}" : "{" + std::to_string(lines.size()) + ", " + name + "}";
}

}  // namespace

std::string SoundTablesSource(const SoundData& d) {
    std::ostringstream o;
    o << "// The game's sound tables, written by tools/gen_game_tables from data/sounds/*.yaml at build time.\n"
         "// Do not edit: change the YAML sources.\n#include \"game/SoundTables.h\"\n\nnamespace {\n\n";
    WriteSet(o, d.effects, "kSfx");
    WriteSet(o, d.crowd, "kCrowd");
    const int32_t first = d.announcerFirstSymbol;
    for (size_t i = 0; i < d.location.size(); ++i) WriteAnnGroup(o, "kLocation" + std::to_string(i), d.location[i], first);
    for (size_t i = 0; i < d.order.size(); ++i) WriteAnnGroup(o, "kOrder" + std::to_string(i), d.order[i], first);
    for (size_t i = 0; i < d.matchType.size(); ++i) WriteAnnGroup(o, "kMatchType" + std::to_string(i), d.matchType[i], first);
    for (size_t i = 0; i < d.names.size(); ++i) WriteAnnGroup(o, "kName" + std::to_string(i), d.names[i], first);
    WriteAnnGroup(o, "kWinner", d.winner, first);
    WriteAnnGroup(o, "kWinners", d.winners, first);
    o << "\n}  // namespace\n\n";

    auto table = [&](const char* name, const char* count, const std::vector<int32_t>& groups, const SoundSet& set,
                     const std::string& prefix) {
        o << "const __soundtypedevent* const " << name << "[" << count << "] = {\n";
        for (int32_t g : groups) o << "    " << GroupRef(set, prefix, g) << ",\n";
        o << "};\n\n";
    };
    std::vector<int32_t> all;
    for (size_t g = 0; g < d.effects.groups.size(); ++g) all.push_back(int32_t(g));
    table("SfxEventGroups", "SFX_EVENT_GROUP_COUNT", all, d.effects, "kSfx");
    all.clear();
    for (size_t g = 0; g < d.crowd.groups.size(); ++g) all.push_back(int32_t(g));
    table("CrowdEvents", "CROWD_EVENT_COUNT", all, d.crowd, "kCrowd");
    table("RandomCrowdEvents", "RANDOM_CROWD_EVENT_COUNT", d.randomCrowd, d.crowd, "kCrowd");
    table("GroundEventGroups", "GROUND_EVENT_GROUP_COUNT", d.ground, d.effects, "kSfx");
    table("GruntEventGroups", "GRUNT_EVENT_GROUP_COUNT", d.grunt, d.effects, "kSfx");

    o << "const char* const g_SoundGroupNames[SFX_EVENT_GROUP_COUNT] = {\n";
    for (const SoundGroupDef& g : d.effects.groups) o << "    \"" << g.name << "\",\n";
    o << "};\n\nconst char* const g_CrowdSoundGroupNames[CROWD_EVENT_COUNT] = {\n";
    for (const SoundGroupDef& g : d.crowd.groups) o << "    \"" << g.name << "\",\n";
    o << "};\n\n";
    auto event = [&](const char* group) {
        for (size_t g = 0; g < d.effects.groups.size(); ++g)
            if (d.effects.groups[g].name == group && !d.effects.groups[g].entries.empty())
                return "&kSfxEvent" + std::to_string(g) + "_0";
        return std::string("nullptr");
    };
    o << "const __soundevent* const SFX_TimeScale_InEvent = " << event("SFX_TimeScale_In") << ";\n";
    o << "const __soundevent* const SFX_TimeScale_OutEvent = " << event("SFX_TimeScale_Out") << ";\n\n";

    // Entrance ids: 0, the roster slots, then slots 28, 29, 30, 23 and 25 again.
    o << "const uint32_t EntranceMusicIds[ENTRANCE_MUSIC_COUNT] = {\n    0,";
    for (int32_t s = 1; s <= 30; ++s) o << (s % 6 ? " " : "\n    ") << Id(d.entranceSymbol + s) << ",";
    for (int32_t s : {28, 29, 30, 23, 25}) o << " " << Id(d.entranceSymbol + s) << ",";
    o << "\n};\n\nconst uint32_t VictoryMusicIds[VICTORY_MUSIC_COUNT] = {\n    0,";
    for (int32_t s = 1; s <= 30; ++s) o << (s % 6 ? " " : "\n    ") << Id(d.entranceSymbol + 30 + s) << ",";
    o << "\n};\n\nconst uint32_t CrowdLoopSounds[CROWD_LOOP_SOUND_COUNT] = {";
    for (int32_t e : d.crowdLoopSizes) o << (e < 0 ? std::string("0") : Id(d.crowdLoopFirstSymbol + e)) << ", ";
    o << "};\n\n";

    auto annTable = [&](const char* name, const char* count, const std::string& prefix,
                        const std::vector<std::vector<int32_t>>& groups) {
        o << "const __soundanngroup " << name << "[" << count << "] = {\n";
        for (size_t i = 0; i < groups.size(); ++i) o << "    " << AnnGroup(prefix + std::to_string(i), groups[i]) << ",\n";
        o << "};\n\n";
    };
    annTable("LocationsAnnouncerGroups", "LOCATION_ANN_GROUP_COUNT", "kLocation", d.location);
    annTable("EntranceOrderAnnouncerGroups", "ENTRANCE_ORDER_ANN_GROUP_COUNT", "kOrder", d.order);
    annTable("MTAnnouncerGroups", "MATCH_TYPE_ANN_GROUP_COUNT", "kMatchType", d.matchType);
    for (const char* name : {"CharNameAnnouncerGroups", "WinnerStartAnnouncerGroups", "WinnerEndAnnouncerGroups",
                             "WinnerAndEndAnnouncerGroups"})
        annTable(name, "NAME_ANN_GROUP_COUNT", "kName", d.names);
    o << "const __soundanngroup WinnerAnnouncerGroups = " << AnnGroup("kWinner", d.winner) << ";\n";
    o << "const __soundanngroup WinnersAnnouncerGroups = " << AnnGroup("kWinners", d.winners) << ";\n\n";

    o << "const int32_t g_AnnNameGroupOfSlot[ANN_NAME_SLOT_COUNT] = {";
    for (int32_t g : d.nameOfSlot) o << g << ", ";
    o << "};\n\nconst int32_t g_AnnMatchTypeGroups[ANN_MATCH_TYPE_COUNT][2] = {";
    for (const auto& [plain, elim] : d.matchTypeGroup) o << "{" << plain << ", " << elim << "}, ";
    o << "};\n\nconst int32_t g_AnnArenaLocation[ANN_ARENA_COUNT] = {";
    for (int32_t g : d.arenaLocation) o << g << ", ";
    o << "};\n";
    return o.str();
}
