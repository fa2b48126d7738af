#include "book/JpegToBitmap.h"

#include "io/Endian.h"
#include "io/Error.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

namespace folivo {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;

// libjpeg reports fatal errors through error_exit, which must not return.
// It jumps back to Decode, whose frame holds nothing with a destructor.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are ignored except a file that ends early: libjpeg would paint
// the missing part grey, which would put a damaged picture into the book.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        OnError(cinfo);
}

void WriteHeaders(uint8_t* p, uint32_t width, uint32_t height, uint32_t imageSize)
{
    p[0] = 'B';
    p[1] = 'M';
    le::PutU32(p + 2, uint32_t(kPixelOffset) + imageSize); // bfSize
    le::PutU32(p + 6, 0); // bfReserved1, bfReserved2
    le::PutU32(p + 10, uint32_t(kPixelOffset)); // bfOffBits
    uint8_t* info = p + kFileHeaderSize;
    le::PutU32(info + 0, uint32_t(kInfoHeaderSize)); // biSize
    le::PutI32(info + 4, int32_t(width)); // biWidth
    le::PutI32(info + 8, int32_t(height)); // biHeight > 0: rows bottom-up
    le::PutU16(info + 12, 1); // biPlanes
    le::PutU16(info + 14, 24); // biBitCount
    le::PutU32(info + 16, 0); // biCompression = BI_RGB
    le::PutU32(info + 20, imageSize); // biSizeImage
    // biXPelsPerMeter, biYPelsPerMeter, biClrUsed, biClrImportant stay 0.
}

// CMYK (as Adobe writes it, inverted) or plain CMYK -> BGR.
void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, uint32_t width, bool inverted)
{
    for (uint32_t x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        bgr[0] = uint8_t(y * k / 255);
        bgr[1] = uint8_t(m * k / 255);
        bgr[2] = uint8_t(c * k / 255);
    }
}

// Answers false with err.message filled when the picture cannot be decoded.
// Only trivially destructible objects live in this frame (longjmp target);
// the output buffer belongs to the caller.
bool Decode(ByteView jpeg, Bytes& out, ErrorManager& err)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.message[0] = '\0';
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&cinfo);
    const uint64_t width = cinfo.output_width;
    const uint64_t height = cinfo.output_height;
    if (width * height > kMaxBitmapPixels) {
        std::snprintf(err.message, sizeof err.message, "picture of %llu x %llu pixels is too large",
                      static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);

    const uint64_t stride = (width * 3 + 3) & ~uint64_t(3);
    const uint64_t imageSize = stride * height;
    out.assign(kPixelOffset + imageSize, 0);
    WriteHeaders(out.data(), uint32_t(width), uint32_t(height), uint32_t(imageSize));

    JSAMPARRAY scratch = nullptr;
    if (cmyk)
        scratch =
            (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, JDIMENSION(width * 4), 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint8_t* row = out.data() + kPixelOffset + (height - 1 - cinfo.output_scanline) * stride;
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, scratch, 1);
            CmykRowToBgr(scratch[0], row, uint32_t(width), cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW target = row;
            jpeg_read_scanlines(&cinfo, &target, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

Bytes JpegToBitmap(ByteView jpeg)
{
    Bytes out;
    ErrorManager err;
    if (!Decode(jpeg, out, err))
        throw FormatError(std::string("not a valid JPEG picture (") + err.message + ")");
    return out;
}

} // namespace folivo
