// Stored settings: the cost of a write that is flushed at once, and of a batch of writes with one flush,
// each beside the same work done with SQLite directly (the store's table, pragmas and upsert, one
// transaction per flush) in the same run. The databases live in fresh folders under the temporary
// directory ($TMPDIR, else /tmp).
#include "BenchDir.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The keys of the batch benchmarks.
std::vector<std::string> hundredKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("addGuidance_makeup_" + std::to_string(i));
    return keys;
}

// The same database with SQLite alone: WAL journal, synchronous=FULL, the settings table and an upsert.
class BareSqlite {
public:
    BareSqlite() : _dir(bench::makeTempDir("rink-sqlite-bench")) {
        if (sqlite3_open((_dir + "/bare.sqlite").c_str(), &_db) != SQLITE_OK) return;
        sqlite3_exec(_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(_db,
                     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(_db,
                           "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &_put, nullptr);
    }
    ~BareSqlite() {
        sqlite3_finalize(_put);
        sqlite3_close(_db);
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    bool ok() const { return _put != nullptr; }
    void begin() { sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr); }
    void put(const std::string& key, int value) {
        sqlite3_bind_text(_put, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(_put, 2, 1);
        sqlite3_bind_int(_put, 3, value);
        sqlite3_step(_put);
        sqlite3_reset(_put);
    }
    void commit() { sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    std::string _dir;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _put = nullptr;
};

// A fresh store in its own folder for each benchmark; removed afterwards.
class FreshStore {
public:
    FreshStore() : _dir(bench::makeTempDir("rink-store-bench")) {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath(_dir + "/UserDefault.sqlite");
        store = engine::UserDefault::getInstance();
    }
    ~FreshStore() {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath("");
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }
    engine::UserDefault* store;

private:
    std::string _dir;
};

void BM_SetIntegerAndFlush(benchmark::State& state) {
    FreshStore fresh;
    int value = 0;
    for (auto _ : state) {
        fresh.store->setIntegerForKey("KEY_COIN", ++value); // a new value each time, so each flush commits
        fresh.store->flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntegerAndFlush)->Unit(benchmark::kMicrosecond);

void BM_SetIntegerAndFlush_BareSqlite(benchmark::State& state) {
    BareSqlite bare;
    if (!bare.ok()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        bare.begin();
        bare.put("KEY_COIN", ++value);
        bare.commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetIntegerAndFlush_BareSqlite)->Unit(benchmark::kMicrosecond);

void BM_HundredWritesOneFlush(benchmark::State& state) {
    FreshStore fresh;
    const std::vector<std::string> keys = hundredKeys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 100; ++i)
            fresh.store->setIntegerForKey(keys[static_cast<size_t>(i)].c_str(), round + i);
        fresh.store->flush();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredWritesOneFlush)->Unit(benchmark::kMicrosecond);

void BM_HundredWritesOneFlush_BareSqlite(benchmark::State& state) {
    BareSqlite bare;
    if (!bare.ok()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    const std::vector<std::string> keys = hundredKeys();
    int round = 0;
    for (auto _ : state) {
        ++round;
        bare.begin();
        for (int i = 0; i < 100; ++i)
            bare.put(keys[static_cast<size_t>(i)], round + i);
        bare.commit();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_HundredWritesOneFlush_BareSqlite)->Unit(benchmark::kMicrosecond);

// A flush with nothing written since the last one (games flush after every tool move).
void BM_FlushWithoutChanges(benchmark::State& state) {
    FreshStore fresh;
    fresh.store->setBoolForKey("key_novice_guidance", true);
    fresh.store->flush();
    for (auto _ : state) {
        fresh.store->setBoolForKey("key_novice_guidance", true);
        fresh.store->flush();
    }
}
BENCHMARK(BM_FlushWithoutChanges)->Unit(benchmark::kMicrosecond);

} // namespace
