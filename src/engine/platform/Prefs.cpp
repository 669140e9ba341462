#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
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

// A key's row as the file holds it: the type column, the value's storage class and the value.
struct Row {
    int type = 0;
    int storage = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Lets the cache be searched by a view without building a key string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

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
    // Every key read or written so far, as the file holds it (nullopt: no row). Writes go to the file first
    // and reach the cache only when they succeed, so the cache never holds what the file does not.
    mutable std::unordered_map<std::string, std::optional<Row>, KeyHash, std::equal_to<>> cache;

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
    bool Step(sqlite3_stmt* stmt, std::string_view key) const
    {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            Log::Error("Prefs: write of \"" + std::string(key) + "\" failed: " + sqlite3_errmsg(connection.db));
            return false;
        }
        return true;
    }

    void BindKey(sqlite3_stmt* stmt, std::string_view key) const
    {
        BindText(stmt, 1, key);
    }

    // The key's row, from the cache or else from the file. The caller holds `lock`; the reference lasts
    // until the cache next changes.
    const std::optional<Row>& Lookup(std::string_view key) const
    {
        if (const auto cached = cache.find(key); cached != cache.end()) {
            return cached->second;
        }
        std::optional<Row> row;
        {
            StatementUse use(select.stmt);
            BindKey(select.stmt, key);
            if (sqlite3_step(select.stmt) == SQLITE_ROW) {
                row.emplace();
                row->type = sqlite3_column_int(select.stmt, 0);
                row->storage = sqlite3_column_type(select.stmt, 1);
                if (row->storage == SQLITE_INTEGER) {
                    row->integer = sqlite3_column_int64(select.stmt, 1);
                } else if (row->storage == SQLITE_FLOAT) {
                    row->real = sqlite3_column_double(select.stmt, 1);
                } else if (row->storage == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.stmt, 1));
                    const int size = sqlite3_column_bytes(select.stmt, 1);
                    row->text = text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
                }
            }
        }
        return cache.insert_or_assign(std::string(key), std::move(row)).first->second;
    }

    // The row of key when it has the expected type and storage class, else null.
    const Row* Find(std::string_view key, ValueType type, int storage) const
    {
        const std::optional<Row>& row = Lookup(key);
        if (!row || row->type != static_cast<int>(type) || row->storage != storage) {
            return nullptr;
        }
        return &*row;
    }

    std::optional<std::int64_t> ReadInteger(std::string_view key) const
    {
        std::lock_guard guard(lock);
        const Row* row = Find(key, ValueType::Integer, SQLITE_INTEGER);
        return row != nullptr ? std::optional<std::int64_t>(row->integer) : std::nullopt;
    }

    // Writes the row and, once the file holds it, the cache; a failed write leaves the key to be read from
    // the file again.
    void Write(std::string_view key, Row row)
    {
        std::lock_guard guard(lock);
        bool written = false;
        {
            StatementUse use(upsert.stmt);
            BindKey(upsert.stmt, key);
            sqlite3_bind_int(upsert.stmt, 2, row.type);
            if (row.storage == SQLITE_INTEGER) {
                sqlite3_bind_int64(upsert.stmt, 3, row.integer);
            } else if (row.storage == SQLITE_FLOAT) {
                sqlite3_bind_double(upsert.stmt, 3, row.real);
            } else {
                BindText(upsert.stmt, 3, row.text);
            }
            written = Step(upsert.stmt, key);
        }
        if (written) {
            cache.insert_or_assign(std::string(key), std::optional<Row>(std::move(row)));
        } else if (const auto cached = cache.find(key); cached != cache.end()) {
            cache.erase(cached);
        }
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
    Row row;
    row.type = static_cast<int>(ValueType::Integer);
    row.storage = SQLITE_INTEGER;
    row.integer = value;
    impl->Write(key, std::move(row));
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const
{
    std::lock_guard guard(impl->lock);
    const Row* row = impl->Find(key, ValueType::Float, SQLITE_FLOAT);
    return row != nullptr ? static_cast<float>(row->real) : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value)
{
    Row row;
    row.type = static_cast<int>(ValueType::Float);
    row.storage = SQLITE_FLOAT;
    row.real = value;
    impl->Write(key, std::move(row));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const
{
    std::lock_guard guard(impl->lock);
    const Row* row = impl->Find(key, ValueType::String, SQLITE_TEXT);
    return row != nullptr ? row->text : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value)
{
    Row row;
    row.type = static_cast<int>(ValueType::String);
    row.storage = SQLITE_TEXT;
    row.text = std::string(value);
    impl->Write(key, std::move(row));
}

bool Prefs::HasKey(std::string_view key) const
{
    std::lock_guard guard(impl->lock);
    return impl->Lookup(key).has_value();
}

void Prefs::DeleteKey(std::string_view key)
{
    std::lock_guard guard(impl->lock);
    bool removed = false;
    {
        StatementUse use(impl->remove.stmt);
        impl->BindKey(impl->remove.stmt, key);
        removed = impl->Step(impl->remove.stmt, key);
    }
    if (removed) {
        impl->cache.insert_or_assign(std::string(key), std::nullopt);
    } else if (const auto cached = impl->cache.find(key); cached != impl->cache.end()) {
        impl->cache.erase(cached);
    }
}

void Prefs::DeleteAll()
{
    std::lock_guard guard(impl->lock);
    {
        StatementUse use(impl->removeAll.stmt);
        impl->Step(impl->removeAll.stmt, "*");
    }
    // Whether or not every row went, the file is the truth from here on.
    impl->cache.clear();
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
