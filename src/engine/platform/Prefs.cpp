#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"
#include "engine/platform/SetAsideName.h"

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
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Stored in the type column. 32-bit and 64-bit integers share one kind so that either getter reads the
// other's value when it fits.
enum class ValueType : int { Integer = 1, Float = 2, String = 3 };

// Marks a database as a settings store of this game, written at every open: the write also proves that the
// file can be written before the game relies on it.
constexpr const char* kMarkFormat = "PRAGMA user_version = 1";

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

// A key's row: the type column, the value's storage class and the value.
struct Row {
    int type = 0;
    int storage = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

// Lets the maps be searched by a view without building a key string.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

// A key's value for this session; nullopt: the key is absent.
using RowMap = std::unordered_map<std::string, std::optional<Row>, KeyHash, std::equal_to<>>;

// What a failed SQLite call says about the file: only a file that is no sound database is damaged; any
// other failure (read-only, full, locked, out of memory) leaves the file as it is.
Prefs::Problem ProblemOf(int rc)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        return Prefs::Problem::Locked;
    }
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Prefs::Problem::Damaged : Prefs::Problem::Unwritable;
}

// The database holds guest credentials: it is created readable by its owner only, and an existing file
// with wider permissions is narrowed. SQLite gives its journal files the database file's permissions.
void CreateOwnerOnlyFile(const std::filesystem::path& file)
{
    // A link to nowhere counts too: the store would be made wherever it points, or fail there.
    if (IsThereButNoFile(file)) {
        throw Prefs::OpenError(Prefs::Problem::Foreign, "settings database " + file.string() + " is not a file");
    }
    std::error_code ec;
    if (file.has_parent_path() && !std::filesystem::exists(file.parent_path(), ec)) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        const int error = errno;
        throw Prefs::OpenError(error == EISDIR ? Prefs::Problem::Foreign : Prefs::Problem::Unwritable,
                               "cannot create settings database " + file.string() + ": " + std::strerror(error));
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
    // Every key read or written so far, with this session's value. A key is read from the file only on its
    // first use; from then on memory is the truth, whether or not the file has taken the latest write.
    mutable RowMap cache;
    // The session's writes that the file does not hold yet, and whether a DeleteAll comes before them.
    RowMap unsaved;
    bool unsavedDeleteAll = false;
    int batchDepth = 0;
    // The file refused the last save; it is tried again only after a new write.
    bool refused = false;
    bool writtenSinceRefusal = false;
    // A refusal is warned about once a run, and the first save after it is told once: a disk on the edge
    // of full may take one frame's writes (those that change no page) and refuse the next.
    bool warnedRefusal = false;
    bool toldRecovery = false;

    std::string Reason(int rc) const
    {
        return connection.db != nullptr ? sqlite3_errmsg(connection.db) : sqlite3_errstr(rc);
    }

    [[noreturn]] void Fail(int rc, const std::string& what) const
    {
        throw OpenError(ProblemOf(rc), "settings database " + file.string() + ": " + what + ": " + Reason(rc));
    }

    void Require(const char* sql)
    {
        const int rc = sqlite3_exec(connection.db, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Fail(rc, sql);
        }
    }

    void Prepare(Statement& statement, const char* sql)
    {
        const int rc = sqlite3_prepare_v3(connection.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement.stmt, nullptr);
        if (rc != SQLITE_OK) {
            Fail(rc, "cannot prepare statement");
        }
    }

    // A whole pass over the file: every page of a damaged database is found here rather than by a read
    // in the middle of play.
    void CheckIntegrity()
    {
        Statement check;
        Prepare(check, "PRAGMA quick_check");
        int rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) {
            Fail(rc, "integrity check");
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        const std::string text = verdict != nullptr ? verdict : "";
        if (text != "ok") {
            throw OpenError(Problem::Damaged, "settings database " + file.string() + " is damaged: " + text);
        }
    }

    // Another program's database is left as it is rather than given a table of ours: only a database that
    // holds nothing, or our one table with its columns, is a settings store.
    void CheckOwnTables()
    {
        Statement tables;
        Prepare(tables, "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'prefs' LIMIT 1");
        const int rc = sqlite3_step(tables.stmt);
        if (rc == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
            throw OpenError(Problem::Foreign, "settings database " + file.string() + " is another program's (it holds a table \"" +
                                                  (name != nullptr ? name : "") + "\")");
        }
        if (rc != SQLITE_DONE) {
            Fail(rc, "reading the tables");
        }
    }

    // A table of this name made by something else would be read as settings: only ours is accepted (or
    // none yet, in a new file). Its key must be the primary key, which every write relies on.
    void CheckLayout()
    {
        Statement columns;
        Prepare(columns, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid");
        std::string names;
        bool keyIsPrimary = false;
        int primaryColumns = 0;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 0));
            const std::string column = name != nullptr ? name : "";
            names += column + ",";
            const bool inPrimaryKey = sqlite3_column_int(columns.stmt, 1) > 0;
            primaryColumns += inPrimaryKey ? 1 : 0;
            keyIsPrimary = keyIsPrimary || (column == "key" && inPrimaryKey);
        }
        if (rc != SQLITE_DONE) {
            Fail(rc, "reading the table layout");
        }
        if (names == "key,type,value," && (!keyIsPrimary || primaryColumns != 1)) {
            throw OpenError(Problem::Foreign, "settings database " + file.string() +
                                                  " holds a table \"prefs\" of another program (no primary key)");
        }
        if (!names.empty() && names != "key,type,value,") {
            throw OpenError(Problem::Foreign, "settings database " + file.string() +
                                                  " holds a table \"prefs\" of another program (columns " + names + ")");
        }
    }

    // The key's row, from the cache or else from the file. The caller holds `lock`; the reference lasts
    // until the cache next changes.
    const std::optional<Row>& Lookup(std::string_view key) const
    {
        if (const auto cached = cache.find(key); cached != cache.end()) {
            return cached->second;
        }
        std::optional<Row> row;
        if (!unsavedDeleteAll) {
            StatementUse use(select.stmt);
            BindText(select.stmt, 1, key);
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

    // Makes a value (nullopt: the key's removal) this session's, and saves it unless a batch holds it back.
    void Keep(std::string_view key, std::optional<Row> row)
    {
        std::lock_guard guard(lock);
        cache.insert_or_assign(std::string(key), row);
        unsaved.insert_or_assign(std::string(key), std::move(row));
        writtenSinceRefusal = true;
        if (batchDepth == 0) {
            Save();
        }
    }

    void KeepDeleteAll()
    {
        std::lock_guard guard(lock);
        cache.clear();
        unsaved.clear();
        unsavedDeleteAll = true;
        writtenSinceRefusal = true;
        if (batchDepth == 0) {
            Save();
        }
    }

    // Runs a statement that returns no rows; false with `error` set when it fails.
    bool Run(sqlite3_stmt* stmt, std::string& error) const
    {
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = sqlite3_errmsg(connection.db);
            return false;
        }
        return true;
    }

    bool Run(const char* sql, std::string& error) const
    {
        if (sqlite3_exec(connection.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(connection.db);
            return false;
        }
        return true;
    }

    bool WriteRow(std::string_view key, const std::optional<Row>& row, std::string& error) const
    {
        sqlite3_stmt* stmt = row ? upsert.stmt : remove.stmt;
        StatementUse use(stmt);
        BindText(stmt, 1, key);
        if (row) {
            sqlite3_bind_int(stmt, 2, row->type);
            if (row->storage == SQLITE_INTEGER) {
                sqlite3_bind_int64(stmt, 3, row->integer);
            } else if (row->storage == SQLITE_FLOAT) {
                sqlite3_bind_double(stmt, 3, row->real);
            } else {
                BindText(stmt, 3, row->text);
            }
        }
        return Run(stmt, error);
    }

    // Every unsaved write in one transaction: the file takes all of them or none.
    bool WriteUnsaved(std::string& error) const
    {
        if (!Run("BEGIN IMMEDIATE", error)) {
            return false;
        }
        bool written = true;
        if (unsavedDeleteAll) {
            StatementUse use(removeAll.stmt);
            written = Run(removeAll.stmt, error);
        }
        for (auto entry = unsaved.begin(); written && entry != unsaved.end(); ++entry) {
            written = WriteRow(entry->first, entry->second, error);
        }
        written = written && Run("COMMIT", error);
        if (!written && sqlite3_get_autocommit(connection.db) == 0) {
            sqlite3_exec(connection.db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return written;
    }

    // Writes what the file lacks. A refusal is warned about once; the values stay in memory and the save
    // is tried again after the next write, so a disk that has room again takes them.
    void Save()
    {
        if (unsaved.empty() && !unsavedDeleteAll) {
            return;
        }
        if (refused && !writtenSinceRefusal) {
            return;
        }
        std::string error;
        if (!WriteUnsaved(error)) {
            if (!warnedRefusal) {
                Log::Warning("Prefs: cannot save settings to " + file.string() + " (" + error +
                             "); this session keeps its settings in memory");
                warnedRefusal = true;
            }
            refused = true;
            writtenSinceRefusal = false;
            return;
        }
        if (refused && !toldRecovery) {
            Log::Info("Prefs: settings saved to " + file.string() + " again");
            toldRecovery = true;
        }
        refused = false;
        unsaved.clear();
        unsavedDeleteAll = false;
    }
};

Prefs::Prefs(const std::filesystem::path& databaseFile) : impl(std::make_unique<Impl>())
{
    impl->file = databaseFile;
    CreateOwnerOnlyFile(databaseFile);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (const int rc = sqlite3_open_v2(databaseFile.c_str(), &impl->connection.db, flags, nullptr); rc != SQLITE_OK) {
        impl->Fail(rc, "cannot open");
    }
    sqlite3_extended_result_codes(impl->connection.db, 1);
    sqlite3_busy_timeout(impl->connection.db, 5000);
    // Read-only checks first: a file that is not ours is set aside exactly as it was found.
    impl->CheckIntegrity();
    impl->CheckOwnTables();
    impl->CheckLayout();
    // WAL: a commit that returned survives a kill or crash of the game (the system holds it), and one cut
    // short is rolled back on the next open instead of leaving half a value. The log is synced to the disk
    // at its checkpoints and when the store closes, not at every commit: a commit a frame would otherwise
    // stall frames on a busy disk. A power cut may lose the changes since the last checkpoint, never the
    // file's integrity.
    impl->Require("PRAGMA journal_mode=WAL");
    impl->Require("PRAGMA synchronous=NORMAL");
    impl->Require("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    impl->Require(kMarkFormat);
    impl->Prepare(impl->select, "SELECT type, value FROM prefs WHERE key = ?1");
    impl->Prepare(impl->upsert,
                  "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
                  "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    impl->Prepare(impl->remove, "DELETE FROM prefs WHERE key = ?1");
    impl->Prepare(impl->removeAll, "DELETE FROM prefs");
}

Prefs::~Prefs()
{
    {
        std::lock_guard guard(impl->lock);
        impl->writtenSinceRefusal = true;
        impl->Save();
    }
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
    impl->Keep(key, std::move(row));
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
    impl->Keep(key, std::move(row));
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
    impl->Keep(key, std::move(row));
}

bool Prefs::HasKey(std::string_view key) const
{
    std::lock_guard guard(impl->lock);
    return impl->Lookup(key).has_value();
}

void Prefs::DeleteKey(std::string_view key)
{
    impl->Keep(key, std::nullopt);
}

void Prefs::DeleteAll()
{
    impl->KeepDeleteAll();
}

bool Prefs::HasUnsavedChanges() const
{
    std::lock_guard guard(impl->lock);
    return !impl->unsaved.empty() || impl->unsavedDeleteAll;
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

Prefs::Batch::Batch(Prefs& store) : prefs(store)
{
    std::lock_guard guard(prefs.impl->lock);
    ++prefs.impl->batchDepth;
}

Prefs::Batch::~Batch()
{
    std::lock_guard guard(prefs.impl->lock);
    if (--prefs.impl->batchDepth == 0) {
        prefs.impl->Save();
    }
}

} // namespace eng
