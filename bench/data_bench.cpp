// Item catalogue: start-up (reading the item table and relocking the video and game items) and one grid
// refresh (lock kind and price of ten cells). The table is the shipped one; the stored settings live in a
// fresh folder under the temporary directory ($TMPDIR, else /tmp).
#include "data/IRCManager.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The source tree's table (this file lives in bench/).
const std::string kTable = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                            "assets/res-normal/configs/Tomzel0016_IRC_CN.csv")
                               .string();

class FreshStore {
public:
    FreshStore() {
        engine::setLogStderrLevel(engine::LogLevel::Warn);
        std::string pattern = (std::filesystem::temp_directory_path() / "rink-data-bench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) _dir = buf.data();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath(_dir + "/UserDefault.sqlite");
    }
    ~FreshStore() {
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setDatabasePath("");
        std::error_code ec;
        if (!_dir.empty()) std::filesystem::remove_all(_dir, ec);
    }

private:
    std::string _dir;
};

// What start-up does with the catalogue, with half of the relocked items owned from the last run.
void BM_CatalogueStartUp(benchmark::State& state) {
    FreshStore fresh;
    auto* catalogue = IRCManager::getInstance();
    catalogue->initConfig(kTable);
    int n = 0;
    for (CSVItem* item : catalogue->getItemCollector())
        if ((item->getType() == "1" || item->getType() == "5") && ++n % 2) item->purchase();
    for (auto _ : state) {
        catalogue->initConfig(kTable);
        catalogue->unPurchaseAll(IRCManager::REWARD);
        catalogue->unPurchaseAll(IRCManager::GAME);
    }
    state.counters["relocked"] = n;
    catalogue->clearDatas();
}
BENCHMARK(BM_CatalogueStartUp)->Unit(benchmark::kMillisecond);

// One refresh of a ten-cell grid of the last category in the table.
void BM_GridRefresh(benchmark::State& state) {
    FreshStore fresh;
    auto* catalogue = IRCManager::getInstance();
    catalogue->initConfig(kTable);
    std::string sort = catalogue->getItemCollector().back()->getSort();
    for (auto _ : state) {
        int sum = 0;
        for (int n = 1; n <= 10; ++n)
            sum += catalogue->isFree(sort, n) + catalogue->getVGC(sort, n);
        benchmark::DoNotOptimize(sum);
    }
    catalogue->clearDatas();
}
BENCHMARK(BM_GridRefresh)->Unit(benchmark::kMicrosecond);

} // namespace
