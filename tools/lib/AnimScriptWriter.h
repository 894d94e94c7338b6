// The animation-script file "ANS\ANS_BE.BIN" as the tools write it: shared command records, then the
// sets with their scripts and time-line entries (references to records, or inline conditionals).
// Big-endian, padded to 32 bytes. The game's loader (ZQ_AnimScript) reads exactly this layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One parameter field: type character 'I', 'F' or 'S' (any other byte is written as given, for
// damaged files), and its value.
struct AnsField {
    char type = 'I';
    int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

// A shared command record; tag 0 writes an empty record (the tag word alone).
struct AnsRecord {
    int32_t tag = 0;
    std::vector<AnsField> fields;
};

// A time-line entry: a reference (frame, record number) or an inline conditional.
struct AnsEntry {
    bool isInline = false;
    int32_t frame = 0;
    int32_t commandId = 0;        // reference
    int32_t tag = 0;              // inline: conditional tag
    char condType = 'I';          // inline: 'I' opens a chain, 'E' continues one
    int32_t ifCommandCount = 0;   // inline: entries of the block
    float randChance = 0.0f;      // inline: the chance value
};

struct AnsScript {
    std::string name;
    std::string anim;
    bool mirrored = false;
    std::vector<AnsEntry> entries;
};

struct AnsSet {
    std::vector<AnsScript> scripts;
};

struct AnsFileData {
    std::vector<AnsRecord> records;
    std::vector<AnsSet> sets;
};

// The size in the file of a counted string of n characters.
inline size_t AnsCountedSize(size_t n) { return (n + 2 + 3) & ~size_t(3); }

// The file's bytes, padded with zeros to a multiple of 32. Strings are written as given (the compiler
// checks their lengths); a set count or entry count is written from the containers.
std::vector<uint8_t> AnsWriteFile(const AnsFileData& file);
// One record's bytes (tag, count, fields), as they stand in the file.
std::vector<uint8_t> AnsWriteRecord(const AnsRecord& record);
