#pragma once

#include "io/Stream.h"

#include <cstdio>
#include <functional>
#include <stdexcept>

#include <jpeglib.h>

namespace folivo::test {

// Encodes a picture whose pixels come from `pixel` (components per pixel as
// the colour space has them) into JPEG bytes at quality 100.
inline Bytes MakeJpeg(int width, int height, J_COLOR_SPACE space, int components,
                      const std::function<void(int x, int y, uint8_t* out)>& pixel)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr jerr {};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * size_t(components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixel(x, y, &row[size_t(x) * size_t(components)]);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// 16 x 16 RGB: the top half white, the bottom half black (whole 8 x 8
// blocks, so the colours come back almost exactly).
inline Bytes TopWhiteBottomBlackJpeg()
{
    return MakeJpeg(16, 16, JCS_RGB, 3, [](int, int y, uint8_t* p) {
        const uint8_t v = y < 8 ? 255 : 0;
        p[0] = p[1] = p[2] = v;
    });
}

} // namespace folivo::test
