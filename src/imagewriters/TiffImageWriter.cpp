// Uncompressed TIFF through libtiff, written into memory.
#include <tiffio.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "imagewriters/ImageEncoders.h"

namespace capture {

namespace {

// A file in memory for libtiff's client procedures: it writes, seeks back to
// patch its directory offsets and asks the size.
struct MemoryFile {
    // bytes grows whenever a write reaches past its end; position may point anywhere in it, since
    // libtiff seeks back to patch offsets.
    std::string bytes;
    std::size_t position = 0;
};

// The handle is the MemoryFile passed to TIFFClientOpen.
MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

// The file is opened for writing only, so reads return no bytes.
tmsize_t ReadNothing(thandle_t, void*, tmsize_t) {
    return 0;
}

// Writes at the current position. After a seek back it overwrites earlier bytes, and it grows the
// string when the write runs past the end; after a seek past the end, resize fills the gap with
// zero bytes.
tmsize_t WriteBytes(thandle_t handle, void* data, tmsize_t size) {
    MemoryFile& file = FileOf(handle);
    const auto count = static_cast<std::size_t>(size);
    if (file.position + count > file.bytes.size()) {
        file.bytes.resize(file.position + count);
    }
    std::memcpy(file.bytes.data() + file.position, data, count);
    file.position += count;
    return size;
}

toff_t SeekTo(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& file = FileOf(handle);
    // SEEK_SET, and any other whence, counts from 0.
    const std::size_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    file.position = base + static_cast<std::size_t>(offset);
    return file.position;
}

int CloseNothing(thandle_t) {
    return 0;
}

toff_t SizeOf(thandle_t handle) {
    return FileOf(handle).bytes.size();
}

// Returning 0 tells libtiff the file cannot be memory-mapped.
int MapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// Lets unique_ptr call TIFFClose, which in turn runs CloseNothing.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

std::string EncodeTiff(const RgbImage& image) {
    // file is declared before tiff, so when an exception unwinds, TIFFClose still runs while the
    // MemoryFile it writes to exists.
    MemoryFile file;
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("capture", "w", &file, ReadNothing, WriteBytes,
                                                          SeekTo, CloseNothing, SizeOf, MapNothing,
                                                          UnmapNothing));
    if (!tiff) {
        throw std::runtime_error("the TIFF encoder could not start");
    }
    TIFF* out = tiff.get();
    // The fields are set in one && chain: the first refusal stops the rest and is reported once.
    // Rows per strip come from libtiff's default for this width.
    const bool fields = TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(image.width)) &&
                        TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(image.height)) &&
                        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 8) &&
                        TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 3) &&
                        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
                        TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
                        TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
                        TIFFSetField(out, TIFFTAG_XRESOLUTION, static_cast<float>(kResolutionDpi)) &&
                        TIFFSetField(out, TIFFTAG_YRESOLUTION, static_cast<float>(kResolutionDpi)) &&
                        TIFFSetField(out, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
                        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(out, 0));
    if (!fields) {
        throw std::runtime_error("the TIFF encoder refused the picture's fields");
    }
    const auto rowBytes = static_cast<std::size_t>(image.width) * 3;
    std::string row(rowBytes, '\0');
    for (int y = 0; y < image.height; ++y) {
        // libtiff takes a writable row; give it a copy.
        std::memcpy(row.data(), image.pixels.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
        // Rows go out in order from y = 0, with sample 0 since the samples are stored
        // contiguously.
        if (TIFFWriteScanline(out, row.data(), static_cast<std::uint32_t>(y), 0) < 0) {
            throw std::runtime_error("the TIFF encoder failed");
        }
    }
    // Writes the directory of tags after the image data.
    if (!TIFFWriteDirectory(out)) {
        throw std::runtime_error("the TIFF encoder failed");
    }
    // Closing before the move lets TIFFClose finish any output still pending into file.bytes;
    // moving first could hand back bytes libtiff then writes behind.
    tiff.reset();
    return std::move(file.bytes);
}

}  // namespace capture
