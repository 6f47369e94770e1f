// Stored settings: the cost of a write that is flushed at once, and of a batch of writes with one flush.
// The database lives in a fresh folder under the temporary directory ($TMPDIR, else /tmp).
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A fresh store in its own folder for each benchmark; removed afterwards.
class FreshStore {
public:
    FreshStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rink-store-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) _dir = buf.data();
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

void BM_HundredWritesOneFlush(benchmark::State& state) {
    FreshStore fresh;
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i)
        keys.push_back("addGuidance_makeup_" + std::to_string(i));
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
