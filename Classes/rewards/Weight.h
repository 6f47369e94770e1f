#pragma once

#include <cstdlib>
#include <vector>

// Weighted draws from the process-wide 48-bit generator.
namespace Weight {

// One weight's share of the draw: the numbers start..end, both included.
struct WeightRegion {
    int start = 0;
    int end = 0;
};

// The index of a weight drawn in proportion to the weights; a weight of 0 is never drawn. -1 for an empty
// list or one whose weights add up to nothing.
template <class T> int GetWeightIndex(const std::vector<T>& weights) {
    if (weights.empty()) return -1;
    std::vector<WeightRegion> regions;
    int sum = 0;
    for (const T& weight : weights) {
        WeightRegion region;
        region.start = sum + 1;
        region.end = sum + static_cast<int>(weight);
        sum += static_cast<int>(weight);
        regions.push_back(region);
    }
    if (sum <= 0) return -1;
    int r = static_cast<int>(lrand48() % sum) + 1;
    for (size_t i = 0; i < regions.size(); ++i)
        if (regions[i].start <= r && r <= regions[i].end) return static_cast<int>(i);
    return -1;
}

} // namespace Weight
