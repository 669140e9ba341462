/*
 * Loads a whole file into a string and counts how often a phrase stands in a text.
 */
#include "support/LogText.h"

#include <fstream>
#include <sstream>

std::string LogFileText(const std::filesystem::path& log)
{
    std::ifstream file(log);
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

int Occurrences(std::string_view text, std::string_view what)
{
    int count = 0;
    // Searching on from at + 1 counts overlapping matches too: "aa" stands twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}
