/*
 * Implements a tagged value: the type tag says which storage is live, namely the number union, the
 * string, or a heap-allocated list or map. The container pointers are set exactly when the tag is
 * Vector or Map, and comparison and description dereference them on the strength of that. Copies
 * are deep, while moves hand over the storage and leave the source as None. Reading as another
 * type converts and falls back to zero, false or empty text, but the non-const container accessors
 * change the value itself.
 */
#include "engine/base/Value.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
// Shared empties let the const accessors return a reference even when the value holds no
// container.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
std::string formatDouble(double v) {
    std::ostringstream os;
    // 17 significant digits let a double survive the trip through text, at the price of output
    // such as 0.10000000000000001 for 0.1.
    os.precision(17);
    os << v;
    return os.str();
}
} // namespace

Value::Value(bool v) : _type(Type::Boolean) {
    _num.b = v;
}
Value::Value(int v) : _type(Type::Integer) {
    _num.i = v;
}
Value::Value(long v) : _type(Type::Integer) {
    _num.i = v;
}
Value::Value(long long v) : _type(Type::Integer) {
    _num.i = v;
}
Value::Value(unsigned v) : _type(Type::Integer) {
    _num.i = v;
}
Value::Value(float v) : _type(Type::Float) {
    _num.f = v;
}
Value::Value(double v) : _type(Type::Double) {
    _num.d = v;
}
// A null pointer becomes empty text, since constructing std::string from null is undefined.
Value::Value(const char* v) : _type(Type::String), _str(v ? v : "") {}
Value::Value(std::string v) : _type(Type::String), _str(std::move(v)) {}
Value::Value(ValueVector v) : _type(Type::Vector), _vec(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::Map), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(const Value& o) {
    copyFrom(o);
}
Value::Value(Value&& o) noexcept
    : _type(o._type), _num(o._num), _str(std::move(o._str)), _vec(std::move(o._vec)),
      _map(std::move(o._map)) {
    // The containers have moved out, so the tag must drop to None; a leftover Vector or Map tag
    // would make later calls dereference null.
    o._type = Type::None;
}
Value& Value::operator=(const Value& o) {
    if (this != &o) {
        reset();
        copyFrom(o);
    }
    return *this;
}
Value& Value::operator=(Value&& o) noexcept {
    if (this != &o) {
        _type = o._type;
        _num = o._num;
        _str = std::move(o._str);
        _vec = std::move(o._vec);
        _map = std::move(o._map);
        o._type = Type::None;
    }
    return *this;
}
Value::~Value() = default;

void Value::reset() {
    _type = Type::None;
    _num.i = 0;
    _str.clear();
    _vec.reset();
    _map.reset();
}

// Expects a fresh or reset value: a container pointer is only written when the source has one, so
// an old container would otherwise stay behind.
void Value::copyFrom(const Value& o) {
    _type = o._type;
    _num = o._num;
    _str = o._str;
    if (o._vec) _vec = std::make_unique<ValueVector>(*o._vec);
    if (o._map) _map = std::make_unique<ValueMap>(*o._map);
}

bool Value::asBool() const {
    switch (_type) {
    case Type::Boolean:
        return _num.b;
    case Type::Integer:
        return _num.i != 0;
    case Type::Float:
        return _num.f != 0.0f;
    case Type::Double:
        return _num.d != 0.0;
    case Type::String:
        // Only empty text, "0" and "false" count as false; other text, such as "no" or "0.0", is
        // true.
        return !(_str.empty() || _str == "0" || _str == "false");
    default:
        return false;
    }
}

namespace {
// Out-of-range and NaN numbers saturate instead of an undefined conversion.
long long toLongLong(double d) {
    if (std::isnan(d)) return 0;
    // The literal rounds to 2 to the power 63 as a double, one above LLONG_MAX, so the test must
    // include equality. Doubles below it fit.
    if (d >= 9223372036854775807.0) return LLONG_MAX;
    if (d <= -9223372036854775808.0) return LLONG_MIN;
    return static_cast<long long>(d);
}
} // namespace

