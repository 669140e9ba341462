#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Stored in the type column. 32-bit and 64-bit integers share one kind so that either getter reads the
// other's value when it fits.
enum class ValueType : int { Integer = 1, Float = 2, String = 3 };

std::atomic<Prefs*> currentPrefs{nullptr};

// The open database connection; declared before the statements so that it closes after they are finalized.
struct Connection {
    sqlite3* db = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { sqlite3_close(db); }
};

// Prepared statement owned for the life of the connection; reset before each use.
struct Statement {
    sqlite3_stmt* stmt = nullptr;

    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Resets a statement and clears its bindings when the scope using it ends, whatever the path out.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : stmt(statement) {}
    ~StatementUse()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* stmt;
};

// An empty view may carry a null pointer, which SQLite would bind as NULL rather than as "".
void BindText(sqlite3_stmt* stmt, int index, std::string_view text)
{
    sqlite3_bind_text(stmt, index, text.data() != nullptr ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

// The database holds guest credentials: it is created readable by its owner only, and an existing file
// with wider permissions is narrowed. SQLite gives its journal files the database file's permissions.
void CreateOwnerOnlyFile(const std::filesystem::path& file)
{
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw std::runtime_error("cannot create settings database " + file.string() + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0777) != (S_IRUSR | S_IWUSR)) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    ::close(fd);
}

} // namespace

struct Prefs::Impl {
    std::filesystem::path file;
    Connection connection;
    mutable std::mutex lock;
    Statement select;
    Statement upsert;
    Statement remove;
    Statement removeAll;

    [[noreturn]] void Fail(const std::string& what) const
    {
        std::string message = "settings database " + file.string() + ": " + what + ": " +
                              (connection.db != nullptr ? sqlite3_errmsg(connection.db) : "no connection");
        throw std::runtime_error(message);
    }

    void Exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(connection.db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string text = error != nullptr ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error("settings database " + file.string() + ": " + text);
        }
    }

    void Prepare(Statement& statement, const char* sql)
    {
        int rc = sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement.stmt, nullptr);
        if (rc != SQLITE_OK) {
            Fail("cannot prepare statement");
        }
    }

    // Runs a write statement to completion; a failed write is logged, since a set has no way to report it
    // and the game must go on.
    void Step(sqlite3_stmt* stmt, std::string_view key) const
    {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            Log::Error("Prefs: write of \"" + std::string(key) + "\" failed: " + sqlite3_errmsg(connection.db));
        }
    }

    void BindKey(sqlite3_stmt* stmt, std::string_view key) const
    {
        BindText(stmt, 1, key);
    }

    // Positions `select` on the row of key with the expected type; false when absent or of another type.
    bool Find(std::string_view key, ValueType type) const
    {
        BindKey(select.stmt, key);
        if (sqlite3_step(select.stmt) != SQLITE_ROW) {
            return false;
        }
        return sqlite3_column_int(select.stmt, 0) == static_cast<int>(type);
    }

    std::optional<std::int64_t> ReadInteger(std::string_view key) const
    {
        std::lock_guard guard(lock);
        StatementUse use(select.stmt);
        if (!Find(key, ValueType::Integer) || sqlite3_column_type(select.stmt, 1) != SQLITE_INTEGER) {
            return std::nullopt;
        }
        return sqlite3_column_int64(select.stmt, 1);
    }

    template <typename Bind>
    void Write(std::string_view key, ValueType type, Bind bindValue)
    {
        std::lock_guard guard(lock);
        StatementUse use(upsert.stmt);
        BindKey(upsert.stmt, key);
        sqlite3_bind_int(upsert.stmt, 2, static_cast<int>(type));
        bindValue(upsert.stmt, 3);
        Step(upsert.stmt, key);
    }
};

