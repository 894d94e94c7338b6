// The commentary's disc files: the table files under "COMM/", the speech stream "COMM/COMMSTRM.ASF"
// (entry i the line of sound row i, spoken in its commentator's voice), and their check against the
// game's own loader and compiled-in sound-id table.
#pragma once

#include <string>

#include "tools/lib/CommentarySource.h"

// Writes the table files "<folder>/COMM/<file>".
bool CommWriteTables(const std::string& folder, const CommSource& source, std::string* error);
// Writes "<folder>/COMM/COMMSTRM.ASF", speaking each line with the speech runner (kept in cacheDir).
bool CommWriteSpeech(const std::string& folder, const CommSource& source, const std::string& cacheDir, std::string* error);
// Loads every table file under "<folder>/COMM/" with the game's LoadCommFile and compares it with the
// source; checks that the game's sound-id table gives every line its symbol. The check runs in a child
// process (the engine's file layer is brought up over the folder there), which prints what it found.
bool CommVerifyTables(const std::string& folder, const CommSource& source, std::string* error);
