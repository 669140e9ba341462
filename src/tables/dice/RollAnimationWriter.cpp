/*
 * Streams one throw recording to disk as lines of text. Open empties the file and writes the
 * header, WriteFrame appends one block per tick, and Finish ends the list, adds the last pose and
 * closes the file. All text goes through WriteLines, which fails when no file is open or the
 * stream has gone bad.
 */
#include "tables/dice/RollAnimationWriter.h"

#include "engine/core/Log.h"

#include <system_error>

RollAnimationWriter::~RollAnimationWriter()
{
    Close();
}

bool RollAnimationWriter::Open(const std::filesystem::path& newPath)
{
    Close();
    path = newPath;
    std::error_code ec;
    if (path.has_parent_path()) {
        // The error code overload does not throw; if the folder could not be made, the open below
        // fails and is logged.
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    file.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open()) {
        eng::Log::Error("Roll animation: cannot write " + path.string());
        return false;
    }
    return WriteLines({"{\"Dices\":["});
}

bool RollAnimationWriter::WriteFrame(const std::vector<std::string>& entries)
{
    std::vector<std::string> lines;
    lines.reserve(entries.size() + 2);
    lines.push_back("[");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        lines.push_back(i + 1 < entries.size() ? entries[i] + "," : entries[i]);
    }
    lines.push_back("],");
    return WriteLines(lines);
}

bool RollAnimationWriter::Finish(const std::vector<std::string>& lastFrame)
{
    std::vector<std::string> lines;
    lines.reserve(lastFrame.size() + 3);
    lines.push_back("],");
    lines.push_back("\"LastFrame\":[");
    for (std::size_t i = 0; i < lastFrame.size(); ++i) {
        lines.push_back(i + 1 < lastFrame.size() ? lastFrame[i] + "," : lastFrame[i]);
    }
    lines.push_back("]}");
    bool ok = WriteLines(lines);
    // Buffered text is pushed out before the check, so a write that fails only now still makes
    // Finish return false.
    file.flush();
    ok = ok && file.good();
    Close();
    return ok;
}

void RollAnimationWriter::Close()
{
    if (file.is_open()) {
        file.close();
    }
}

bool RollAnimationWriter::WriteLines(const std::vector<std::string>& lines)
{
    if (!file.is_open()) {
        return false;
    }
    for (const std::string& line : lines) {
        file << line << '\n';
    }
    if (!file.good()) {
        eng::Log::Error("Roll animation: writing " + path.string() + " failed");
        return false;
    }
    return true;
}
