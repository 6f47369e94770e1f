/*
 * Keeps typed settings in one SQLite table, with a map of uncommitted changes laid over it. A
 * setter records its change in the map and also runs it in an open transaction; a getter looks in
 * the map first, then in the table; a flush commits and empties the map. When a write or commit
 * fails, the transaction is dropped and the next commit replays the map. Opening falls back in
 * steps: the file, a new file after a corrupt one was moved aside, a memory copy of an unwritable
 * file, an empty memory database.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace engine {

namespace {

const char* kTag = "UserDefault";

// Stored type of a value; the column holds it as INTEGER, REAL or TEXT.
enum class StoredType : int { Bool = 1, Integer = 2, Float = 3, Double = 4, String = 5 };

// Guards g_instance and g_databasePath. It is held while a store opens, so a second thread asking
// for the instance waits until start() is done. Where both locks are taken, as in the exit
// handler, this one comes before the store's own mutex.
std::mutex g_instanceMutex;
UserDefault* g_instance = nullptr;
std::string g_databasePath; // empty: the default under the writable path

// Corrupt makes start() move the file aside and open a new one; Failed leaves the file where it
// is.
enum class OpenResult { Ok, Corrupt, Failed };

// Does not follow links, so a dangling symbolic link counts as existing. fail() needs this to tell
// an occupied path from an empty one.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows links: a link to a regular file passes, a directory or a dangling link does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Path of the database the next store opens; the caller holds g_instanceMutex.
std::string databasePathLocked() {
    // No separator is added, so the writable path has to end with one.
    return g_databasePath.empty() ? FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite"
                                  : g_databasePath;
}

} // namespace

// State of one store. Only read() and change() lock the mutex themselves; the public methods hold
// it around commit(), checkpoint() and exec(), and start() runs before the store is handed out.
// The mutex is not recursive, so code that holds it must not call read() or change().
struct UserDefault::Impl {
    mutable std::mutex mutex;
    // Null when even the memory database could not be opened; setters then do nothing and getters
    // return the default.
    sqlite3* db = nullptr;
    sqlite3_stmt* getStmt = nullptr;
    sqlite3_stmt* putStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    // True from the BEGIN in apply() until a commit or rollback, so that successive writes share
    // one transaction.
    bool inTransaction = false;
    int unflushed = 0;
    // Counts calls of flush(), also those inside a group, while `commits` rises only after a
    // successful COMMIT.
    int flushes = 0;
    int groupDepth = 0;
    int commits = 0;
    std::string error;
    // Every change since the last good commit, newest value per key. Reads look here first, so a write stays
    // visible when a failed commit or write (a full disk) took it out of the database.
    struct Change {
        StoredType type;
        Value value;
        // True for a deletion: reads treat the key as missing, a replay runs DELETE, and type and
        // value are not used.
        bool erased;
    };
    // Filled even while writes succeed, because a later COMMIT can fail and the rollback takes all
    // of them out of the database.
    std::map<std::string, Change> pending;
    // A failure rolled the open transaction back: changes live in `pending` only until a flush commits them.
    bool replay = false;

    ~Impl() { close(); }

    void close() {
        // The statements go before the connection, which sqlite3_close_v2 would otherwise keep
        // alive. Finalizing null does nothing, so a store that stopped halfway through opening is
        // closed the same way.
        sqlite3_finalize(getStmt);
        sqlite3_finalize(putStmt);
        sqlite3_finalize(deleteStmt);
        getStmt = putStmt = deleteStmt = nullptr;
        if (db) sqlite3_close_v2(db); // an open transaction is rolled back
        db = nullptr;
        inTransaction = false;
        replay = false;
        pending.clear();
    }

    int exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Not a database, damaged, of another layout or no file at all: set aside. Anything else (a lock, a full
    // disk, no permission) is passing trouble that must not cost the player the file.
    OpenResult fail(int rc, const std::string& path, bool layout = false) {
        // The message belongs to the connection, so it is copied before close(). db is null when
        // SQLite could not allocate a handle; the general text for the code serves then.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        close();
        // Extended result codes carry the primary code in their low byte: 267 & 0xff is 11, which
        // is SQLITE_CORRUPT.
        int primary = rc & 0xff;
        bool corrupt = layout || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ||
                       (primary == SQLITE_CANTOPEN && pathExists(path) && !isRegularFile(path));
        return corrupt ? OpenResult::Corrupt : OpenResult::Failed;
    }

    OpenResult open(const std::string& path) {
        error.clear();
        // SQLite usually hands back a handle even on failure, and fail() closes it. The content is
        // read only later, so a file that is no database shows up at a statement below and not
        // here.
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, path);
        // A statement waits up to 2000 ms for another connection's lock before it returns
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 2000);

        sqlite3_stmt* check = nullptr;
        // A sound database gives one row with the text "ok" and damage gives rows describing it,
        // while a file that is not SQLite gives an error code instead of a row.
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc, path);
        rc = sqlite3_step(check);
        const char* verdict =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
        bool ok = verdict && std::strcmp(verdict, "ok") == 0;
        if (rc == SQLITE_ROW && !ok) {
            std::string first = verdict ? verdict : "no verdict";
            // Cuts at the second newline: "a\nb\nc" becomes "a\nb". Without any newline, npos + 1
            // wraps to 0, the second search finds nothing either and the whole text stays.
            first = first.substr(0, first.find('\n', first.find('\n') + 1)); // the first problem is enough
            std::replace(first.begin(), first.end(), '\n', ' ');
            error = "integrity check: " + first;
            // close() does not know this statement, so it is finalized here, after its text was
            // copied into `first`.
            sqlite3_finalize(check);
            close();
            return OpenResult::Corrupt;
        }
        sqlite3_finalize(check);
        if (!ok) return fail(rc, path);

        // In WAL mode a commit appends to the log, and synchronous=FULL syncs the log at each
        // commit. With NORMAL the latest commits could be lost in a power failure.
        if ((rc = exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc, path);
        if ((rc = exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc, path);
        // Opening may succeed on a file that cannot take a write (its folder is read-only): try one.
        if ((rc = exec("BEGIN IMMEDIATE")) == SQLITE_OK) {
            // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
            // first write. The rollback gives the lock back, with nothing written.
            exec("ROLLBACK");
        } else if ((rc & 0xff) == SQLITE_READONLY) {
            // Other errors, such as a lock held elsewhere, do not end the opening: later writes
            // that fail are kept in `pending` and retried.
            return fail(rc, path);
        }
        return prepare(path);
    }

    // Creates the table when missing and prepares the statements.
    OpenResult prepare(const std::string& path) {
        // The value column has no declared type, so SQLite keeps the storage class each value was
        // bound with. read() depends on this when it switches on the column type.
        int rc = exec("CREATE TABLE IF NOT EXISTS settings("
                      "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        if (rc != SQLITE_OK) return fail(rc, path, true);
        // A table of another layout under our name fails here.
        rc = sqlite3_prepare_v2(db, "SELECT type, value FROM settings WHERE key = ?1", -1, &getStmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, path, true);
        // A write of the value already stored changes nothing, so a flush after it costs nothing.
        rc = sqlite3_prepare_v2(
            db,
            "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value "
            "WHERE settings.type IS NOT excluded.type OR settings.value IS NOT excluded.value",
            -1, &putStmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, path, true);
        rc = sqlite3_prepare_v2(db, "DELETE FROM settings WHERE key = ?1", -1, &deleteStmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, path, true);
        return OpenResult::Ok;
    }

    // A database that cannot be opened for writing (a read-only folder): its content is copied into a memory
    // database, which takes the new writes.
    OpenResult openReadOnlyCopy(const std::string& path) {
        // Without a file there is nothing to copy, and start() goes on to an empty memory
        // database.
        if (!isRegularFile(path)) return OpenResult::Failed;
        sqlite3* source = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
        // Opening alone does not read the file; this query does, so a log that cannot be used
        // shows up here.
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(source, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Without a writable folder the log's index cannot be made: read the main file as it stands.
            sqlite3_close_v2(source);
            source = nullptr;
            // With immutable=1 SQLite takes no locks and ignores the log, so commits that were not
            // yet checkpointed are missing from the copy.
            std::string uri = "file:" + uriEscaped(path) + "?immutable=1";
            rc = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        }
        if (rc == SQLITE_OK &&
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_backup* copy = sqlite3_backup_init(db, "main", source, "main");
            // A step of -1 copies all pages in one call and ends with SQLITE_DONE, which is turned
            // into SQLITE_OK below. When the backup cannot start, the error is found on the
            // destination.
            rc = copy ? sqlite3_backup_step(copy, -1) : sqlite3_errcode(db);
            sqlite3_backup_finish(copy);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else if (rc == SQLITE_OK) {
            rc = SQLITE_CANTOPEN;
        }
        if (rc != SQLITE_OK && source) error = sqlite3_errmsg(source);
        sqlite3_close_v2(source);
        if (rc != SQLITE_OK) {
            // Also frees a memory database that was opened before the copy failed, leaving db null
            // for the next attempt.
            close();
            return OpenResult::Failed;
        }
        // The copied table stays as it is, because the CREATE applies only when the table is
        // missing.
        return prepare(":memory:");
    }

    static std::string uriEscaped(const std::string& path) {
        std::string out;
        for (char c : path) {
            // In a URI these three would start an escape, the query or the fragment. "a?b" becomes
            // "a%3Fb"; slashes pass unchanged.
            if (c == '%' || c == '?' || c == '#') {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out += c;
            }
        }
        return out;
    }

    // Moves an unusable database (and its journal files) out of the way; returns the new name or "".
    static std::string setAside(const std::string& path) {
        std::string base = path + ".corrupt-" + std::to_string(Clock::getInstance()->nowSeconds());
        std::string aside = base;
        // rename() would replace an existing file, so a free name is looked for: the plain one,
        // then "-1", "-2" and so on up to "-999".
        for (int n = 1; pathExists(aside) && n < 1000; ++n)
            aside = base + "-" + std::to_string(n);
        if (std::rename(path.c_str(), aside.c_str()) != 0) return "";
        // SQLite finds these files by name. A log left behind would be taken for that of the new
        // database, and the moved file would lack its latest commits.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (pathExists(path + suffix)) std::rename((path + suffix).c_str(), (aside + suffix).c_str());
        return aside;
    }

    // Runs once per instance, under g_instanceMutex. The outcome shows only in db, which stays
    // null when the last fallback fails too.
    void start(const std::string& path) {
        // SQLite creates the file but not its folder. A bare file name, or a file directly under
        // the root, has no folder to create.
        size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0 && !pathExists(path.substr(0, slash)))
            FileUtils::getInstance()->createDirectory(path.substr(0, slash));

        OpenResult r = open(path);
        // If the file cannot be moved, r stays Corrupt, which skips the copy below and leads to
        // the empty memory database.
        if (r == OpenResult::Corrupt) {
            std::string aside = setAside(path);
            if (aside.empty()) {
                logMessage(LogLevel::Error, kTag, "database %s is unusable (%s) and cannot be moved aside",
                           path.c_str(), error.c_str());
            } else {
                logMessage(LogLevel::Error, kTag, "database %s is unusable (%s); moved aside to %s",
                           path.c_str(), error.c_str(), aside.c_str());
                r = open(path);
            }
        }
        if (r == OpenResult::Failed) {
            // openReadOnlyCopy() may overwrite `error`, and the log has to give the reason why the
            // real file did not open.
            std::string reason = error;
            if (openReadOnlyCopy(path) == OpenResult::Ok) {
                logMessage(LogLevel::Warn, kTag,
                           "database %s cannot be written (%s); read as it is, new settings are kept in "
                           "memory only",
                           path.c_str(), reason.c_str());
                return;
            }
            error = reason;
        }
        if (r != OpenResult::Ok) {
            logMessage(LogLevel::Error, kTag,
                       "cannot open database %s (%s); settings are kept in memory only", path.c_str(),
                       error.c_str());
            if (open(":memory:") != OpenResult::Ok)
                logMessage(LogLevel::Error, kTag, "cannot open an in-memory database (%s)", error.c_str());
        }
    }

    bool usable(const char* key) const {
        // Checked first because the callers build a std::string from the key, which must not be
        // done from null.
        if (!key) {
            logMessage(LogLevel::Error, kTag, "null key");
            return false;
        }
        return db != nullptr;
    }

    std::optional<Value> read(const char* key) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!usable(key)) return std::nullopt;
        // An erased entry answers "missing" even when a rollback brought the row back in the
        // table.
        auto it = pending.find(key);
        if (it != pending.end())
            return it->second.erased ? std::nullopt : std::optional<Value>(it->second.value);
        sqlite3_bind_text(getStmt, 1, key, -1, SQLITE_TRANSIENT);
        std::optional<Value> result;
        int rc = sqlite3_step(getStmt);
        if (rc == SQLITE_ROW) {
            // SQLite has no boolean or float class, so the stored type tells them apart: a 1 reads
            // as true under Bool and as the number 1 under Integer.
            auto type = static_cast<StoredType>(sqlite3_column_int(getStmt, 0));
            switch (sqlite3_column_type(getStmt, 1)) {
            case SQLITE_INTEGER:
                if (type == StoredType::Bool)
                    result = Value(sqlite3_column_int64(getStmt, 1) != 0);
                else
                    result = Value(static_cast<long long>(sqlite3_column_int64(getStmt, 1)));
                break;
            case SQLITE_FLOAT:
                if (type == StoredType::Float)
                    result = Value(static_cast<float>(sqlite3_column_double(getStmt, 1)));
                else
                    result = Value(sqlite3_column_double(getStmt, 1));
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // A zero-length value can come back as a null pointer, hence the "". The length
                // comes from SQLite, so a string with a zero byte inside is read whole.
                auto* text = static_cast<const char*>(sqlite3_column_blob(getStmt, 1));
                result = Value(
                    std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(getStmt, 1))));
                break;
            }
            default:
                break; // NULL reads as missing
            }
        } else if (rc != SQLITE_DONE) {
            logMessage(LogLevel::Error, kTag, "cannot read \"%s\": %s", key, sqlite3_errmsg(db));
        }
        // The row's text is valid only until the reset, so the result is built before it. An
        // unreset statement would keep its read open and refuse the next key.
        sqlite3_reset(getStmt);
        sqlite3_clear_bindings(getStmt);
        return result;
    }

    // The default is returned only when read() gives nothing. A value stored under another type
    // goes through `convert` instead, even if the result is of little use.
    template <typename T> T get(const char* key, const T& defaultValue, T (Value::*convert)() const) {
        auto v = read(key);
        return v ? ((*v).*convert)() : defaultValue;
    }

    // Picks the storage class that read() later switches on: INTEGER for Bool and Integer, REAL
    // for Float and Double, TEXT for String.
    static void bind(sqlite3_stmt* stmt, int index, StoredType type, const Value& value) {
        switch (type) {
        case StoredType::Bool:
            sqlite3_bind_int(stmt, index, value.asBool() ? 1 : 0);
            break;
        case StoredType::Integer:
            sqlite3_bind_int64(stmt, index, value.asLongLong());
            break;
        case StoredType::Float:
        case StoredType::Double:
            sqlite3_bind_double(stmt, index, value.asDouble());
            break;
        case StoredType::String: {
            const std::string& text = value.asString();
            // `text` is gone before sqlite3_step runs, so SQLITE_TRANSIENT makes SQLite take a
            // copy. The explicit length keeps zero bytes inside the string.
            sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }

    // Runs one change inside the open transaction (opening it when none is open); false when it failed.
    bool apply(const std::string& key, const Change& c) {
        // The transaction stays open after the call and later writes join it, so fifty changed
        // settings cost one synced commit.
        if (!inTransaction) {
            int rc = exec("BEGIN");
            if (rc != SQLITE_OK) {
                logMessage(LogLevel::Error, kTag, "cannot begin a transaction: %s", sqlite3_errmsg(db));
                return false;
            }
            inTransaction = true;
        }
        // Both statements take the key as ?1; only the insert has ?2 and ?3.
        sqlite3_stmt* stmt = c.erased ? deleteStmt : putStmt;
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (!c.erased) {
            sqlite3_bind_int(stmt, 2, static_cast<int>(c.type));
            bind(stmt, 3, c.type, c.value);
        }
        int rc = sqlite3_step(stmt);
        // Done after success and failure alike, since a statement that is not reset cannot be
        // bound for the next change.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE) {
            logMessage(LogLevel::Error, kTag,
                       "cannot write \"%s\": %s; kept in memory until a flush succeeds", key.c_str(),
                       sqlite3_errmsg(db));
            return false;
        }
        return true;
    }

    // Drops the open transaction after a failure; the changes stay in `pending` for the next flush.
    void abandonTransaction() {
        // After some errors, a full disk among them, SQLite may already have rolled back by
        // itself. Autocommit is 0 only while a transaction is still open.
        if (sqlite3_get_autocommit(db) == 0) exec("ROLLBACK");
        inTransaction = false;
        replay = true;
    }

    void change(const char* key, const Change& c) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!usable(key)) return;
        // Recorded before the write is tried, so the change remains when apply() fails. It
        // replaces an older change of the same key.
        pending[key] = c;
        // Writing this change alone would open a transaction that lacks the earlier ones, so it
        // waits in the map for commit() to write them together.
        if (replay) {
            ++unflushed;
            return;
        }
        if (!apply(key, c)) {
            abandonTransaction();
            ++unflushed;
        } else if (sqlite3_changes(db) > 0) {
            // A write of the stored value and a deletion of a missing key change no row, so
            // neither is counted.
            ++unflushed;
        }
    }

    // Commits the open transaction, first writing every pending change again after a failure.
    void commit() {
        // With no open transaction and no replay due, a second flush in a row touches no disk.
        if (!db || (!inTransaction && !replay)) return;
        if (replay) {
            // The first apply() opens one transaction for the whole map. The order of keys does
            // not matter, since each appears once. `replay` is set only while `pending` has
            // entries, so the COMMIT below has a transaction to end.
            for (const auto& [key, c] : pending) {
                if (!apply(key, c)) {
                    // Leaves `replay` set and the map whole, so the next flush starts again from
                    // the first key.
                    abandonTransaction();
                    return;
                }
            }
        }
        if (exec("COMMIT") != SQLITE_OK) {
            logMessage(LogLevel::Error, kTag,
                       "cannot commit settings: %s; kept in memory, retried at the next flush",
                       sqlite3_errmsg(db));
            abandonTransaction();
            return;
        }
        // Only a successful COMMIT gets here, so clearing the map loses no change.
        inTransaction = false;
        replay = false;
        pending.clear();
        unflushed = 0;
        ++commits;
    }

    // Copies what was committed from the write-ahead log into the main file. Unflushed changes leave the
    // open transaction for `pending` (still visible, committed by the next flush).
    void checkpoint() {
        if (!db) return;
        // SQLite refuses a checkpoint on a connection that is inside its own write transaction. An
        // open group is not broken by the rollback: its changes wait in `pending` until endGroup()
        // commits them.
        if (inTransaction) abandonTransaction();
        // TRUNCATE also cuts the log to zero bytes, so the main file alone then holds everything
        // committed.
        if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) != SQLITE_OK)
            logMessage(LogLevel::Warn, kTag, "checkpoint failed: %s", sqlite3_errmsg(db));
    }
};

UserDefault* UserDefault::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance) {
        g_instance = new UserDefault();
        g_instance->_impl->start(databasePathLocked());
        // At exit the main file receives what was flushed; the store itself stays open to the end.
        static bool checkpointAtExit = std::atexit([] {
                                           std::lock_guard<std::mutex> exitLock(g_instanceMutex);
                                           // The store is looked up at exit, not at registration.
                                           // The handler is registered once, yet serves a store
                                           // opened again after destroyInstance() and does nothing
                                           // when there is none.
                                           if (g_instance) g_instance->checkpoint();
                                       }) == 0;
        (void)checkpointAtExit;
    }
    return g_instance;
}

void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // Pointers from earlier getInstance() calls dangle after this.
    delete g_instance;
    g_instance = nullptr;
}

void UserDefault::setDatabasePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_databasePath = path;
}

std::string UserDefault::getDatabasePath() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return databasePathLocked();
}

UserDefault::UserDefault() : _impl(new Impl) {}

UserDefault::~UserDefault() {
    delete _impl;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) {
    return _impl->get(key, defaultValue, &Value::asBool);
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) {
    return _impl->get(key, defaultValue, &Value::asInt);
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) {
    return _impl->get(key, defaultValue, &Value::asFloat);
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) {
    return _impl->get(key, defaultValue, &Value::asDouble);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) {
    return _impl->get(key, defaultValue, &Value::asString);
}

void UserDefault::setBoolForKey(const char* key, bool value) {
    _impl->change(key, {StoredType::Bool, Value(value), false});
}

void UserDefault::setIntegerForKey(const char* key, int value) {
    // Widened so that the pending value has the same type as the one read() builds from an INTEGER
    // column.
    _impl->change(key, {StoredType::Integer, Value(static_cast<long long>(value)), false});
}

void UserDefault::setFloatForKey(const char* key, float value) {
    _impl->change(key, {StoredType::Float, Value(value), false});
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    _impl->change(key, {StoredType::Double, Value(value), false});
}

void UserDefault::setStringForKey(const char* key, const std::string& value) {
    _impl->change(key, {StoredType::String, Value(value), false});
}

bool UserDefault::hasKey(const char* key) {
    // Goes through read() so that a pending deletion counts as missing; a stored false or 0 counts
    // as present.
    return _impl->read(key).has_value();
}

void UserDefault::deleteValueForKey(const char* key) {
    // The type and the empty value are fillers; the last flag makes this a deletion.
    _impl->change(key, {StoredType::String, Value(), true});
}

void UserDefault::flush() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    ++_impl->flushes;
    // Inside a group the call is only counted, and endGroup() commits whether or not flush() was
    // called.
    if (_impl->groupDepth == 0) _impl->commit();
}

void UserDefault::beginGroup() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    ++_impl->groupDepth;
}

void UserDefault::endGroup() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // A depth below zero would never equal zero in flush(), which would then stop committing.
    if (_impl->groupDepth == 0) {
        logMessage(LogLevel::Error, kTag, "endGroup without beginGroup");
        return;
    }
    // With two nested groups the depth goes 2, 1, 0, and only the last step commits.
    if (--_impl->groupDepth == 0) _impl->commit();
}

bool UserDefault::inGroup() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->groupDepth > 0;
}

UserDefault::Group::Group() {
    UserDefault::getInstance()->beginGroup();
}

// The store is looked up again, not remembered. If it was destroyed and reopened meanwhile, its
// depth is zero and endGroup() only logs.
UserDefault::Group::~Group() {
    UserDefault::getInstance()->endGroup();
}

void UserDefault::checkpoint() {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->checkpoint();
}

void UserDefault::setPageLimit(int pages) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    if (!_impl->db) return;
    std::string sql = "PRAGMA max_page_count = " + std::to_string(pages > 0 ? pages : 1073741823);
    _impl->exec(sql.c_str());
}

// Counts writes, not keys: three changing writes to one key add three, while `pending` holds one
// entry.
int UserDefault::unflushedWriteCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->unflushed;
}

int UserDefault::flushCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->flushes;
}

int UserDefault::commitCount() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->commits;
}

} // namespace engine
