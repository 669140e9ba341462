#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The text file that one recording is written into, in the line layout the throw player reads: a header
// line, one block per sampled tick, and the last pose of every die.
//
// Contract: Open closes a file still open before it opens the next, so no recording is ever split across
// two files; Finish closes the file. Every call reports whether the file took what was written.
class RollAnimationWriter {
public:
    RollAnimationWriter() = default;
    RollAnimationWriter(const RollAnimationWriter&) = delete;
    RollAnimationWriter& operator=(const RollAnimationWriter&) = delete;
    ~RollAnimationWriter();

    // Replaces the file's content with the header line {"Dices":[ ; creates missing parent folders.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return file.is_open(); }
    const std::filesystem::path& Path() const { return path; }

    // One tick: the line [, the entry lines (each but the last followed by ','), the line ],.
    bool WriteFrame(const std::vector<std::string>& entries);
    // The line ], closing the frames, "LastFrame":[ , one line per die (each but the last followed by
    // ','), ]} ; then the file is closed.
    bool Finish(const std::vector<std::string>& lastFrame);
    // Closes without finishing (the recording is abandoned; the file is left incomplete).
    void Close();

private:
    bool WriteLines(const std::vector<std::string>& lines);

    std::ofstream file;
    std::filesystem::path path;
};
