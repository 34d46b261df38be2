/*
 * Tests the JUNQI_CHECK macros from both sides. The death tests let a check fail in a child
 * process and match what it prints: the place, the expression, both values and any streamed text.
 * The plain test shows that a passing check has no side effects beyond evaluating its operands
 * once.
 */
#include "platform/base/Check.h"

#include <gtest/gtest.h>

namespace {

// A scoped enum has no stream output of its own; the failure text is expected to show its number.
enum class Colour : std::int16_t { Red = 2, Blue = 3 };

class CheckDeathTest : public ::testing::Test {
protected:
    // This style runs the test program anew for each child, so threads in the parent do not
    // matter.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CheckDeathTest, AFailedComparisonPrintsWhereTheExpressionAndBothValues) {
    const int received = 3;
    const int posted = 4;
    EXPECT_DEATH(JUNQI_CHECK_EQ(received, posted),
                 "CheckTest\\.cpp:[0-9]+: check failed: received == posted \\(3 vs 4\\)\n");
    const std::int8_t small = -1;
    const unsigned char byte = 200;
    const void* none = nullptr;
    const struct {
        // Lambdas without captures convert to plain function pointers, so one table holds all
        // cases.
        void (*fail)();
        const char* message;
    } cases[] = {
        {[] { JUNQI_CHECK_NE(5, 5); }, "5 != 5 \\(5 vs 5\\)"},
        {[] { JUNQI_CHECK_LT(7u, 2u); }, "7u < 2u \\(7 vs 2\\)"},
        {[] { JUNQI_CHECK_LE(-1, -2); }, "-1 <= -2 \\(-1 vs -2\\)"},
        {[] { JUNQI_CHECK_GT(0, 0) << "message type " << 631; },
         "0 > 0 \\(0 vs 0\\): message type 631\n"},
        {[] { JUNQI_CHECK_GE(Colour::Red, Colour::Blue); }, "\\(2 vs 3\\)"},
        {[] { JUNQI_CHECK_EQ(std::string("a"), std::string("b")); }, "\\(a vs b\\)"},
        {[] { JUNQI_CHECK_EQ(1 == 1, false); }, "\\(true vs false\\)"},
        {[] { JUNQI_CHECK(1 + 1 == 3) << "window " << 12u; },
         "check failed: 1 \\+ 1 == 3: window 12\n"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(c.fail(), c.message);
    }
    // Bytes are numbers, not characters; a null pointer against nullptr is named.
    EXPECT_DEATH(JUNQI_CHECK_EQ(small, std::int8_t(0)), "\\(-1 vs 0\\)");
    EXPECT_DEATH(JUNQI_CHECK_EQ(byte, static_cast<unsigned char>(1)), "\\(200 vs 1\\)");
    EXPECT_DEATH(JUNQI_CHECK_NE(none, nullptr), "vs nullptr\\)");
}

TEST(Check, APassingCheckEvaluatesEachOperandOnceAndLeavesTheCallersElseAlone) {
    int calls = 0;
    auto next = [&] { return ++calls; };
    JUNQI_CHECK_EQ(next(), 1);
    // Takes 2 and 3, so the next call gives 4; an operand evaluated twice would shift the count.
    JUNQI_CHECK_NE(next(), next());
    JUNQI_CHECK(next() == 4);
    EXPECT_EQ(calls, 4);
    // If the macro expanded to a bare if, the else below would bind to it and this would stay
    // false.
    bool elseTaken = false;
    if (calls == 0)
        JUNQI_CHECK(calls == 0);
    else
        elseTaken = true;
    EXPECT_TRUE(elseTaken);
}

} // namespace
