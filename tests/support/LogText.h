#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What a log file holds so far (empty while it does not exist): a running game's --log file read by a test
// that plays its servers.
std::string LogFileText(const std::filesystem::path& log);

// How many times `what` stands in `text`.
int Occurrences(std::string_view text, std::string_view what);
