#include "platform/base/Check.h"

#include <cstdio>
#include <cstdlib>

namespace check_detail {

Failure::Failure(const char* file, int line, const char* expression, std::string values)
    : m_file(file), m_line(line), m_expression(expression), m_values(std::move(values)) {}

Failure::~Failure() {
    // One write, so the line stays whole when other threads write too.
    std::string line =
        std::string(m_file) + ":" + std::to_string(m_line) + ": check failed: " + m_expression;
    if (!m_values.empty())
        line += " (" + m_values + ")";
    line += m_context.str();
    line += "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
}

} // namespace check_detail
