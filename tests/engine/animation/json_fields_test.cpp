// Number reads of the animation file readers: values beyond int or float give the default, logged.
#include "engine/animation/JsonFields.h"
#include "engine/base/Value.h"
#include "support/EngineTest.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using engine::jsonfields::Json;

class JsonFieldsTest : public enginetest::EngineTest {};

TEST_F(JsonFieldsTest, IntegersOutOfRangeGiveTheDefault) {
    // The default passed below is -1. Fractions are cut toward zero, the two int limits themselves
    // are accepted, and a string or a missing key gives the default without a log line.
    struct Case {
        const char* json;
        int expected;
        bool logged;
    } cases[] = {
        {R"({"w": 12})", 12, false},
        {R"({"w": 12.9})", 12, false},
        {R"({"w": -7.9})", -7, false},
        {R"({"w": -2147483648})", INT_MIN, false},
        {R"({"w": 2147483647})", INT_MAX, false},
        {R"({"w": 2147483648})", -1, true},
        {R"({"w": 18446744073709551615})", -1, true},
        {R"({"w": -9223372036854775808})", -1, true},
        {R"({"w": 1e34})", -1, true},
        {R"({"w": -1e30})", -1, true},
        {R"({"w": "12"})", -1, false},
        {R"({})", -1, false},
    };
    for (const Case& c : cases) {
        // A message left from an earlier case would satisfy the log check. That check matters:
        // 18446744073709551615 narrowed to int is -1 as well, so the result alone would not show
        // that the range was tested.
        logs().clear();
        Json doc = engine::jsonfields::parse(c.json);
        EXPECT_EQ(engine::jsonfields::getInt(doc, "w", -1), c.expected) << c.json;
        EXPECT_EQ(logs().contains("\"w\" is out of range"), c.logged) << c.json;
    }
}

TEST_F(JsonFieldsTest, NumbersBeyondAFloatGiveTheDefault) {
    // The largest float is about 3.4028e38, so 3.4e38 is still read while 1e39 and -1e300 give the
    // default, with one log line each.
    Json doc = engine::jsonfields::parse(R"({"a": 1.5, "b": 1e39, "c": -1e300, "d": 3.4e38})");
    EXPECT_FLOAT_EQ(engine::jsonfields::getFloat(doc, "a", 9), 1.5f);
    EXPECT_FLOAT_EQ(engine::jsonfields::getFloat(doc, "b", 9), 9.0f);
    EXPECT_FLOAT_EQ(engine::jsonfields::getFloat(doc, "c", 9), 9.0f);
    EXPECT_FLOAT_EQ(engine::jsonfields::getFloat(doc, "d", 9), 3.4e38f);
    EXPECT_EQ(logs().count("is out of range"), 2u);
}

TEST(ValueNumbers, ConversionsToIntegersSaturate) {
    using engine::Value;
    // Unlike the readers above, Value has no default to fall back on and goes to the nearest
    // limit; NaN has none and gives 0. For 5000000000, keeping the low 32 bits would give
    // 705032704.
    EXPECT_EQ(Value(1e39).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e39).asInt(), INT_MIN);
    EXPECT_EQ(Value(1e300).asLongLong(), LLONG_MAX);
    EXPECT_EQ(Value(std::nan("")).asInt(), 0);
    EXPECT_EQ(Value(std::numeric_limits<float>::infinity()).asInt(), INT_MAX);
    EXPECT_EQ(Value(5000000000LL).asInt(), INT_MAX);
    EXPECT_EQ(Value(-2.9).asInt(), -2);
}

} // namespace