Prefs::Prefs(const std::filesystem::path& databaseFile) : impl(std::make_unique<Impl>())
{
    impl->file = databaseFile;
    CreateOwnerOnlyFile(databaseFile);
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(databaseFile.c_str(), &impl->connection.db, flags, nullptr) != SQLITE_OK) {
        impl->Fail("cannot open");
    }
    sqlite3_busy_timeout(impl->connection.db, 5000);
    // WAL with a full sync on every commit: a set that returned survives a crash, and a write cut short by
    // a kill is rolled back on the next open instead of leaving half a value.
    impl->Exec("PRAGMA journal_mode=WAL");
    impl->Exec("PRAGMA synchronous=FULL");
    impl->Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    impl->Prepare(impl->select, "SELECT type, value FROM prefs WHERE key = ?1");
    impl->Prepare(impl->upsert,
                  "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    impl->Prepare(impl->remove, "DELETE FROM prefs WHERE key = ?1");
    impl->Prepare(impl->removeAll, "DELETE FROM prefs");
}

Prefs::~Prefs()
{
    Prefs* self = this;
    currentPrefs.compare_exchange_strong(self, nullptr);
}

int Prefs::GetInt(std::string_view key, int defaultValue) const
{
    std::optional<std::int64_t> value = impl->ReadInteger(key);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return defaultValue;
    }
    return static_cast<int>(*value);
}

void Prefs::SetInt(std::string_view key, int value)
{
    SetInt64(key, value);
}

std::int64_t Prefs::GetInt64(std::string_view key, std::int64_t defaultValue) const
{
    return impl->ReadInteger(key).value_or(defaultValue);
}

void Prefs::SetInt64(std::string_view key, std::int64_t value)
{
    impl->Write(key, ValueType::Integer,
                [value](sqlite3_stmt* stmt, int index) { sqlite3_bind_int64(stmt, index, value); });
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const
{
    std::lock_guard guard(impl->lock);
    StatementUse use(impl->select.stmt);
    if (!impl->Find(key, ValueType::Float) || sqlite3_column_type(impl->select.stmt, 1) != SQLITE_FLOAT) {
        return defaultValue;
    }
    return static_cast<float>(sqlite3_column_double(impl->select.stmt, 1));
}

void Prefs::SetFloat(std::string_view key, float value)
{
    impl->Write(key, ValueType::Float,
                [value](sqlite3_stmt* stmt, int index) { sqlite3_bind_double(stmt, index, value); });
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard guard(impl->lock);
    StatementUse use(impl->select.stmt);
    if (!impl->Find(key, ValueType::String) || sqlite3_column_type(impl->select.stmt, 1) != SQLITE_TEXT) {
        return std::string(defaultValue);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(impl->select.stmt, 1));
    int size = sqlite3_column_bytes(impl->select.stmt, 1);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
    impl->Write(key, ValueType::String, [value](sqlite3_stmt* stmt, int index) {
        BindText(stmt, index, value);
    });
}

bool Prefs::HasKey(std::string_view key) const
{
    std::lock_guard guard(impl->lock);
    StatementUse use(impl->select.stmt);
    impl->BindKey(impl->select.stmt, key);
    return sqlite3_step(impl->select.stmt) == SQLITE_ROW;
}

void Prefs::DeleteKey(std::string_view key)
{
    std::lock_guard guard(impl->lock);
    StatementUse use(impl->remove.stmt);
    impl->BindKey(impl->remove.stmt, key);
    impl->Step(impl->remove.stmt, key);
}

void Prefs::DeleteAll()
{
    std::lock_guard guard(impl->lock);
    StatementUse use(impl->removeAll.stmt);
    impl->Step(impl->removeAll.stmt, "*");
}

const std::filesystem::path& Prefs::File() const
{
    return impl->file;
}

Prefs* Prefs::Current()
{
    return currentPrefs.load();
}

Prefs::Scope::Scope(Prefs& prefs) : previous(currentPrefs.exchange(&prefs)) {}

Prefs::Scope::~Scope()
{
    currentPrefs.store(previous);
}

} // namespace eng
