// PNG through libpng and JPEG through libjpeg, both into memory. Both
// libraries report errors by a long jump out of their calls, so nothing with
// a destructor lives between setjmp and the calls.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "app/capture/ImageEncoders.h"

namespace capture {

namespace {

// 72 dpi in pixels per metre.
constexpr png_uint_32 kPngPixelsPerMetre = 2835;

// libpng's write callback appends each chunk to the std::string that png_set_write_fn registered
// as the io pointer.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// The output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

// Keeps libpng's own message on stderr out of the picture: the caller reports.
void PngWarning(png_structp, png_const_charp) {}

bool WritePng(const RgbImage& image, std::string& out, png_structp png, png_infop info) {
    // libpng jumps back here on an error, and the function then returns false. The caller destroys
    // the structs on both paths.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    // 8-bit RGB, three bytes per pixel, rows top to bottom with no padding, so image.pixels must
    // hold width * 3 * height bytes.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, kPngPixelsPerMetre, kPngPixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    for (int y = 0; y < image.height; ++y) {
        // libpng takes a non-const row but only reads it.
        png_write_row(png,
                      const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * rowBytes));
    }
    png_write_end(png, info);
    return true;
}

// manager comes first, so the jpeg_error_mgr pointer that libjpeg holds can be cast back to the
// whole JpegError.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default error_exit, which ends the process. This one formats the message into
// the struct and jumps back into WriteJpeg.
[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Keeps libjpeg's warning and trace output off stderr.
void JpegSilent(j_common_ptr) {}

bool WriteJpeg(const RgbImage& image, jpeg_compress_struct& jpeg, unsigned char** buffer,
               unsigned long* size) {
    auto* error = reinterpret_cast<JpegError*>(jpeg.err);
    // jpeg_create_compress is called after setjmp, so a failure while creating also lands here.
    if (setjmp(error->jump)) {
        return false;
    }
    jpeg_create_compress(&jpeg);
    jpeg_mem_dest(&jpeg, buffer, size);
    jpeg.image_width = static_cast<JDIMENSION>(image.width);
    jpeg.image_height = static_cast<JDIMENSION>(image.height);
    jpeg.input_components = 3;
    jpeg.in_color_space = JCS_RGB;
    jpeg_set_defaults(&jpeg);
    // TRUE limits the quantization tables to baseline values.
    jpeg_set_quality(&jpeg, kJpegQuality, TRUE);
    jpeg.write_JFIF_header = TRUE;
    jpeg.density_unit = 1;  // dots per inch
    jpeg.X_density = kResolutionDpi;
    jpeg.Y_density = kResolutionDpi;
    jpeg_start_compress(&jpeg, TRUE);
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    while (jpeg.next_scanline < jpeg.image_height) {
        // The row is found from next_scanline, which each write advances by one, so the loop ends
        // after the last row.
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels.data() + jpeg.next_scanline * rowBytes);
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    return true;
}

}  // namespace

std::string EncodePng(const RgbImage& image) {
    // Keeps width * 3, the bytes in a row, within 31 bits. The largest width allowed is
    // 715,827,882.
    if (image.width > 0x7FFFFFFF / 3) {
        throw std::invalid_argument("the picture is too large for a PNG file");
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngWarning);
    // A failure of either create call leaves info null. The destroy call then frees whatever was
    // created.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("the PNG encoder could not start");
    }
    std::string out;
    const bool written = WritePng(image, out, png, info);
    // The structs are destroyed before any throw, on success and on failure.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        throw std::runtime_error("the PNG encoder failed");
    }
    return out;
}

std::string EncodeJpeg(const RgbImage& image) {
    // JPEG holds at most 65,500 pixels a side.
    if (image.width > 65500 || image.height > 65500) {
        throw std::invalid_argument("the picture is too large for a JPEG file");
    }
    jpeg_compress_struct jpeg{};
    JpegError error{};
    jpeg.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the default handlers that these two replace.
    error.manager.error_exit = JpegFail;
    error.manager.output_message = JpegSilent;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool written = WriteJpeg(image, jpeg, &buffer, &size);
    // Destruction also runs after a failure, before the buffer is freed.
    jpeg_destroy_compress(&jpeg);
    std::string out;
    // jpeg_mem_dest allocated the buffer, and it is released with free. After a failure it may be
    // null, and then nothing is copied.
    if (written && buffer) {
        out.assign(reinterpret_cast<const char*>(buffer), size);
    }
    std::free(buffer);
    if (!written) {
        // The message is the one JpegFail formatted just before the jump.
        throw std::runtime_error(std::string("the JPEG encoder failed: ") + error.message);
    }
    return out;
}

}  // namespace capture
