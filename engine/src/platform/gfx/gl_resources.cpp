/*
 * Implements the GL-backed textures and surfaces and the mapping of device formats to GL formats.
 * A GLTexture keeps, per level, a descriptor, a CPU staging copy, a defined flag and the
 * TexelFacts of its last upload. lockRect hands out the staging bytes, reading them back from GL
 * when the copy is gone. unlockRect uploads those bytes, scans them for alpha-one and white, and
 * frees the copy for managed textures. A GLSurface is either a level of a texture that owns it or
 * a depth-stencil renderbuffer. All objects share one GLContextState, make it current before GL
 * work, and delete GL objects only while it is alive.
 */
#include "platform/gfx/gl_resources.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace QV::Gfx {

// Does nothing once the context is gone, and skips the SDL call when this context is already
// current.
void GLContextState::makeCurrent() {
    if (alive && SDL_GL_GetCurrentContext() != context)
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
}

// Compressed formats carry no upload format or type, because compressed uploads pass the internal
// format instead.
bool glFormatOf(uint32_t format, GLFormat* out) {
    switch (format) {
        case FMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
        // No alpha channel: sampling gives alpha 1, whatever the bytes hold.
        case FMT_X8R8G8B8: *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
        // Luminance formats replicate L into red, green and blue when sampled.
        case FMT_L8: *out = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false}; return true;
        case FMT_A8L8: *out = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false}; return true;
        case FMT_DXT1: *out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
        case FMT_DXT3: *out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
        case FMT_DXT5: *out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
        // An unknown format leaves `out` untouched; callers check the result before use.
        default: return false;
    }
}

GLTexture::GLTexture(std::shared_ptr<GLContextState> state, uint32_t w, uint32_t h, uint32_t levels,
                     uint32_t usage, uint32_t format, uint32_t pool)
    : mState(std::move(state)), mUsage(usage), mFormat(format), mPool(pool) {
    GLFormat f;
    // An unknown format gets no GL texture and no levels: mTexture stays 0, so valid() is false.
    if (!glFormatOf(format, &f)) return;
    mLevels = textureLevelDescs(w, h, levels, usage, format, pool);
    GLFunctions& gl = mState->gl;
    mState->makeCurrent();
    // Drains stale errors so that the check after creation sees only errors from this texture's
    // own calls.
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    gl.glGenTextures(1, &mTexture);
    gl.glBindTexture(GL_TEXTURE_2D, mTexture);
    // The maximum level is the level count minus one (3 levels gives 2), so GL treats the texture
    // as complete with exactly these levels.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(mLevels.size() - 1));
    mDefined.assign(mLevels.size(), false);
    mFacts.assign(mLevels.size(), TexelFacts());
    // A managed level gets its storage from its first upload: storage made
    // empty first would be written twice, and compressed storage would need
    // zeros made for it.
    if (mPool != POOL_MANAGED)
        for (uint32_t l = 0; l < mLevels.size(); ++l) defineLevel(l, nullptr);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Any GL error during creation discards the texture; valid() then reports false.
    if (gl.glGetError() != GL_NO_ERROR) {
        gl.glDeleteTextures(1, &mTexture);
        mTexture = 0;
    }
    // Staging buffers start empty; lockRect sizes each one on its first lock.
    mStaging.resize(mLevels.size());
    mSurfaces.resize(mLevels.size(), nullptr);
}

// Gives the bound texture's level its storage, filled from `data` (zeros
// when there is none for a compressed level).
void GLTexture::defineLevel(uint32_t level, const void* data) {
    GLFormat f;
    // The result is ignored: the constructor already refused formats that glFormatOf does not
    // know.
    glFormatOf(mFormat, &f);
    const SurfaceDesc& d = mLevels[level];
    GLFunctions& gl = mState->gl;
    if (f.compressed) {
        std::vector<uint8_t> zero;
        // A compressed upload must be given bytes, so a zero buffer of the level's byte size
        // stands in. An uncompressed level passes null and GL leaves its contents undefined.
        if (!data) zero.assign(d.size, 0);
        gl.glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), GLenum(f.internal), GLsizei(d.width),
                                  GLsizei(d.height), 0, GLsizei(d.size), data ? data : zero.data());
    } else {
        gl.glTexImage2D(GL_TEXTURE_2D, GLint(level), f.internal, GLsizei(d.width), GLsizei(d.height), 0, f.format,
                        f.type, data);
    }
    mDefined[level] = true;
}

