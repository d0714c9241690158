/*
 * Turns picture resources into device textures. A constructor or withSizeOnly picks a decoder by
 * probing the file, and the decoded Image and its pixel pointer stay on the Texture until upload
 * creates a one-level device texture, copies the pixels in and frees the image. withSizeOnly reads
 * only the header and parks the image in mPendingImage until decodePixels, whose result must match
 * the header sizes. updatePixels rewrites the device texture later, reset rebuilds render
 * textures, and destroy drops both image and device texture. Each change takes a new stamp from
 * one counter shared by all textures.
 */
#include "texture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "file_system.h"
#include "format_string.h"
#include "image.h"
#include "image_dds.h"
#include "image_file.h"
#include "image_jpeg.h"
#include "image_png.h"
#include "image_qvt.h"
#include "log_system.h"
#include "report_assert.h"
#include "texture_device.h"

namespace QV {

namespace {

// How pixels are written into a locked level.
enum PixelLayout { kLayoutRgba, kLayoutDxt5, kLayoutA8L8, kLayoutL8 };

// The decoder of the first kind whose probe answers, or null.
Image* createImageFor(const std::string& name, const std::string& package) {
    // The probes run in this fixed order and the first that answers wins, so a file two probes
    // accept is decoded as the earlier kind.
    if (PngImage::isPng(name, package)) return new PngImage();
    if (DDSImage::isDDS(name, package)) return new DDSImage();
    if (QVTImage::isQVT(name, package)) return new QVTImage();
    if (JpegImage::isJpeg(name, package)) return new JpegImage();
    return nullptr;
}

// Why no decoder took a file: each kind is told by its first bytes.
std::string unknownPictureReason(const std::string& name, const std::string& package) {
    // The file is reopened only for its size; one that cannot be opened counts as empty.
    std::unique_ptr<ImageSource> file = tryOpenImageResource(name, package);
    const uint32_t size = file ? file->size() : 0;
    if (size == 0) return "the file is empty";
    return formatString("its %u bytes begin no PNG, DDS, QVT or JPEG picture", size);
}

// Only the two luminance formats copy bytes unchanged; every other format, the back buffer's
// included, takes the swizzle.
PixelLayout layoutOfFormat(int32_t format) {
    if (format == TF_A8L8) return kLayoutA8L8;
    if (format == TF_L8) return kLayoutL8;
    return kLayoutRgba;
}

// Red, green, blue, alpha in; blue, green, red, alpha out.
void swizzleRow(unsigned char* out, const unsigned char* in, uint32_t pixels) {
    // Swaps bytes 0 and 2 of each 4-byte pixel: bytes 10 20 30 40 become 30 20 10 40.
    for (uint32_t x = 0; x < pixels; ++x, in += 4, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = in[3];
    }
}

// Copies rows of a layout: rows of rowBytes from a source of sourceStride
// bytes per row, never past sourceBytes nor past the destination pitch.
void copyRows(const Gfx::LockedRect& locked, PixelLayout layout, const unsigned char* source,
              std::size_t sourceBytes, std::size_t sourceStride, uint32_t rowBytes, uint32_t rows) {
    unsigned char* out = static_cast<unsigned char*>(locked.bits);
    // A negative pitch counts as zero, which makes width zero, so every n below is zero.
    const std::size_t pitch = locked.pitch > 0 ? static_cast<std::size_t>(locked.pitch) : 0;
    const std::size_t width = std::min<std::size_t>(rowBytes, pitch);
    for (uint32_t y = 0; y < rows; ++y) {
        // Example: sourceStride 40 and sourceBytes 100 give rows at offsets 0 and 40 of up to 40
        // bytes, a row at 80 of only 20 bytes, and the offset of 120 ends the loop.
        const std::size_t offset = y * sourceStride;
        if (offset >= sourceBytes) break;
        const std::size_t n = std::min(width, sourceBytes - offset);
        if (layout == kLayoutRgba) {
            // A short last row swizzles only its whole pixels, n / 4 of them.
            swizzleRow(out + y * pitch, source + offset, static_cast<uint32_t>(n / 4));
        } else {
            std::memcpy(out + y * pitch, source + offset, n);
        }
    }
}

// Every alpha byte of red, green, blue, alpha pixels is 255.
bool opaquePixels(const unsigned char* rgba, std::size_t bytes) {
    // Starts at index 3, the first alpha byte; an empty buffer counts as opaque.
    for (std::size_t i = 3; i < bytes; i += 4) {
        if (rgba[i] != 0xFF) return false;
    }
    return true;
}

}  // namespace

Texture::Texture(const std::string& name, const std::string& package) {
    // Scoped so faults raised while probing or decoding name this resource.
    ContentFileScope file(name, package);
    // Held until decoded: a tool whose fatal handler throws must not lose it.
    std::unique_ptr<Image> image(createImageFor(name, package));
    if (!image)
        QV_FATAL("Failed to load image " + contentFileText(name, package) + ": " + unknownPictureReason(name, package));
    image->load(name, package);
    // Ownership passes to the Texture only after load has returned.
    takeImage(image.release());
}

Texture* Texture::withSizeOnly(const std::string& name, const std::string& package) {
    ContentFileScope file(name, package);
    Image* image = createImageFor(name, package);
    // A kind whose decoder cannot read just the header gives null here, and getTexture then falls
    // back to the decoding constructor.
    if (!image || !image->readSize(name, package)) {
        delete image;
        return nullptr;
    }
    Texture* texture = new Texture();
    texture->mWidth = image->width();
    texture->mHeight = image->height();
    // Recorded now so the manager counts the bytes before any pixel exists; decodePixels later
    // checks the decode against these three values.
    texture->mByteSize = image->byteSize();
    texture->mPendingImage = image;
    texture->mPendingName = name;
    texture->mPendingPackage = package;
    texture->mPixelState = kPixelsQueued;
    return texture;
}

void Texture::decodePixels() {
    // A texture not made by withSizeOnly, or one already decoded, has no pending image and is left
    // as it is.
    if (!mPendingImage) return;
    ContentFileScope file(mPendingName, mPendingPackage);
    mPendingImage->load(mPendingName, mPendingPackage);
    if (mPendingImage->width() != mWidth || mPendingImage->height() != mHeight ||
        mPendingImage->byteSize() != mByteSize) {
        QV_FATAL(formatString("ERROR: Picture '%s' decoded to %ux%u, its header said %ux%u",
                              mPendingName.c_str(), mPendingImage->width(),
                              mPendingImage->height(), mWidth, mHeight));
    }
    // The image becomes mImage only after the size check, so upload copies pixels of the size the
    // texture was counted with.
    mImage = mPendingImage;
    mPixels = mImage->pixels();
    mPendingImage = nullptr;
}

Texture::Texture(Image* image) { takeImage(image); }

Texture::Texture(uint32_t width, uint32_t height, int32_t usage, int32_t format)
    : mWidth(width), mHeight(height), mTextureUsage(usage), mTextureFormat(format) {}

Texture::~Texture() {
    delete mPendingImage;
    delete mImage;
    Gfx::safeRelease(mHandle);
}

void Texture::takeImage(Image* image) {
    mImage = image;
    if (!image) return;
    mPixels = image->pixels();
    mWidth = image->width();
    mHeight = image->height();
    mByteSize = image->byteSize();
}

void Texture::deleteImage() {
    // mPixels points into the decoded image, so it is cleared with it.
    delete mPendingImage;
    mPendingImage = nullptr;
    delete mImage;
    mImage = nullptr;
    mPixels = nullptr;
}

uint32_t Texture::toD3DFormat() const {
    switch (mTextureFormat) {
        // The back buffer's format is read from the device on each call; no device or a failed
        // query is fatal.
        case TF_BACK_BUFFER: {
            Gfx::IDevice* device = textureDevice();
            Gfx::ISurface* backBuffer = nullptr;
            Gfx::SurfaceDesc desc;
            if (!device || Gfx::failed(device->getBackBuffer(0, &backBuffer)) || !backBuffer ||
                Gfx::failed(backBuffer->getDesc(&desc))) {
                Gfx::safeRelease(backBuffer);
                QV_FATAL("Failed to get back buffer");
            }
            // Only the description was needed, so the surface reference getBackBuffer handed out
            // is given back at once.
            backBuffer->release();
            return desc.format;
        }
        case TF_A8R8G8B8: return Gfx::FMT_A8R8G8B8;
        case TF_X8R8G8B8: return Gfx::FMT_X8R8G8B8;
        case TF_A8L8: return Gfx::FMT_A8L8;
        case TF_L8: return Gfx::FMT_L8;
        default: QV_FATAL("Unknow texture format");
    }
}

uint32_t Texture::upload() {
    if (mHandle) return 0;
    // The stamp changes even when no device is there and nothing is made.
    mContentStamp = nextContentStamp();
    Gfx::IDevice* device = textureDevice();
    if (!device) return 0;

    uint32_t format = toD3DFormat();
    PixelLayout layout = layoutOfFormat(mTextureFormat);
    // The image's own format overrides mTextureFormat; a texture without an image keeps the format
    // and layout it was made with.
    if (mImage) {
        switch (mImage->format()) {
            case kImageFormatRGBX:
            case kImageFormatRGBA:
                // An opaque picture stored without alpha samples alpha one,
                // which spares its draws the blending.
                if (mPixels && opaquePixels(mPixels, mImage->byteSize())) {
                    // Example: a picture whose every alpha byte is 255 gets X8R8G8B8.
                    format = Gfx::FMT_X8R8G8B8;
                    mTextureFormat = TF_X8R8G8B8;
                } else {
                    format = Gfx::FMT_A8R8G8B8;
                    mTextureFormat = TF_A8R8G8B8;
                }
                layout = kLayoutRgba;
                break;
            case kImageFormatDXT5:
                format = Gfx::FMT_DXT5;
                // mTextureFormat stays a 4-byte-pixel format while the device texture itself is
                // DXT5.
                mTextureFormat = TF_A8R8G8B8;
                layout = kLayoutDxt5;
                break;
            // The same pairing as updatePixels: 17 two bytes, 18 one byte a pixel.
            case TPK_A8L8:
                format = Gfx::FMT_A8L8;
                mTextureFormat = TF_A8L8;
                layout = kLayoutA8L8;
                break;
            case TPK_L8:
                format = Gfx::FMT_L8;
                mTextureFormat = TF_L8;
                layout = kLayoutL8;
                break;
            default: break;
        }
    }

    Gfx::ITexture* texture = nullptr;
    // A refused creation returns 0 with mUploaded still false, which update takes as a failed
    // upload.
    if (Gfx::failed(device->createTexture(mWidth, mHeight, 1, 0, format, Gfx::POOL_MANAGED,
                                          &texture)) ||
        !texture) {
        return 0;
    }
    if (mImage && mPixels) {
        Gfx::LockedRect locked;
        // On a failed lock the new texture is released before the fatal report.
        if (Gfx::failed(texture->lockRect(0, &locked, nullptr, Gfx::LOCK_DISCARD))) {
            texture->release();
            QV_FATAL("Failed to lock dx8 teture");
        }
        fillLevel(locked, layout, mPixels, mImage->byteSize());
        texture->unlockRect(0);
    }
    mHandle = texture;
    mUploaded = true;
    // Read before deleteImage frees the image; after a successful upload only the device copy
    // remains.
    const uint32_t uploaded = mImage ? mImage->byteSize() : 0;
    deleteImage();
    return uploaded;
}

void Texture::fillLevel(const Gfx::LockedRect& locked, int32_t layout, const unsigned char* source,
                        uint32_t sourceBytes) {
    switch (layout) {
        case kLayoutDxt5: {
            // Whole rows of 4 x 4 blocks, the last partial ones included.
            const uint32_t rowBytes = (mWidth + 3) / 4 * 16;
            copyRows(locked, kLayoutDxt5, source, sourceBytes, rowBytes, rowBytes,
                     (mHeight + 3) / 4);
            break;
        }
        case kLayoutA8L8:
            // The image rows are tightly packed, so the stride equals the row width.
            copyRows(locked, kLayoutA8L8, source, sourceBytes, mWidth * 2, mWidth * 2, mHeight);
            break;
        case kLayoutL8:
            copyRows(locked, kLayoutL8, source, sourceBytes, mWidth, mWidth, mHeight);
            break;
        default:
            // Any other layout value is copied as 4-byte pixels with the swizzle.
            copyRows(locked, kLayoutRgba, source, sourceBytes, mWidth * 4, mWidth * 4, mHeight);
            break;
    }
}

uint64_t Texture::nextContentStamp() {
    // One counter for all textures, so no two stamps are ever equal.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

int Texture::updatePixels(const void* data, int32_t kind, uint32_t width, uint32_t height) {
    // Nothing to lock without a device texture; the stamp is left as it was.
    if (!mHandle) return 1;
    mContentStamp = nextContentStamp();
    PixelLayout layout = kLayoutRgba;
    uint32_t bytesPerPixel = 4;
    // Any kind other than these three is copied as 4-byte red, green, blue, alpha pixels.
    if (kind == TPK_DXT5) layout = kLayoutDxt5;
    if (kind == TPK_A8L8) layout = kLayoutA8L8, bytesPerPixel = 2;
    if (kind == TPK_L8) layout = kLayoutL8, bytesPerPixel = 1;

    Gfx::LockedRect locked;
    if (Gfx::failed(mHandle->lockRect(0, &locked, nullptr, 0))) return 1;
    // Only the overlap of the texture and the given frame is written: a 64x64 texture and a 100x50
    // frame give 64x50.
    const uint32_t w = std::min(mWidth, width);
    const uint32_t h = std::min(mHeight, height);
    const unsigned char* source = static_cast<const unsigned char*>(data);
    if (layout == kLayoutDxt5) {
        // Example: width 10 gives 3 blocks, a stride of 48 bytes, and the source holds (height +
        // 3) / 4 such block rows.
        const std::size_t stride = static_cast<std::size_t>((width + 3) / 4) * 16;
        copyRows(locked, layout, source, stride * ((height + 3) / 4), stride, (w + 3) / 4 * 16,
                 (h + 3) / 4);
    } else {
        // Source rows are as wide as the frame given, not the region copied.
        const std::size_t stride = static_cast<std::size_t>(width) * bytesPerPixel;
        // Example: a frame 100 wide at 4 bytes on a texture 64 wide has a stride of 400 and copies
        // 256 bytes a row.
        copyRows(locked, layout, source, stride * height, stride, w * bytesPerPixel, h);
    }
    mHandle->unlockRect(0);
    return 0;
}

void Texture::reset() {
    // Ordinary textures are left as they are; only other usages are rebuilt.
    if (mTextureUsage == TU_NORMAL_TEXTURE) return;
    logFormat("Texture::reset() mTextureUsage %i mTextureFormat %i mHandle %p", mTextureUsage,
              mTextureFormat, static_cast<void*>(mHandle));
    destroy();
    mUploaded = true;

    Gfx::IDevice* device = textureDevice();
    // A zero side means fit the viewport: a 1280x720 viewport and a 1024x768 workspace give
    // 1024x720, and a zero workspace side takes the viewport's.
    if (mWidth == 0 || mHeight == 0) {
        Gfx::Viewport viewport;
        if (device) device->getViewport(&viewport);
        uint32_t workspaceWidth = 0, workspaceHeight = 0;
        textureWorkspaceSize(&workspaceWidth, &workspaceHeight);
        mWidth = workspaceWidth ? std::min(workspaceWidth, viewport.width) : viewport.width;
        mHeight = workspaceHeight ? std::min(workspaceHeight, viewport.height) : viewport.height;
    }
    mByteSize = mWidth * mHeight * 4;
    // Only render textures can be rebuilt; any other usage that is not normal is fatal.
    if (mTextureUsage != TU_RENDER_TEXTURE) {
        QV_FATAL("ERROR: There is no implementation for creating texture with specified usage type");
    }
    logFormat("Create texture TU_RENDER_TEXTURE size (%i, %i)", static_cast<int>(mWidth),
              static_cast<int>(mHeight));
    if (device) {
        device->createTexture(mWidth, mHeight, 1, Gfx::USAGE_RENDERTARGET, toD3DFormat(),
                              Gfx::POOL_DEFAULT, &mHandle);
    }
    logFormat("mHandle %p", static_cast<void*>(mHandle));
}

void Texture::destroy() {
    // The stamp changes so pictures drawn from the old device texture count as stale.
    mContentStamp = nextContentStamp();
    logFormat("Texture::destroy() mTextureUsage %i mTextureFormat %i mHandle %p", mTextureUsage,
              mTextureFormat, static_cast<void*>(mHandle));
    deleteImage();
    Gfx::safeRelease(mHandle);
}

}  // namespace QV
