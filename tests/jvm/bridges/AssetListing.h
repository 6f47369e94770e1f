#pragma once

#include "jvm/bridges/JvmFixture.h"

#include <string>
#include <vector>

namespace jvmtest {

// One answer of the Java part's asset listing and the number of items the game then makes of a folder.
struct ListingCase {
    const char* answer; // as the Java part answers; nullptr: the listing throws
    int items;          // -1: as many as the pack's folder holds
};

inline const std::vector<ListingCase>& listingCases() {
    static const std::vector<ListingCase> cases = {
        {"2147483647", -1}, {"100000", -1}, {"-4", -1}, {"3", 3}, {"0", 0}, {nullptr, -1},
    };
    return cases;
}

inline std::string describe(const ListingCase& c) {
    return c.answer ? std::string("listing answers ") + c.answer : "listing throws";
}

// The next listing call answers as the case says (a throwing one would otherwise have answered 9).
inline void armListing(const ListingCase& c) {
    const std::string method = "XNSystemFunction.listAssetFiles";
    JniHelper::callStaticVoidMethod(kControl, "setMethodAnswer", method,
                                    std::string(c.answer ? c.answer : "9"));
    if (!c.answer)
        JniHelper::callStaticVoidMethod(kControl, "failNextMethod", method, std::string("listing failed"));
}

} // namespace jvmtest
