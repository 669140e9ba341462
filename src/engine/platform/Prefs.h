#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// The device's key-value settings store, kept in one SQLite database file. A read of a missing key, or of a
// key stored with another type, returns the caller's default. The running application installs one store
// as the current one (Scope); game code reads Current().
//
// A key is read from the file once; after that its reads come from memory, which holds this session's
// values. So game code may read settings every frame or once per record of a line, and the file must not be
// changed by another store or process while this one is open.
//
// Writes: outside a Batch every set and delete is committed when it returns; inside one, the writes reach
// the file together, in one transaction, when the outermost Batch ends (the frame loop opens one a frame,
// so a kill loses at most the frame being written). A write the file refuses (a full disk) keeps the session's
// value in memory, is warned about once a run, and is tried again with the next write and when the store
// closes.
class Prefs {
public:
    // Why a file could not be opened as a settings store.
    enum class Problem {
        // Not a database, or a database with damaged pages: the file is of no use to anyone.
        Damaged,
        // A database of something else, or not a file at all (a folder in its place).
        Foreign,
        // The file or its folder cannot be written (read-only, full).
        Unwritable,
        // The file is locked: by another program, or by a file system whose locks all fail.
        Locked,
    };

    class OpenError : public std::runtime_error {
    public:
        OpenError(Problem kind, const std::string& what) : std::runtime_error(what), problem(kind) {}
        Problem GetProblem() const { return problem; }

    private:
        Problem problem;
    };

    // Creates the file (owner-only) and its folder when missing, checks that it is a sound settings
    // database and that it can be written. Throws OpenError when it cannot be used.
    explicit Prefs(const std::filesystem::path& databaseFile);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value);
    std::int64_t GetInt64(std::string_view key, std::int64_t defaultValue = 0) const;
    void SetInt64(std::string_view key, std::int64_t value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // True while some of this session's writes are only in memory (the file refused them).
    bool HasUnsavedChanges() const;

    const std::filesystem::path& File() const;

    // The store game code reads; null when none is installed.
    static Prefs* Current();

    // Installs a store as the current one for its lifetime and restores the previous one after.
    class Scope {
    public:
        explicit Scope(Prefs& prefs);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Prefs* previous;
    };

    // Holds the store's writes back while it lives; when the outermost Batch ends they are written in one
    // transaction. Batches nest.
    class Batch {
    public:
        explicit Batch(Prefs& prefs);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Prefs& prefs;
    };

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace eng