void GLTexture::defineMissingLevels() {
    // Returns early when there is no texture, no context, or every level already has storage.
    if (!mTexture || !mState->alive ||
        std::all_of(mDefined.begin(), mDefined.end(), [](bool defined) { return defined; }))
        return;
    GLFunctions& gl = mState->gl;
    mState->makeCurrent();
    gl.glBindTexture(GL_TEXTURE_2D, mTexture);
    for (uint32_t l = 0; l < mLevels.size(); ++l)
        if (!mDefined[l]) defineLevel(l, nullptr);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

GLTexture::~GLTexture() {
    // A surface can outlive its texture through its own references, so its back-pointer is cleared
    // before the texture's reference is released.
    for (GLSurface* s : mSurfaces)
        if (s) {
            s->texture = nullptr;
            s->release();
        }
    // Once the context is gone its objects are gone with it, so there is nothing to delete.
    if (mTexture && mState->alive) {
        mState->makeCurrent();
        mState->gl.glDeleteTextures(1, &mTexture);
    }
}

Result GLTexture::getLevelDesc(uint32_t level, SurfaceDesc* desc) {
    if (level >= mLevels.size() || !desc) return ERR_INVALIDCALL;
    *desc = mLevels[level];
    return OK;
}

Result GLTexture::getSurfaceLevel(uint32_t level, ISurface** surface) {
    if (level >= mLevels.size() || !surface) return ERR_INVALIDCALL;
    // Each level gets at most one surface, made lazily and cached. The texture holds one reference
    // and each caller gets another through addRef.
    if (!mSurfaces[level]) {
        mSurfaces[level] = new GLSurface(mState, GLSurface::Kind::TextureLevel, mLevels[level]);
        mSurfaces[level]->texture = this;
        mSurfaces[level]->level = level;
    }
    mSurfaces[level]->addRef();
    *surface = mSurfaces[level];
    return OK;
}

Result GLTexture::lockRect(uint32_t level, LockedRect* locked, const void* rect, uint32_t flags) {
    // Only whole-level locks (rect null) are taken, and only one level may be locked at a time.
    if (level >= mLevels.size() || !locked || rect || mLockedLevel >= 0) return ERR_INVALIDCALL;
    // Render targets live on the GPU only.
    if (mPool == POOL_DEFAULT && !(mUsage & USAGE_DYNAMIC)) return ERR_INVALIDCALL;
    std::vector<uint8_t>& staging = mStaging[level];
    // A size mismatch means the staging copy is empty: either this is the first lock, or a managed
    // level freed its copy at unlock.
    if (staging.size() != mLevels[level].size) {
        // Managed levels keep no copy between locks: fetch the bytes back
        // unless the caller throws them away anyway.
        staging.assign(mLevels[level].size, 0);
        // Reads back only levels that already have storage. With LOCK_DISCARD, or an undefined
        // level, the caller sees zeros.
        if (!(flags & LOCK_DISCARD) && mDefined[level] && mTexture && mState->alive) {
            GLFormat f;
            glFormatOf(mFormat, &f);
            GLFunctions& gl = mState->gl;
            mState->makeCurrent();
            gl.glBindTexture(GL_TEXTURE_2D, mTexture);
            // Pack alignment 1 keeps rows tightly packed to match the pitch handed out. It is then
            // restored to 4, GL's default.
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            if (f.compressed) gl.glGetCompressedTexImage(GL_TEXTURE_2D, GLint(level), staging.data());
            else gl.glGetTexImage(GL_TEXTURE_2D, GLint(level), f.format, f.type, staging.data());
            gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
            gl.glBindTexture(GL_TEXTURE_2D, 0);
        }
    }
    mLockedLevel = int(level);
    locked->pitch = int32_t(rowPitch(mFormat, mLevels[level].width));
    locked->bits = mStaging[level].data();
    return OK;
}

Result GLTexture::unlockRect(uint32_t level) {
    // Unlocking a level other than the locked one is refused, and the lock is kept.
    if (mLockedLevel != int(level)) return ERR_INVALIDCALL;
    mLockedLevel = -1;
    // Facts are reset first, so a return without an upload leaves the level claiming neither alpha
    // one nor white.
    mFacts[level] = TexelFacts();
    if (!mState->alive || !mTexture) return OK;
    GLFormat f;
    glFormatOf(mFormat, &f);
    const SurfaceDesc& d = mLevels[level];
    GLFunctions& gl = mState->gl;
    mState->makeCurrent();
    gl.glBindTexture(GL_TEXTURE_2D, mTexture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A managed level's first unlock gives it storage directly from the staged bytes.
    if (!mDefined[level]) {
        defineLevel(level, mStaging[level].data());
    } else if (f.compressed) {
        gl.glCompressedTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(d.width), GLsizei(d.height),
                                     GLenum(f.internal), GLsizei(d.size), mStaging[level].data());
    } else {
        gl.glTexSubImage2D(GL_TEXTURE_2D, GLint(level), 0, 0, GLsizei(d.width), GLsizei(d.height), f.format, f.type,
                           mStaging[level].data());
    }
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    // Facts describe exactly the bytes just uploaded.
    mFacts[level] = scanTexels(mFormat, mStaging[level]);
    // Managed textures keep no second copy of their bytes.
    if (mPool == POOL_MANAGED) std::vector<uint8_t>().swap(mStaging[level]);
    return OK;
}

// ANDs every 4-byte word of the level together, so a bit stays set only if it is set in every
// texel. Each format's masks are then compared against that result.
TexelFacts scanTexels(uint32_t format, const std::vector<uint8_t>& bytes) {
    TexelFacts facts;
    if (bytes.empty()) return facts;
    // Per 4-byte word: the bytes that must be 255 for alpha one, and for
    // white. A word holds one B, G, R, A (or X) texel, two L, A texels or
    // four L ones.
    uint32_t alpha = 0, white = 0;
    // The masks read the bytes in host order. On a little-endian host, byte 0 (blue, or L) is the
    // low byte, so X8R8G8B8's white mask covers B, G and R but not the X byte.
    switch (format) {
        case FMT_A8R8G8B8: alpha = 0xFF000000u, white = 0xFFFFFFFFu; break;
        case FMT_X8R8G8B8: white = 0x00FFFFFFu; break;
        case FMT_A8L8: alpha = 0xFF00FF00u, white = 0xFFFFFFFFu; break;
        case FMT_L8: white = 0xFFFFFFFFu; break;
        default: return facts;
    }
    // Formats without alpha always sample alpha one, so an early return still reports them opaque.
    facts.opaque = !alpha;  // a format without alpha samples alpha one
    const size_t words = bytes.size() / 4;
    constexpr size_t kChunk = 1024;  // words between looks at what is left to find
    uint32_t all = 0xFFFFFFFFu;
    // Checks after each chunk of 1024 words so that a failing level stops early. For example, one
    // A8R8G8B8 texel with alpha 0x80 leaves (all & 0xFF000000) at 0x80000000, which is not equal
    // to the alpha mask, so the result is neither opaque nor white.
    for (size_t start = 0; start < words; start += kChunk) {
        const size_t end = std::min(words, start + kChunk);
        for (size_t i = start; i < end; ++i) {
            uint32_t word;
            std::memcpy(&word, bytes.data() + 4 * i, 4);
            all &= word;
        }
        // Not opaque is not white either; without alpha only white is open.
        if ((all & alpha) != alpha || (!alpha && (all & white) != white)) return facts;
    }
    // The bytes past the last whole word (a level of an odd texel count)
    // take the low bytes of one.
    for (size_t i = words * 4; i < bytes.size(); ++i) {
        const uint32_t shift = uint32_t(i % 4) * 8;
        // Builds a mask that touches only byte i % 4. A trailing byte 0xFE at position 0 gives
        // mask 0xFFFFFFFE, clearing bit 0 of `all` and leaving the other bytes alone.
        all &= ~(0xFFu << shift) | (uint32_t(bytes[i]) << shift);
    }
    facts.opaque = (all & alpha) == alpha;
    facts.white = (all & white) == white;
    return facts;
}

bool GLTexture::alphaIsOne() const {
    // These formats sample alpha one whatever their bytes hold, render targets included.
    if (mFormat == FMT_X8R8G8B8 || mFormat == FMT_L8) return true;
    // Render targets and textures without levels make no claim.
    if (mUsage & USAGE_RENDERTARGET || mFacts.empty()) return false;
    // A level never uploaded keeps the default facts (false), so it makes the whole texture fail
    // the check.
    return std::all_of(mFacts.begin(), mFacts.end(), [](const TexelFacts& f) { return f.opaque; });
}

bool GLTexture::isWhite() const {
    if (mUsage & USAGE_RENDERTARGET || mFacts.empty()) return false;
    // Every level must have been uploaded and scanned as white.
    return std::all_of(mFacts.begin(), mFacts.end(), [](const TexelFacts& f) { return f.white; });
}

// Any address mode not listed falls back to GL_REPEAT.
static GLint glAddress(uint32_t a) {
    switch (a) {
        case TADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case TADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
    }
}

void GLTexture::applySampler(uint32_t addressU, uint32_t addressV, uint32_t minFilter, uint32_t magFilter,
                             uint32_t mipFilter) {
    const uint32_t wanted[5] = {addressU, addressV, minFilter, magFilter, mipFilter};
    // Skips all GL calls when the request matches the last one applied. The calls act on whatever
    // texture is bound to GL_TEXTURE_2D, so the caller must bind this one first.
    if (std::equal(wanted, wanted + 5, mApplied)) return;
    std::copy(wanted, wanted + 5, mApplied);
    GLFunctions& gl = mState->gl;
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glAddress(addressU));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glAddress(addressV));
    // Filter values at or above TEXF_LINEAR count as linear.
    const bool linearMin = minFilter >= TEXF_LINEAR;
    GLint min = linearMin ? GL_LINEAR : GL_NEAREST;
    // Mipmapped minification is used only when there are extra levels and a mip filter is set.
    // Otherwise plain GL_LINEAR or GL_NEAREST is used.
    if (mLevels.size() > 1 && mipFilter != TEXF_NONE) {
        const bool linearMip = mipFilter >= TEXF_LINEAR;
        min = linearMin ? (linearMip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                        : (linearMip ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter >= TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
}

GLSurface::GLSurface(std::shared_ptr<GLContextState> state, Kind kind, const SurfaceDesc& desc)
    : mState(std::move(state)), mKind(kind), mDesc(desc) {
    // Only depth-stencil surfaces own GL storage here; the other kinds describe storage held
    // elsewhere.
    if (kind == Kind::DepthStencil) {
        GLFunctions& gl = mState->gl;
        mState->makeCurrent();
        gl.glGenRenderbuffers(1, &renderbuffer);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
        // FMT_D16 gets 16-bit depth alone; any other format gets packed 24-bit depth and 8-bit
        // stencil.
        gl.glRenderbufferStorage(GL_RENDERBUFFER, desc.format == FMT_D16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                                 GLsizei(desc.width), GLsizei(desc.height));
        gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
}

GLSurface::~GLSurface() {
    if (renderbuffer && mState->alive) {
        mState->makeCurrent();
        const GLFunctions& gl = mState->gl;
        // framebufferDepth records which renderbuffer is attached to the device's framebuffer.
        // That attachment is cleared explicitly when the renderbuffer is deleted.
        if (mState->framebufferDepth == renderbuffer) {
            // Deleting detaches only from the bound framebuffer.
            GLint bound = 0;
            // The current binding is saved here and restored after the detach, so the caller's
            // framebuffer stays bound.
            gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, mState->framebuffer);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
            mState->framebufferDepth = 0;
        }
        gl.glDeleteRenderbuffers(1, &renderbuffer);
    }
}

}  // namespace QV::Gfx
