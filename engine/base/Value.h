#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// Property-list value: none, bool, integer, float, double, text, list or dictionary.
class Value {
public:
    enum class Type { None, Boolean, Integer, Float, Double, String, Vector, Map };

    static const Value Null;

    Value() = default;
    Value(bool v);
    Value(int v);
    Value(long v);
    Value(long long v);
    Value(unsigned v);
    Value(float v);
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::None; }

    // Conversions follow the usual rules: numbers parse from text, text prints numbers, bool from "true"/"1".
    bool asBool() const;
    int asInt() const;
    long long asLongLong() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;
    // Return an empty container when the value is not one.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    std::string getDescription() const;

private:
    void reset();
    void copyFrom(const Value& o);

    Type _type = Type::None;
    union {
        bool b;
        long long i;
        float f;
        double d;
    } _num{};
    std::string _str;
    std::unique_ptr<ValueVector> _vec;
    std::unique_ptr<ValueMap> _map;
};

} // namespace engine