long long Value::asLongLong() const {
    switch (_type) {
    case Type::Boolean:
        return _num.b ? 1 : 0;
    case Type::Integer:
        return _num.i;
    case Type::Float:
        return toLongLong(_num.f);
    case Type::Double:
        return toLongLong(_num.d);
    case Type::String:
        // Parses the leading number and ignores the rest: "12abc" gives 12, "abc" gives 0, and
        // values out of range saturate.
        return std::strtoll(_str.c_str(), nullptr, 10);
    default:
        return 0;
    }
}

int Value::asInt() const {
    // Clamps rather than cutting off high bits: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(asLongLong(), INT_MIN, INT_MAX));
}

double Value::asDouble() const {
    switch (_type) {
    case Type::Boolean:
        return _num.b ? 1.0 : 0.0;
    case Type::Integer:
        return static_cast<double>(_num.i);
    case Type::Float:
        return _num.f;
    case Type::Double:
        return _num.d;
    case Type::String:
        return std::strtod(_str.c_str(), nullptr);
    default:
        return 0.0;
    }
}

float Value::asFloat() const {
    if (_type == Type::Float) return _num.f;
    return static_cast<float>(asDouble());
}

std::string Value::asString() const {
    switch (_type) {
    case Type::Boolean:
        return _num.b ? "true" : "false";
    case Type::Integer:
        return std::to_string(_num.i);
    case Type::Float:
        // The float is widened to double first, so 0.1f prints as 0.10000000149011612.
        return formatDouble(_num.f);
    case Type::Double:
        return formatDouble(_num.d);
    case Type::String:
        return _str;
    // None, lists and maps give empty text here; getDescription is the one that spells them out.
    default:
        return "";
    }
}

const ValueVector& Value::asValueVector() const {
    return _vec ? *_vec : kEmptyVector;
}
const ValueMap& Value::asValueMap() const {
    return _map ? *_map : kEmptyMap;
}

// Chosen on any non-const Value, even for mere reading: a value holding integer 5 loses it and
// becomes an empty list. Read through a const reference to leave the value as it is.
ValueVector& Value::asValueVector() {
    if (_type != Type::Vector) {
        reset();
        _type = Type::Vector;
        _vec = std::make_unique<ValueVector>();
    }
    return *_vec;
}

ValueMap& Value::asValueMap() {
    if (_type != Type::Map) {
        reset();
        _type = Type::Map;
        _map = std::make_unique<ValueMap>();
    }
    return *_map;
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place, so integer 1 and double 1.0 are unequal.
    if (_type != o._type) return false;
    switch (_type) {
    case Type::None:
        return true;
    case Type::Boolean:
        return _num.b == o._num.b;
    case Type::Integer:
        return _num.i == o._num.i;
    case Type::Float:
        return _num.f == o._num.f;
    case Type::Double:
        return _num.d == o._num.d;
    case Type::String:
        return _str == o._str;
    case Type::Vector:
        return *_vec == *o._vec;
    case Type::Map:
        return *_map == *o._map;
    }
    return false;
}

// Builds text recursively, with strings left unquoted: a list of 1 and "a" gives [1, a].
std::string Value::getDescription() const {
    switch (_type) {
    case Type::Vector: {
        std::string s = "[";
        for (size_t i = 0; i < _vec->size(); ++i)
            s += (i ? ", " : "") + (*_vec)[i].getDescription();
        return s + "]";
    }
    case Type::Map: {
        // Sorting by key makes the text independent of the hash map's iteration order; pointers
        // avoid copying the nested values.
        std::map<std::string, const Value*> sorted;
        for (auto& kv : *_map)
            sorted[kv.first] = &kv.second;
        std::string s = "{";
        bool first = true;
        for (auto& kv : sorted) {
            s += (first ? "" : ", ") + kv.first + ": " + kv.second->getDescription();
            first = false;
        }
        return s + "}";
    }
    case Type::None:
        return "null";
    default:
        return asString();
    }
}

} // namespace engine
