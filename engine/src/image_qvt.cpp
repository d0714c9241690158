/*
 * Decodes QVT picture files, which have a 20-byte little-endian header ("QVT." magic, format,
 * width, height, payload size) followed by a tiled payload, into plain RGBA images. Format 2
 * stores RGBA pixels in 4x8 tiles, and format 3 stores a 256-entry RGBA palette followed by 16x8
 * tiles of one-byte indices. decode validates the header against the tile sizes, the side limit
 * and the bytes the source still holds. It then reads the payload into the engine's stack
 * allocator when a block is available, or into the heap otherwise, and untiles it into a new pixel
 * array owned by the image.
 */
#include "image_qvt.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine_allocators.h"
#include "file_system.h"
#include "image_file.h"
#include "log_system.h"
#include "report_assert.h"

namespace QV {

namespace {

// Little-endian: the bytes 10 00 00 00 give 16.
uint32_t readLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// 4 x 8 tiles of RGBA pixels, left to right along bands of 8 rows.
void untileRgba(const unsigned char* payload, unsigned char* pixels, uint32_t width,
                uint32_t height) {
    // Each tile is 128 bytes, 8 rows of 16 (4 pixels of 4 bytes). For example, with width 8, tile
    // 3 lands at x0 = 4, y0 = 8.
    const uint32_t tilesAcross = width / 4;
    const uint32_t tiles = width / 4 * (height / 8);
    for (uint32_t t = 0; t < tiles; ++t) {
        const uint32_t x0 = (t % tilesAcross) * 4;
        const uint32_t y0 = (t / tilesAcross) * 8;
        const unsigned char* tile = payload + static_cast<std::size_t>(t) * 128;
        for (uint32_t row = 0; row < 8; ++row) {
            std::memcpy(pixels + (static_cast<std::size_t>(y0 + row) * width + x0) * 4,
                        tile + row * 16, 16);
        }
    }
}

// A palette of 256 RGBA entries, then 16 x 8 tiles of indices.
void untilePalette(const unsigned char* payload, unsigned char* pixels, uint32_t width,
                   uint32_t height) {
    // 256 entries of 4 bytes take the first 1024 bytes, and the indices start after them.
    const unsigned char* palette = payload;
    const unsigned char* indices = payload + 1024;
    const uint32_t tilesAcross = width / 16;
    const uint32_t tiles = width / 16 * (height / 8);
    for (uint32_t t = 0; t < tiles; ++t) {
        const uint32_t x0 = (t % tilesAcross) * 16;
        const uint32_t y0 = (t / tilesAcross) * 8;
        const unsigned char* tile = indices + static_cast<std::size_t>(t) * 128;
        // The k-th index of a tile sits at column k % 16 and row k / 16. For example, k = 37 lands
        // at x0 + 5, y0 + 2.
        for (uint32_t k = 0; k < 128; ++k) {
            const uint32_t x = x0 + k % 16;
            const uint32_t y = y0 + k / 16;
            std::memcpy(pixels + (static_cast<std::size_t>(y) * width + x) * 4,
                        palette + tile[k] * 4, 4);
        }
    }
}

}  // namespace

bool QVTImage::isQVT(const std::string& name, const std::string& package) {
    std::unique_ptr<ImageSource> file = openImageResource(name, package, "qvt_image", 170);
    unsigned char magic[4];
    return readExactly(*file, magic, 4) && std::memcmp(magic, "QVT.", 4) == 0;
}

int QVTImage::load(const std::string& name, const std::string& package) {
    ContentFileScope content(name, package);
    std::unique_ptr<ImageSource> file = openImageResource(name, package, "qvt_image", 85);
    DecodeResult result = decode(*file);
    // Only an unknown format is fatal. Other failures are logged and return 1, and success returns
    // 0.
    if (result == kUnknownFormat) QV_FATAL("QVT picture of an unknown format");
    if (result != kDecoded) {
        logFormat("Failed to load QVT image %s", name.c_str());
        return 1;
    }
    return 0;
}

QVTImage::DecodeResult QVTImage::decode(ImageSource& source) {
    // Everything is cleared first, so any early return leaves an empty image. mFileFormat is still
    // set whenever the header is read, even for an unknown format.
    freePixels();
    mWidth = mHeight = mByteSize = 0;
    mFileFormat = 0;

    unsigned char header[kHeaderSize];
    if (!readExactly(source, header, kHeaderSize)) return kBadMagic;
    if (std::memcmp(header, "QVT.", 4) != 0) return kBadMagic;
    const uint32_t format = readLE32(header + 4);
    const uint32_t width = readLE32(header + 8);
    const uint32_t height = readLE32(header + 12);
    const uint32_t payloadSize = readLE32(header + 16);
    mFileFormat = format;
    if (format != 2 && format != 3) return kUnknownFormat;

    // Whole tiles only, within the size limit, and a payload the file really holds.
    const uint32_t tileWidth = format == 2 ? 4 : 16;
    // The decoder handles whole tiles only, so both sides must be exact multiples of the tile
    // size. For example, 20x16 is accepted for format 2 but rejected for format 3.
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        width % tileWidth != 0 || height % 8 != 0) {
        return kBadHeader;
    }
    const std::size_t pixelCount = static_cast<std::size_t>(width) * height;
    // For example, format 3 at 16x8 needs 1024 + 128 = 1152 bytes.
    const std::size_t needed = format == 2 ? pixelCount * 4 : 1024 + pixelCount;
    const uint32_t available = source.size() > source.position()
                                   ? source.size() - source.position() : 0;
    // payloadSize may exceed what the decoder reads, but never the bytes left in the source.
    if (payloadSize < needed || payloadSize > available) return kBadHeader;

    // The payload is transient: the engine's stack region when it fits, the
    // heap otherwise, so a large texture does not stop the game.
    StackAllocator* stack = nullptr;
    if (EngineAllocators* allocators = EngineAllocators::instancePointer()) {
        stack = allocators->getStackAllocator();
    }
    std::unique_ptr<StackBlock> block;
    // A stack block is only tried when the payload fits its capacity. A block that yields no data
    // is dropped in favour of the heap vector.
    if (stack && needed <= StackAllocator::kCapacity) {
        block.reset(new StackBlock(stack, static_cast<uint32_t>(needed)));
    }
    std::vector<unsigned char> heapPayload;
    unsigned char* payload = block ? static_cast<unsigned char*>(block->data()) : nullptr;
    if (!payload) {
        block.reset();
        heapPayload.resize(needed);
        payload = heapPayload.data();
    }
    if (!readExactly(source, payload, static_cast<uint32_t>(needed))) return kBadHeader;

    std::unique_ptr<unsigned char[]> pixels(new unsigned char[pixelCount * 4]);
    if (format == 2) {
        untileRgba(payload, pixels.get(), width, height);
    } else {
        untilePalette(payload, pixels.get(), width, height);
    }
    // The stack block is released as soon as untiling no longer needs the payload, before the
    // image takes its pixels.
    block.reset();
    mPixels = pixels.release();
    mOwnership = kImageOwnsArray;
    mWidth = width;
    mHeight = height;
    mByteSize = static_cast<uint32_t>(pixelCount * 4);
    mFormat = kImageFormatRGBA;
    return kDecoded;
}

}  // namespace QV
