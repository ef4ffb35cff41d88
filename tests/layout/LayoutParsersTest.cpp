/*
 * Table-driven checks of the layout value parsers; the colour, rectangle and offset cases start
 * from a sentinel value, so a field the parser does not write stays visible in the result.
 */
#include "layout/LayoutParsers.h"

#include <gtest/gtest.h>

using platform::ColorRef;
using platform::Point;
using platform::Rect;

TEST(ParseNumber, ReadsLikeTheLayoutFilesExpect) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // Whitespace is skipped, one sign is read, digits stop at the first other byte, and overflow
    // clamps to the int32 ends; the minimum is spelled -2147483647 - 1 to keep the expression an
    // int.
    const Case cases[] = {
        {"12", 12},
        {" 12", 12},
        {"\t\r\n12", 12},
        {"12px", 12},
        {"0201", 201},
        {"201abc", 201},
        {"-7", -7},
        {"+7", 7},
        {"--7", 0},
        {"- 7", 0},
        {"abc", 0},
        {"", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"99999999999999999999999999999999", 2147483647},
        {"-99999999999999999999999999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ParseColor, WritesOnlyWithTwoCommasAndKeepsTheLowByte) {
    constexpr ColorRef kUntouched = 0x00ABCDEF;
    struct Case {
        const char* text;
        ColorRef expected;
    };
    // Red goes in the low byte: 126,157,185 gives 0x00B99D7E. Each part keeps only its low byte,
    // so 300 gives 0x2C and -1 gives 0xFF, while 99999999999 first clamps to 2147483647, whose low
    // byte is 0xFF. An empty part is zero.
    const Case cases[] = {
        {"126,157,185", 0x00B99D7E},
        {"244,245,247", platform::MakeColorRef(244, 245, 247)},
        {"300,0,0", 0x0000002C},
        {"256,-1,0", 0x0000FF00},
        {"10,20,30,40", platform::MakeColorRef(10, 20, 30)},
        {"1,2,", 0x00000201},
        {",,", 0},
        {"99999999999,0,0", 0x000000FF},
        {"", kUntouched},
        {"10,20", kUntouched},
        {"10,", kUntouched},
        {"10", kUntouched},
    };
    for (const Case& c : cases) {
        ColorRef color = kUntouched;
        ParseColor(c.text, color);
        EXPECT_EQ(color, c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseRect, WritesFieldByFieldAsItGoes) {
    const Rect kUntouched{-1, -2, -3, -4};
    struct Case {
        const char* text;
        Rect expected;
    };
    // The last two numbers are a width and a height added to left and top, so 10,50,308,141 ends
    // at 318,191. One comma writes left, two add top, and three write all four.
    const Case cases[] = {
        {"10,50,308,141", {10, 50, 318, 191}},
        {"0,0,328,245", {0, 0, 328, 245}},
        {"-5,-5,10,10", {-5, -5, 5, 5}},
        {"10,20,30", {10, 20, -3, -4}},
        {"10,20", {10, -2, -3, -4}},
        {"5", kUntouched},
        {"", kUntouched},
        {"1,2,3,4,5", {1, 2, 4, 6}},
        // Edges saturate instead of overflowing.
        {"2147483647,0,2147483647,5", {2147483647, 0, 2147483647, 5}},
        {"-2147483648,-2147483648,-1,-99999999999",
         {-2147483647 - 1, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1}},
    };
    for (const Case& c : cases) {
        Rect rect = kUntouched;
        ParseRect(c.text, rect);
        EXPECT_EQ(rect, c.expected) << '"' << c.text << '"';
    }
}

TEST(ParseOffset, WritesBothOrNothing) {
    const Point kUntouched{-1, -2};
    struct Case {
        const char* text;
        Point expected;
    };
    // A missing second number reads as zero; anything after a second comma is ignored.
    const Case cases[] = {
        {"13,2", {13, 2}}, {"0,6", {0, 6}},   {"4,", {4, 0}},   {",", {0, 0}},
        {"1,2,3", {1, 2}}, {"5", kUntouched}, {"", kUntouched},
    };
    for (const Case& c : cases) {
        Point point = kUntouched;
        ParseOffset(c.text, point);
        EXPECT_EQ(point, c.expected) << '"' << c.text << '"';
    }
}
