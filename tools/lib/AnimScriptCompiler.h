// The animation-script compiler: YAML sources (data/ans/scripts/*.yaml) to the file model of
// AnimScriptWriter, using the game's compiled-in command table for keywords, tags and parameter kinds.
//
// A source file:
//   sets:
//     - set: Movement                      # a slot label; sets are written in slot order
//       scripts:
//         - script: WalkFwd_01
//           anim: WalkFwd_01
//           mirrored: true                 # optional
//           commands:
//             - [0, SetXYVelocity, 3.0, 4.0, 0]          # frame, keyword, parameters
//             - if: [6, ExecuteIfRand, 50.0]             # a chain: if, elseif..., else
//               then: [ [6, End] ]
//             - elseif: [6, IfHealthBelow, 0, 25]
//               then: []
//             - else: 6
//               then: []
//             - [0, raw, 0x0BA0C93C, "I:3", "F:4.0", "S:text", "X:Q"]   # exact record fields
//
// Parameters are typed by the command's signature. Identical records are shared, except
// conditionals: those that read no more than the inline image are written inline, the others as a
// record of their own. Sources are refused, with file and line, where the loader would stop or a
// command would misbehave.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/AnimScriptWriter.h"

// Compiles source texts (name for messages, YAML text) into the file model; false with *error on the
// first fault. With buffRecords, a typed buff start must name one of those records (ignoring case).
bool AnsCompileSources(const std::vector<std::pair<std::string, std::string>>& sources, AnsFileData* out,
                       std::string* error, const std::vector<std::string>* buffRecords = nullptr);
// The names of the buff parameter records of a folder's *.yaml sources (data/buffs).
bool AnsReadBuffRecordNames(const std::string& buffsFolder, std::vector<std::string>* names, std::string* error);
// Compiles every *.yaml file of a folder (in name order). When the folder is a data tree's ans/scripts
// and that tree has a buffs folder, typed buff starts are checked against its records.
bool AnsCompileFolder(const std::string& folder, AnsFileData* out, std::string* error);
