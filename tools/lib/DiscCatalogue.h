// The disc's file catalogue "files.txt" in the disc's root: every folder and file of the disc, one path a
// line relative to the root, lower case, backslashes between names, in name order. The development
// tools' file picker browses the disc through it, since the disc itself cannot be listed.
#pragma once

#include <string>

constexpr const char* DISC_CATALOGUE_NAME = "files.txt";

// The catalogue's text for the disc folder `disc` as it stands, the catalogue itself among the files.
std::string DiscCatalogueText(const std::string& disc);
// Writes the catalogue into the disc's root.
bool DiscCatalogueWrite(const std::string& disc, std::string* error);
// True when the disc's catalogue lists exactly the disc's folders and files.
bool DiscCatalogueVerify(const std::string& disc, std::string* error);
