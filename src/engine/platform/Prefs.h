#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

// The device's key-value settings store, kept in one SQLite database file. Every set is durable when it
// returns; a read of a missing key, or of a key stored with another type, returns the caller's default.
// The running application installs one store as the current one (Scope); game code reads Current().
//
// A key is read from the file once; after that its reads come from memory, which every set and delete
// through this store keeps in step with the file. So game code may read settings every frame or once per
// record of a line, and the file must not be changed by another store or process while this one is open.
class Prefs {
public:
    // Creates the file (owner-only) and its folder when missing. Throws std::runtime_error when the
    // database cannot be created or opened; a failed write later is logged as an error.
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace eng
