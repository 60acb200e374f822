/*
 * Pins down the exact text and digests that progress values turn into: plain and salted MD5 sums,
 * two ways of writing a float, and strict number parsing. Each test runs tables of values through
 * stateless helpers, and the float test feeds written text back to the parser to show that nothing
 * is lost.
 */
#include "game/progress/record_text.h"
#include "game/progress/utilities.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace game {
namespace {

TEST(Md5, MatchesRfc1321Vectors) {
    struct Case { const char* input; const char* digest; };
    // Lengths matter as well as content. The 62-character input leaves no room in its 64-byte
    // block for the padding and length, and the 80-character one overflows a block by itself, so
    // both need a second block.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utilities::Md5Hex(c.input), c.digest) << '"' << c.input << '"';
}

TEST(Md5, SumIsTheDigestOfTextThenSalt) {
    const std::string salt = Utilities::randomString;
    // Stops here if the salt has another length, since every sum below depends on it.
    ASSERT_EQ(salt.size(), 10u);
    // Cyrillic: the UTF-8 bytes are hashed as they are.
    for (std::string text : {"", "0", "1500", "-25", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}) {
        std::string sum = Utilities::Md5Sum(text);
        EXPECT_EQ(sum, Utilities::Md5Hex(text + salt)) << text;
        EXPECT_EQ(sum.size(), 32u);
        EXPECT_EQ(sum.find_first_not_of("0123456789abcdef"), std::string::npos) << sum;
        // The same text must give the same sum again, so nothing may carry over between calls.
        EXPECT_EQ(sum, Utilities::Md5Sum(text));
    }
    EXPECT_NE(Utilities::Md5Sum("abc"), Utilities::Md5Sum("ABC"));
    // Even an empty text is hashed with the salt, so its sum is not the plain digest of nothing.
    EXPECT_NE(Utilities::Md5Sum(""), Utilities::Md5Hex(""));
}

TEST(RecordText, ScoreHashTextIsSevenDigitGeneralFormat) {
    struct Case { float value; const char* text; };
    // Values are rounded to seven significant digits, so 1234567.5 becomes 1234568. Exponent form
    // starts at 1E+07 and below 0.0001: 9999999 and 0.0001 are still written plainly, 10000000 and
    // 0.00001 are not. Negative zero loses its sign.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {1500.0f, "1500"},
        {-25.0f, "-25"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {123.456f, "123.456"},
        {1.0f / 3.0f, "0.3333333"},
        {1234567.0f, "1234567"},
        {1234567.5f, "1234568"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568E+07"},
        {10000000.0f, "1E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {0.000012345678f, "1.234568E-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(record_text::ScoreHashText(c.value), c.text) << c.text;
}

TEST(RecordText, FloatTextIsShortestAndReadsBackExactly) {
    EXPECT_EQ(record_text::FloatText(1500.0f), "1500");
    EXPECT_EQ(record_text::FloatText(0.1f), "0.1");
    EXPECT_EQ(record_text::FloatText(0.0f), "0");
    // Edges of the float range: the largest value, the smallest normal and subnormal ones, 2 to
    // the power 24, and negative zero, which keeps its sign here, unlike in the hash text.
    const float values[] = {0.1f, 1.0f / 3.0f, 123456.79f, 16777216.0f, 3.4028235e38f, -7.5f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(), -0.0f, 98765.4321f};
    for (float v : values) {
        std::string text = record_text::FloatText(v);
        std::optional<float> back = record_text::ParseFloat(text);
        ASSERT_TRUE(back) << text;
        // Bits are compared because -0.0f == 0.0f is true and would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(v)) << text;
        EXPECT_EQ(text.find(','), std::string::npos);
    }
}

TEST(RecordText, ParsesXmlNumbersOnly) {
    struct Case { const char* text; std::optional<int> value; };
    // Space around a number is allowed but not inside it, and one sign at most. A value one past
    // the int range gives no result rather than the nearest limit.
    const Case ints[] = {
        {"12", 12}, {" 12\n", 12}, {"+5", 5}, {"-3", -3}, {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX}, {"2147483648", std::nullopt}, {"", std::nullopt},
        {" ", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt}, {"1.0", std::nullopt},
        {"12a", std::nullopt}, {"0x10", std::nullopt}, {"1 2", std::nullopt},
    };
    for (const Case& c : ints) EXPECT_EQ(record_text::ParseInt(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(record_text::ParseFloat(" 2.5 "), 2.5f);
    EXPECT_EQ(record_text::ParseFloat("1E+07"), 1e7f);
    EXPECT_EQ(record_text::ParseFloat("+0.25"), 0.25f);
    EXPECT_EQ(record_text::ParseFloat("1,5"), std::nullopt);  // never a locale's comma
    EXPECT_EQ(record_text::ParseFloat("0x1p3"), std::nullopt);
    EXPECT_EQ(record_text::ParseFloat("abc"), std::nullopt);
    EXPECT_EQ(record_text::ParseFloat(""), std::nullopt);
    // The fallback 0 is neither infinite nor NaN, so a failed parse fails these checks too. NaN
    // needs isnan because it never equals itself.
    EXPECT_TRUE(std::isinf(record_text::ParseFloat("-INF").value_or(0.0f)));
    EXPECT_TRUE(std::isnan(record_text::ParseFloat("NaN").value_or(0.0f)));
}

} // namespace
} // namespace game
