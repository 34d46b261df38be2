#pragma once
// Checks of the program's own invariants: a failed check is a programmer error, never a
// consequence of what arrives from outside (wire bytes, files, the host's arguments are validated
// where they enter and answered as the system defines).
//
//   JUNQI_CHECK(condition)              the condition must hold
//   JUNQI_CHECK_EQ(a, b), _NE, _LT, _LE, _GT, _GE
//                                       the comparison must hold; both values are printed
//
// Each operand is evaluated exactly once. A failing check may be followed by `<< context` to say
// which object broke the invariant:
//
//   JUNQI_CHECK_GT(m_refCount, 0) << "message type " << m_header.type;
//
// A failure writes one line to stderr,
//   <file>:<line>: check failed: <expression> (<left> vs <right>): <context>
// and aborts. The checks stay on in every build, release included: each guards a point where
// going on would free an object twice or write through a stale reference, so stopping with the
// broken values is the only outcome that helps, and a check costs one comparison.

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace check_detail {

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) {
    stream << value;
};

template <class T> void Describe(std::ostream& stream, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        stream << (value ? "true" : "false");
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        stream << "nullptr";
    } else if constexpr (std::is_enum_v<T>) {
        stream << +static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        stream << static_cast<int>(value); // a byte is a number here, not a character
    } else if constexpr (std::is_pointer_v<T>) {
        stream << static_cast<const void*>(value); // a text pointer is compared as a pointer
    } else if constexpr (Streamable<T>) {
        stream << value;
    } else {
        stream << "(unprintable)";
    }
}

template <class A, class B> std::string DescribeBoth(const A& left, const B& right) {
    std::ostringstream stream;
    Describe(stream, left);
    stream << " vs ";
    Describe(stream, right);
    return stream.str();
}

// Collects the context of a failed check; its destructor reports and aborts.
class Failure {
public:
    Failure(const char* file, int line, const char* expression, std::string values = {});
    Failure(const Failure&) = delete;
    Failure& operator=(const Failure&) = delete;
    ~Failure();

    template <class T> Failure& operator<<(const T& value) {
        if (!m_hasContext) {
            m_context << ": ";
            m_hasContext = true;
        }
        Describe(m_context, value);
        return *this;
    }
    // Texts of the context are written as they are.
    Failure& operator<<(const char* text) {
        if (!m_hasContext) {
            m_context << ": ";
            m_hasContext = true;
        }
        m_context << (text != nullptr ? text : "(null)");
        return *this;
    }

private:
    const char* m_file;
    int m_line;
    const char* m_expression;
    std::string m_values;
    std::ostringstream m_context;
    bool m_hasContext = false;
};

#define JUNQI_CHECK_COMPARISON_(name, op)                                                          \
    template <class A, class B> std::optional<std::string> name(const A& left, const B& right) {   \
        if (left op right)                                                                         \
            return std::nullopt;                                                                   \
        return DescribeBoth(left, right);                                                          \
    }
JUNQI_CHECK_COMPARISON_(Equal, ==)
JUNQI_CHECK_COMPARISON_(NotEqual, !=)
JUNQI_CHECK_COMPARISON_(Less, <)
JUNQI_CHECK_COMPARISON_(LessOrEqual, <=)
JUNQI_CHECK_COMPARISON_(Greater, >)
JUNQI_CHECK_COMPARISON_(GreaterOrEqual, >=)
#undef JUNQI_CHECK_COMPARISON_

} // namespace check_detail

// The if/else shape lets `<< context` follow, and keeps an `else` of the caller bound to the
// caller's own `if`.
#define JUNQI_CHECK(condition)                                                                     \
    if (condition) [[likely]] {                                                                    \
    } else                                                                                         \
        ::check_detail::Failure(__FILE__, __LINE__, #condition)

#define JUNQI_CHECK_OP_(name, op, a, b)                                                            \
    if (std::optional<std::string> junqiCheckValues = ::check_detail::name((a), (b));              \
        !junqiCheckValues) [[likely]] {                                                            \
    } else                                                                                         \
        ::check_detail::Failure(__FILE__, __LINE__, #a " " #op " " #b, std::move(*junqiCheckValues))

#define JUNQI_CHECK_EQ(a, b) JUNQI_CHECK_OP_(Equal, ==, a, b)
#define JUNQI_CHECK_NE(a, b) JUNQI_CHECK_OP_(NotEqual, !=, a, b)
#define JUNQI_CHECK_LT(a, b) JUNQI_CHECK_OP_(Less, <, a, b)
#define JUNQI_CHECK_LE(a, b) JUNQI_CHECK_OP_(LessOrEqual, <=, a, b)
#define JUNQI_CHECK_GT(a, b) JUNQI_CHECK_OP_(Greater, >, a, b)
#define JUNQI_CHECK_GE(a, b) JUNQI_CHECK_OP_(GreaterOrEqual, >=, a, b)
