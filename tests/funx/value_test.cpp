/*
 * Checks reading numbers from text, writing them back, and how Value tells absent, text and number
 * apart. Reading accepts a decimal number or gives nothing, while writing chooses the shortest
 * plain form within a limit of digits. The tests are independent of one another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "funx/value.h"

namespace {

// ASCII blanks around the number are allowed, but anything else left over rejects the whole text.
// The last literal is written in two parts because "\xA01" would be read as one hex escape.
TEST(NumberText, ReadsDecimalNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<double> want;
  } cases[] = {
      {"12", 12},
      {" -3.25 ", -3.25},
      {"+4", 4},
      {"1e3", 1000},
      {"2.5E-1", 0.25},
      {".5", 0.5},
      {"5.", 5},
      {"\t7\r\n", 7},
      {"", {}},
      {" ", {}},
      {".", {}},
      {"-", {}},
      {"1e", {}},
      {"1e+", {}},
      {"--1", {}},
      {"+-1", {}},
      {"0x10", {}},
      {"inf", {}},
      {"nan", {}},
      {"12px", {}},
      {"1 2", {}},
      {"1,5", {}},
      {"\xC2\xA0"
       "1",
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::parseNumber(c.text), c.want) << c.text;
  // A number too large becomes infinity and one too small becomes zero; neither counts as
  // unreadable, although the word "inf" does.
  EXPECT_TRUE(std::isinf(*funx::parseNumber("1e400")));
  EXPECT_EQ(*funx::parseNumber("-1e-400"), 0);
}

// At most fourteen significant digits are written, as 1/3 shows. Negative zero loses its sign, and
// very large numbers use an exponent.
TEST(NumberText, WritesWholeNumbersWithoutAFraction) {
  struct Case {
    double n;
    const char* want;
  } cases[] = {
      {320, "320"},    {-4, "-4"},       {-0.0, "0"},
      {10.5, "10.5"},  {105.6, "105.6"}, {1.0 / 3, "0.33333333333333"},
      {1e20, "1e+20"},
  };
  for (const auto& c : cases) EXPECT_EQ(funx::numberToText(c.n), c.want) << c.n;
}

TEST(Value, KeepsAbsentTextAndNumberApart) {
  EXPECT_TRUE(funx::Value().isAbsent());
  EXPECT_TRUE(funx::Value(std::nullopt).isAbsent());
  // A null pointer means absent, whereas an empty text is still text.
  EXPECT_TRUE(funx::Value(static_cast<const char*>(nullptr)).isAbsent());
  EXPECT_TRUE(funx::Value(std::optional<std::string>()).isAbsent());
  EXPECT_TRUE(funx::Value("").isText());
  EXPECT_NE(funx::Value(""), funx::Value());
  EXPECT_EQ(funx::Value(3).number(), 3);
  EXPECT_EQ(funx::Value(std::optional<double>(2.5)).number(), 2.5);
  // Equality does not convert between kinds.
  EXPECT_NE(funx::Value("3"), funx::Value(3));
}

}  // namespace
