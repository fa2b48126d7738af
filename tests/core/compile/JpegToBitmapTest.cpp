#include "book/JpegToBitmap.h"

#include "TestJpeg.h"
#include "io/Endian.h"
#include "io/Error.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

using test::MakeJpeg;

// Colour channels come back from JPEG within a small error.
void ExpectNear(const uint8_t* bgr, int b, int g, int r)
{
    EXPECT_NEAR(bgr[0], b, 3);
    EXPECT_NEAR(bgr[1], g, 3);
    EXPECT_NEAR(bgr[2], r, 3);
}

TEST(JpegToBitmap, WritesBitmapHeadersAtTheirOffsets)
{
    const Bytes bmp = JpegToBitmap(MakeJpeg(10, 8, JCS_RGB, 3, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 128; }));
    const uint32_t stride = 32; // 10 pixels * 3 bytes, padded to a multiple of 4
    ASSERT_EQ(bmp.size(), 54u + stride * 8);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le::GetU32(&bmp[2]), bmp.size()); // bfSize
    EXPECT_EQ(le::GetU32(&bmp[6]), 0u); // reserved
    EXPECT_EQ(le::GetU32(&bmp[10]), 54u); // bfOffBits
    EXPECT_EQ(le::GetU32(&bmp[14]), 40u); // biSize
    EXPECT_EQ(le::GetI32(&bmp[18]), 10); // biWidth
    EXPECT_EQ(le::GetI32(&bmp[22]), 8); // biHeight, positive: bottom-up
    EXPECT_EQ(le::GetU16(&bmp[26]), 1); // biPlanes
    EXPECT_EQ(le::GetU16(&bmp[28]), 24); // biBitCount
    EXPECT_EQ(le::GetU32(&bmp[30]), 0u); // BI_RGB
    EXPECT_EQ(le::GetU32(&bmp[34]), stride * 8); // biSizeImage
    for (size_t field = 38; field < 54; ++field) // resolution and palette counts
        EXPECT_EQ(bmp[field], 0) << field;
    for (uint32_t row = 0; row < 8; ++row) {
        const uint8_t* p = &bmp[54 + row * stride];
        ExpectNear(p, 128, 128, 128);
        EXPECT_EQ(p[30], 0) << "padding of row " << row;
        EXPECT_EQ(p[31], 0) << "padding of row " << row;
    }
}

TEST(JpegToBitmap, StoresRowsBottomUpInBgrOrder)
{
    // Left half red, right half blue; top half bright, bottom half dark.
    const Bytes jpeg = MakeJpeg(16, 16, JCS_RGB, 3, [](int x, int y, uint8_t* p) {
        const uint8_t level = y < 8 ? 255 : 64;
        p[0] = x < 8 ? level : 0;
        p[1] = 0;
        p[2] = x < 8 ? 0 : level;
    });
    const Bytes bmp = JpegToBitmap(jpeg);
    ASSERT_EQ(bmp.size(), 54u + 48 * 16);
    const uint8_t* bottomRow = &bmp[54];
    const uint8_t* topRow = &bmp[54 + 15 * 48];
    ExpectNear(bottomRow, 0, 0, 64); // dark red, left
    ExpectNear(bottomRow + 15 * 3, 64, 0, 0); // dark blue, right
    ExpectNear(topRow, 0, 0, 255); // bright red, left
    ExpectNear(topRow + 15 * 3, 255, 0, 0); // bright blue, right
}

TEST(JpegToBitmap, ConvertsGreyAndCmykPicturesToColour)
{
    const Bytes grey = JpegToBitmap(MakeJpeg(8, 8, JCS_GRAYSCALE, 1, [](int, int, uint8_t* p) { p[0] = 200; }));
    ASSERT_EQ(grey.size(), 54u + 24 * 8);
    EXPECT_EQ(le::GetU16(&grey[28]), 24);
    ExpectNear(&grey[54], 200, 200, 200);

    // libjpeg writes CMYK with an Adobe marker, inverted: 255 means no ink.
    // No cyan, full magenta and yellow ink, no black: red.
    const Bytes cmyk = JpegToBitmap(MakeJpeg(8, 8, JCS_CMYK, 4, [](int, int, uint8_t* p) {
        p[0] = 255;
        p[1] = 0;
        p[2] = 0;
        p[3] = 255;
    }));
    ASSERT_EQ(cmyk.size(), 54u + 24 * 8);
    ExpectNear(&cmyk[54], 0, 0, 255);
}

// Offset of the frame header's height field in a baseline JPEG.
size_t FrameSizeOffset(const Bytes& jpeg)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return i + 5;
    return 0;
}

TEST(JpegToBitmap, RefusesWhatIsNotAWholeJpeg)
{
    const Bytes good = test::TopWhiteBottomBlackJpeg();
    Bytes huge = good;
    const size_t sizeAt = FrameSizeOffset(huge);
    ASSERT_NE(sizeAt, 0u);
    for (size_t i = 0; i < 4; i += 2) { // 60000 x 60000 pixels, within JPEG's limit
        huge[sizeAt + i] = 0xEA;
        huge[sizeAt + i + 1] = 0x60;
    }

    const std::string text = "GIF89a not a jpeg at all";
    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a valid JPEG"},
        {"text", Bytes(text.begin(), text.end()), "not a valid JPEG"},
        {"truncated", Bytes(good.begin(), good.begin() + long(good.size() / 2)), "not a valid JPEG"},
        {"absurd size", huge, "too large"},
    };
    for (const auto& c : cases) {
        try {
            JpegToBitmap(c.bytes);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

} // namespace
} // namespace folivo
