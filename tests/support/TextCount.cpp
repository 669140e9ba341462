/*
 * Counts matches in a text and reads whole files for tests.
 */
#include "support/TextCount.h"

#include <fstream>
#include <sstream>

int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    // Moving on by one finds overlaps: "aa" in "aaaa" counts 3.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

std::string FileText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}
