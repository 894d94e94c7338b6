// The machine compiler's YAML sources (data/animfsm): a manifest naming the base machine and the
// overlays, and one file per machine. States and transitions are given by name; record fields and
// trigger fields by the names of the game's field tables. See data/animfsm/manifest.yaml.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/AnimFsmWriter.h"

bool AfReadMachineYaml(const std::string& path, bool overlay, AfMachine* machine, std::string* error);
// Parses a machine from YAML text (for tests).
bool AfParseMachineYaml(const std::string& text, bool overlay, AfMachine* machine, std::string* error);

struct AfDiscFile {
    std::string path;  // under the game's data folder, e.g. "ANIMFSM/FSM_AN.BIN"
    std::vector<uint8_t> bytes;
};

// Reads "<dir>/manifest.yaml" and every machine it names, checks them and lays out every file pair of
// the disc: the base, the overlays with sources, and an empty pair for every other overlay code.
bool AfCompileFolder(const std::string& dir, std::vector<AfDiscFile>* files, std::string* error);
// The overlay codes the game can ask for: the match types, the styles, and every roster wrestler's
// "<xyz>_" and "C<xyz>".
std::vector<std::string> AfAllOverlayCodes();
