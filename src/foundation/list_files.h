#pragma once
// Collects the entries of a folder for the export: every file and folder as folder + "/" +
// name, each folder listed in name order (case-insensitive, then exact) so that exports are
// reproducible, sub-folders descended right after their own line down to depth levels.
// Symlinked folders are listed but never descended.
#include <string>
#include <vector>

void listFiles(const std::string& folder, std::vector<std::string>& list, int depth);
