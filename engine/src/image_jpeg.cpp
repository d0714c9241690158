/*
 * Decodes JPEG data through libjpeg and builds RGBA images from a pair of JPEG resources, a
 * 3-component colour file and a 1-component alpha file. libjpeg reports fatal errors through
 * errorExit, which long-jumps back to the setjmp in runJpeg, so each decode runs as runJpegDecoder
 * → runJpeg → readJpeg, with all libjpeg state kept in one heap JpegDecodeState that its
 * destructor tears down. decodeJpegSamples and readJpegSize are the two entry points into that
 * path. JpegImage::decode reads both resources whole, decodes each one and interleaves them, and
 * readSize fills in the same size fields from the colour header alone.
 */
#include "image_jpeg.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "file_system.h"
#include "format_string.h"
#include "image_file.h"
#include "log_system.h"
#include "report_assert.h"

namespace QV {

namespace {

// libjpeg's own error exit ends the process; ours jumps back with the message.
struct JpegErrorManager {
    // Must stay the first member: libjpeg only holds a pointer to it in cinfo->err, and errorExit
    // casts that pointer back to the whole manager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's error_exit. It formats the pending message into manager->message and jumps to
// runJpeg's setjmp, so the decode call in progress never returns normally.
void errorExit(j_common_ptr cinfo) {
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (a truncated stream, say) are not worth a line each.
void outputMessage(j_common_ptr) {}

// The whole decoder context, kept on the heap by runJpegDecoder. created records that
// jpeg_create_decompress ran, so the destructor destroys cinfo only when it exists, including
// after a long jump.
struct JpegDecodeState {
    jpeg_decompress_struct cinfo;
    JpegErrorManager error;
    bool created = false;
    ~JpegDecodeState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

// Any libjpeg failure inside this function leaves it by errorExit's long jump, not by a return.
// Only the size check returns false itself, with our own message and an empty manager message.
bool readJpeg(JpegDecodeState& s, const unsigned char* data, std::size_t size,
              std::vector<unsigned char>* out, uint32_t* width, uint32_t* height,
              int* components, std::string* error, bool sizeOnly) {
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
    // With require_image TRUE, a stream that holds no image is reported as an error and ends in
    // the long jump.
    jpeg_read_header(&s.cinfo, TRUE);
    // Both sides must lie in 1..kMaxImageSide before any sample buffer is sized from them.
    if (s.cinfo.image_width == 0 || s.cinfo.image_height == 0 ||
        s.cinfo.image_width > kMaxImageSide || s.cinfo.image_height > kMaxImageSide) {
        if (error) {
            *error = formatString("image size %ux%u is out of range", s.cinfo.image_width,
                                  s.cinfo.image_height);
        }
        return false;
    }
    // The header's own component count is reported here, before any output conversion.
    if (sizeOnly) {
        *width = s.cinfo.image_width;
        *height = s.cinfo.image_height;
        *components = s.cinfo.num_components;
        return true;
    }
    jpeg_start_decompress(&s.cinfo);
    // Bytes in one packed output row, for example 640 wide with 3 components gives 1920.
    const std::size_t rowBytes =
        static_cast<std::size_t>(s.cinfo.output_width) * s.cinfo.output_components;
    // The buffer is zero-filled, so a row left unread after the break below stays black rather
    // than uninitialised.
    out->assign(rowBytes * s.cinfo.output_height, 0);
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        // Each scanline is decoded directly into its own row of out.
        JSAMPROW row = out->data() + rowBytes * s.cinfo.output_scanline;
        if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&s.cinfo);
    *width = s.cinfo.output_width;
    *height = s.cinfo.output_height;
    *components = s.cinfo.output_components;
    return true;
}

// Holds the jump target and nothing that needs destroying.
bool runJpeg(JpegDecodeState& s, const unsigned char* data, std::size_t size,
             std::vector<unsigned char>* out, uint32_t* width, uint32_t* height, int* components,
             std::string* error, bool sizeOnly) {
    // A nonzero return means errorExit jumped here, and its text is waiting in s.error.message.
    if (setjmp(s.error.jump)) return false;
    return readJpeg(s, data, size, out, width, height, components, error, sizeOnly);
}

// Reads everything from the current position to the end. A source already at or past its end gives
// an empty buffer, and the call then asks readExactly for 0 bytes.
bool readWhole(ImageSource& source, std::vector<unsigned char>* bytes) {
    const uint32_t size = source.size() > source.position() ? source.size() - source.position() : 0;
    bytes->resize(size);
    return readExactly(source, bytes->data(), size);
}

bool runJpegDecoder(const unsigned char* data, std::size_t size, std::vector<unsigned char>* out,
                    uint32_t* width, uint32_t* height, int* components, std::string* error,
                    bool sizeOnly) {
    // Everything the long jump may observe lives on the heap.
    std::unique_ptr<JpegDecodeState> state(new JpegDecodeState());
    // The standard manager is installed first, and then its exit and message hooks are replaced.
    state->cinfo.err = jpeg_std_error(&state->error.pub);
    state->error.pub.error_exit = errorExit;
    state->error.pub.output_message = outputMessage;
    state->error.message[0] = 0;
    if (runJpeg(*state, data, size, out, width, height, components, error, sizeOnly)) return true;
    if (state->error.message[0] && error) *error = state->error.message;
    // On any failure the caller gets no partial samples. out must therefore be non-null even for a
    // size-only read.
    out->clear();
    return false;
}

}  // namespace

bool decodeJpegSamples(const unsigned char* data, std::size_t size, std::vector<unsigned char>* out,
                       uint32_t* width, uint32_t* height, int* components, std::string* error) {
    return runJpegDecoder(data, size, out, width, height, components, error, false);
}

bool readJpegSize(const unsigned char* data, std::size_t size, uint32_t* width, uint32_t* height,
                  int* components) {
    std::vector<unsigned char> none;
    // A throwaway vector is passed because runJpegDecoder clears out on failure, and no error text
    // is requested.
    return runJpegDecoder(data, size, &none, width, height, components, nullptr, true);
}

bool JpegImage::isJpeg(const std::string& name, const std::string& package) {
    std::unique_ptr<ImageSource> file = openImageResource(name, package, "jpeg_image", 141);
    unsigned char magic[2];
    // FF D8 is the JPEG start-of-image marker. Only the first 2 bytes are read.
    return readExactly(*file, magic, 2) && magic[0] == 0xFF && magic[1] == 0xD8;
}

std::string JpegImage::alphaName(const std::string& colourName) {
    // The last "_image" is used: "ui_button_image" has it at index 9, so the alpha name is
    // "ui_button_a_image".
    std::string::size_type at = colourName.rfind("_image");
    if (at == std::string::npos) return std::string();
    std::string name = colourName;
    name.insert(at, "_a");
    return name;
}

int JpegImage::load(const std::string& name, const std::string& package) {
    ContentFileScope content(name, package);
    std::string alpha = alphaName(name);
    // The name is checked before either file is opened, so a bad name fails before any file
    // lookup.
    if (alpha.empty()) {
        QV_FATAL(formatString("ERROR: JPEG resource '%s' has no \"_image\" to name its alpha file",
                              name.c_str()));
    }
    std::unique_ptr<ImageSource> colourFile = openImageResource(name, package, "jpeg_image", 95);
    std::unique_ptr<ImageSource> alphaFile = openImageResource(alpha, package, "jpeg_image", 95);
    std::string error;
    if (!decode(*colourFile, *alphaFile, &error)) {
        QV_FATAL(formatString("ERROR: JPEG '%s' in package '%s': %s", name.c_str(),
                              package.c_str(), error.c_str()));
    }
    return 1;
}

bool JpegImage::readSize(const std::string& name, const std::string& package) {
    const std::string alpha = alphaName(name);
    // The alpha file is only checked for existence here. It is never opened for decoding, so its
    // size and components are not compared.
    if (alpha.empty() || !tryOpenImageResource(alpha, package)) return false;
    std::unique_ptr<ImageSource> colour = tryOpenImageResource(name, package);
    std::vector<unsigned char> bytes;
    uint32_t width = 0, height = 0;
    int components = 0;
    // The colour file is read whole because readJpegSize works on memory, and only 3-component
    // colour files are accepted.
    if (!colour || !readWhole(*colour, &bytes) ||
        !readJpegSize(bytes.data(), bytes.size(), &width, &height, &components) ||
        components != 3) {
        return false;
    }
    freePixels();
    mFormat = kImageFormatRGBA;
    mWidth = mDecodedWidth = width;
    mHeight = mDecodedHeight = height;
    // These match what decode would produce: 4 bytes a pixel and the whole area as mRowBytes. For
    // example, 256x128 gives 131072.
    mByteSize = mRowBytes = width * height * 4;
    return true;
}

bool JpegImage::decode(ImageSource& colour, ImageSource& alpha, std::string* error) {
    // Everything is reset first, so any failure below leaves an empty image rather than one with
    // stale sizes.
    freePixels();
    mWidth = mHeight = mByteSize = mRowBytes = 0;
    mDecodedWidth = mDecodedHeight = 0;

    std::vector<unsigned char> colourBytes, alphaBytes;
    if (!readWhole(colour, &colourBytes) || !readWhole(alpha, &alphaBytes)) {
        if (error) *error = "read error";
        return false;
    }
    std::vector<unsigned char> rgb, grey;
    uint32_t width = 0, height = 0, alphaWidth = 0, alphaHeight = 0;
    int colourComponents = 0, alphaComponents = 0;
    std::string why;
    // why is reused for both streams; each failure returns at once, so a message never carries
    // over.
    if (!decodeJpegSamples(colourBytes.data(), colourBytes.size(), &rgb, &width, &height,
                           &colourComponents, &why)) {
        if (error) *error = "colour: " + why;
        return false;
    }
    if (!decodeJpegSamples(alphaBytes.data(), alphaBytes.size(), &grey, &alphaWidth, &alphaHeight,
                           &alphaComponents, &why)) {
        if (error) *error = "alpha: " + why;
        return false;
    }
    if (colourComponents != 3 || alphaComponents != 1) {
        if (error) {
            *error = formatString("%d colour and %d alpha components, 3 and 1 expected",
                                  colourComponents, alphaComponents);
        }
        return false;
    }
    if (width != alphaWidth || height != alphaHeight) {
        if (error) {
            *error = formatString("colour is %ux%u but alpha is %ux%u", width, height, alphaWidth,
                                  alphaHeight);
        }
        return false;
    }

    // Both buffers were checked to hold width*height pixels (3 and 1 components), so indexing by
    // count stays inside them.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[count * 4]);
    // Pixel i takes rgb[3i..3i+2] and grey[i]. For example, i = 2 reads rgb[6..8] and grey[2] into
    // pixels[8..11].
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i * 4 + 0] = rgb[i * 3 + 0];
        pixels[i * 4 + 1] = rgb[i * 3 + 1];
        pixels[i * 4 + 2] = rgb[i * 3 + 2];
        pixels[i * 4 + 3] = grey[i];
    }
    // Ownership moves to the image only once every check has passed.
    mPixels = pixels.release();
    mOwnership = kImageOwnsArray;
    mFormat = kImageFormatRGBA;
    mWidth = mDecodedWidth = width;
    mHeight = mDecodedHeight = height;
    mByteSize = static_cast<uint32_t>(count * 4);
    // As the format defines it: the whole pixel area, not one row.
    mRowBytes = static_cast<uint32_t>(count * 4);
    return true;
}

}  // namespace QV
