#pragma once

#include <filesystem>
#include <string>

// How many times `what` stands in `text` (overlapping finds count each).
int CountOf(const std::string& text, const std::string& what);
// The whole of a file as it stands now; empty when it cannot be read (a log not yet written).
std::string FileText(const std::filesystem::path& file);
