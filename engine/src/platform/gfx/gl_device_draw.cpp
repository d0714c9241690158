/*
 * Turns the device's draw calls into GL draws. drawPrimitive and drawIndexedPrimitive both go
 * through drawCommon, which checks the scene and buffer state, maps the primitive type to a GL
 * mode and vertex count, and applies the target, viewport and scissor. On the fixed-function path
 * it then scans the vertices to drop work the pixels cannot show, picks a cached program, applies
 * render states and uploads uniforms. The draw calls then get the stream's bytes ready, bind
 * vertex attributes, issue the GL draw and count primitives toward a periodic flush. Programs are
 * cached by vertex shader, pixel shader and fixed pixel key, and fragment shaders by packed key.
 */
#include <algorithm>
#include <cstring>

#include "platform/gfx/gl_device.h"
#include "platform/gfx/gl_draw_analysis.h"
#include "platform/gfx/gl_resources.h"

namespace QV::Gfx {

namespace {

// Attribute slots for the fixed-format program's named inputs; program() binds the names to these
// slots and bindVertices feeds the same slots, with texture set i at kTex0 + i.
enum : GLuint { kPos = 0, kDiffuse = 1, kSpecular = 2, kTex0 = 3 };

// Unknown blend factors fall back to GL_ONE.
GLenum glBlend(uint32_t b) {
    switch (b) {
        case BLEND_ZERO: return GL_ZERO;
        case BLEND_ONE: return GL_ONE;
        case BLEND_SRCCOLOR: return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA: return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTALPHA: return GL_DST_ALPHA;
        case BLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTCOLOR: return GL_DST_COLOR;
        case BLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case BLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        default: return GL_ONE;
    }
}

// Unknown comparisons fall back to GL_ALWAYS, so the test passes everything.
GLenum glCompare(uint32_t c) {
    switch (c) {
        case CMP_NEVER: return GL_NEVER;
        case CMP_LESS: return GL_LESS;
        case CMP_EQUAL: return GL_EQUAL;
        case CMP_LESSEQUAL: return GL_LEQUAL;
        case CMP_GREATER: return GL_GREATER;
        case CMP_NOTEQUAL: return GL_NOTEQUAL;
        case CMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

// Bytes of position (three floats, four when pre-transformed) and normal at
// the start of a fixed-format vertex: where its colours begin.
uint32_t fixedColorsOffset(uint32_t fvf) { return ((fvf & 0x004) ? 16 : 12) + ((fvf & FVF_NORMAL) ? 12 : 0); }

// Byte offset of the diffuse colour in a fixed vertex format; false when the
// format has none.
bool fixedDiffuseOffset(uint32_t fvf, uint32_t* offset) {
    // The diffuse colour comes first among the colours. For example, a pre-transformed format (bit
    // 0x004) with no normal has its diffuse at byte 16.
    if (!(fvf & FVF_DIFFUSE)) return false;
    *offset = fixedColorsOffset(fvf);
    return true;
}

// Byte offset of texture coordinate set 0 in a fixed vertex format; false
// when the format has none.
bool fixedTexCoordOffset(uint32_t fvf, uint32_t* offset) {
    // Texture coordinates follow the colours. For example, position, diffuse and specular put set
    // 0 at 12 + 4 + 4 = 20.
    if (((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT) == 0) return false;
    *offset = fixedColorsOffset(fvf) + ((fvf & FVF_DIFFUSE) ? 4 : 0) + ((fvf & FVF_SPECULAR) ? 4 : 0);
    return true;
}

// No coordinate of the stage can sample its border colour (which is not
// opaque), only texels.
bool samplesTexelsOnly(const uint32_t* stage) {
    // Border addressing on either axis could return the border colour, so the claims about alpha
    // and white no longer hold.
    return stage[TSS_ADDRESSU] != TADDRESS_BORDER && stage[TSS_ADDRESSV] != TADDRESS_BORDER;
}

// Sampling gives alpha one: no texture (the white one is sampled), or
// texels that are all opaque.
bool textureAlphaIsOne(GLTexture* t, const uint32_t* stage) {
    // An invalid texture counts as none, because applyStates binds the white texture in its place.
    return !t || !t->valid() || (t->alphaIsOne() && samplesTexelsOnly(stage));
}

// Sampling gives opaque white wherever it lands.
bool textureIsWhite(GLTexture* t, const uint32_t* stage) {
    return !t || !t->valid() || (t->isWhite() && samplesTexelsOnly(stage));
}

// The saturating operations map to GL's clamping increment and decrement, and the plain ones to
// the wrapping forms. Unknown values keep the stencil.
GLenum glStencilOpOf(uint32_t op) {
    switch (op) {
        case STENCILOP_ZERO: return GL_ZERO;
        case STENCILOP_REPLACE: return GL_REPLACE;
        case STENCILOP_INCRSAT: return GL_INCR;
        case STENCILOP_DECRSAT: return GL_DECR;
        case STENCILOP_INVERT: return GL_INVERT;
        case STENCILOP_INCR: return GL_INCR_WRAP;
        case STENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}
}  // namespace

// Makes the device's context current, because the shader functions act on whichever context is
// current.
GLuint GLDevice::compile(GLenum kind, const std::string& text) {
    mState->makeCurrent();
    GLuint shader = gl.glCreateShader(kind);
    const char* src = text.c_str();
    gl.glShaderSource(shader, 1, &src, nullptr);
    gl.glCompileShader(shader);
    // Recorded before the status check, so a failed compile also counts as compiler use.
    compilerUsed();
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The zero-filled buffer and the size minus one keep the log null-terminated. Longer logs
        // are cut at 2047 characters.
        char log[2048] = {};
        gl.glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        mShaderError = log;
        // On failure the log is kept in mShaderError and the shader is deleted. Returning 0 tells
        // the caller there is no shader.
        gl.glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns the fragment shader for a fixed pixel key, compiling it on first use.
GLuint GLDevice::fixedPixel(const FixedPixelKey& key) {
    const uint64_t packed = key.packed();
    auto it = mFixedPixels.find(packed);
    if (it != mFixedPixels.end()) return it->second;
    GLuint shader = compile(GL_FRAGMENT_SHADER, glslFixedPixelShader(key));
    // A 0 from a failed compile is cached too, so that key is not compiled again and program()
    // keeps returning null for it.
    mFixedPixels[packed] = shader;
    return shader;
}

// Remembers the present count of the last compile or link. The compiler only counts as held when
// glReleaseShaderCompiler is available.
void GLDevice::compilerUsed() {
    mLastCompilerUse = mPresents;
    mCompilerHeld = gl.glReleaseShaderCompiler != nullptr;
}

// Returns the linked program for a shader pair, or null when one cannot be built.
GLDevice::Program* GLDevice::program(uint32_t vertexShader, uint32_t pixelShader, const FixedPixelKey& fixed) {
    // Vertex shader handles are odd. An even value is a fixed vertex format, and every fixed
    // format shares key 0 and mFixedVertex.
    const bool fixedVertex = !(vertexShader & 1u);
    const uint32_t vsKey = fixedVertex ? 0 : vertexShader;
    // With a pixel shader the fixed pixel key plays no part, so it is zeroed to share one program.
    auto key = std::make_tuple(vsKey, pixelShader, pixelShader ? uint64_t(0) : fixed.packed());
    auto it = mPrograms.find(key);
    // An entry whose program is 0 records an earlier failure, which returns null without retrying.
    if (it != mPrograms.end()) return it->second.program ? &it->second : nullptr;
    // The entry is created before building, so any early return below leaves it cached as failed.
    Program& p = mPrograms[key];
    GLuint vs = fixedVertex ? mFixedVertex : mVertexShaders[vsKey].shader;
    GLuint ps = pixelShader ? mPixelShaders[pixelShader].shader : fixedPixel(fixed);
    // A failed compile gives shader 0. So does an unknown handle, because operator[] inserts a
    // default entry.
    if (!vs || !ps) return nullptr;
    GLuint prog = gl.glCreateProgram();
    gl.glAttachShader(prog, vs);
    gl.glAttachShader(prog, ps);
    // Attribute locations only take effect at link time, so they are bound before glLinkProgram.
    if (fixedVertex) {
        gl.glBindAttribLocation(prog, kPos, "aPos");
        gl.glBindAttribLocation(prog, kDiffuse, "aDiffuse");
        gl.glBindAttribLocation(prog, kSpecular, "aSpecular");
        for (GLuint i = 0; i < GLuint(kGlslTexCoordSets); ++i)
            gl.glBindAttribLocation(prog, kTex0 + i, ("aTex" + std::to_string(i)).c_str());
    } else {
        // A shader's inputs are named "a" plus their register and bound to that register, which is
        // where bindVertices points them.
        for (const VertexInput& in : mVertexShaders[vsKey].inputs)
            gl.glBindAttribLocation(prog, in.reg, ("a" + std::to_string(in.reg)).c_str());
    }
    gl.glLinkProgram(prog);
    compilerUsed();
    GLint ok = 0;
    gl.glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    // On a failed link the program is deleted and p.program stays 0, marking the key as failed.
    if (!ok) {
        char log[2048] = {};
        gl.glGetProgramInfoLog(prog, sizeof log - 1, nullptr, log);
        mShaderError = log;
        gl.glDeleteProgram(prog);
        return nullptr;
    }
    p.program = prog;
    // glUniform1i writes to the current program, so the program is bound first. Sampler s<n> is
    // tied to texture unit n once, at link time.
    gl.glUseProgram(prog);
    for (int s = 0; s < int(MAX_STAGES); ++s) {
        GLint loc = gl.glGetUniformLocation(prog, ("s" + std::to_string(s)).c_str());
        if (loc >= 0) gl.glUniform1i(loc, s);
    }
    // A location is -1 when the linked program has no such uniform. drawCommon skips the setters
    // of most of these.
    p.transform = gl.glGetUniformLocation(prog, "uTransform");
    p.post = gl.glGetUniformLocation(prog, "uPost");
    p.alphaFunc = gl.glGetUniformLocation(prog, "uAlphaFunc");
    p.alphaRef = gl.glGetUniformLocation(prog, "uAlphaRef");
    p.tfactor = gl.glGetUniformLocation(prog, "uTFactor");
    p.vsC = gl.glGetUniformLocation(prog, "vsC");
    p.psC = gl.glGetUniformLocation(prog, "psC");
    return &p;
}

// Applies render states to GL. Blending is left off when blendNoOp says it would write the source
// unchanged.
void GLDevice::applyStates(bool blendNoOp, bool nearestStage0) {
    const uint32_t* rs = mRenderStates;
    if (rs[RS_ALPHABLENDENABLE] && !blendNoOp) {
        gl.glEnable(GL_BLEND);
        // One pair of factors for colour and alpha alike, except on a back
        // buffer without alpha: there alpha stays the one its clear wrote.
        if (currentTargetIsBackBuffer() && mBackBuffer && mBackBuffer->desc().format == FMT_X8R8G8B8) {
            gl.glBlendFuncSeparate(glBlend(rs[RS_SRCBLEND]), glBlend(rs[RS_DESTBLEND]), GL_ZERO, GL_ONE);
        } else {
            gl.glBlendFunc(glBlend(rs[RS_SRCBLEND]), glBlend(rs[RS_DESTBLEND]));
        }
    } else {
        gl.glDisable(GL_BLEND);
    }
    const uint32_t cw = rs[RS_COLORWRITEENABLE];
    gl.glColorMask(cw & COLORWRITE_RED ? GL_TRUE : GL_FALSE, cw & COLORWRITE_GREEN ? GL_TRUE : GL_FALSE,
                   cw & COLORWRITE_BLUE ? GL_TRUE : GL_FALSE, cw & COLORWRITE_ALPHA ? GL_TRUE : GL_FALSE);
    // Depth and stencil testing and depth writes only take effect when a depth-stencil surface is
    // bound.
    const bool hasDepth = mDepthStencil != nullptr;
    if (rs[RS_ZENABLE] && hasDepth) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(glCompare(rs[RS_ZFUNC]));
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
    gl.glDepthMask(rs[RS_ZWRITEENABLE] && hasDepth ? GL_TRUE : GL_FALSE);
    if (rs[RS_STENCILENABLE] && hasDepth) {
        gl.glEnable(GL_STENCIL_TEST);
        gl.glStencilFunc(glCompare(rs[RS_STENCILFUNC]), GLint(rs[RS_STENCILREF]), rs[RS_STENCILMASK]);
        gl.glStencilOp(glStencilOpOf(rs[RS_STENCILFAIL]), glStencilOpOf(rs[RS_STENCILZFAIL]),
                       glStencilOpOf(rs[RS_STENCILPASS]));
        gl.glStencilMask(rs[RS_STENCILWRITEMASK]);
    } else {
        gl.glDisable(GL_STENCIL_TEST);
    }
    const bool backBuffer = currentTargetIsBackBuffer();
    if (rs[RS_CULLMODE] == CULL_CW || rs[RS_CULLMODE] == CULL_CCW) {
        // Winding is judged on screen (y down); the back buffer's GL rows
        // run the other way, which mirrors the winding.
        gl.glEnable(GL_CULL_FACE);
        gl.glCullFace(GL_BACK);
        const bool cullScreenCcw = rs[RS_CULLMODE] == CULL_CCW;
        // Trace: CULL_CCW on the back buffer gives true != true, which is false, so GL_CCW is the
        // front face and GL culls faces clockwise in its y-up view, which are counter-clockwise on
        // screen. On a texture target the choice swaps.
        gl.glFrontFace((cullScreenCcw != backBuffer) ? GL_CW : GL_CCW);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    gl.glPolygonMode(GL_FRONT_AND_BACK, rs[RS_FILLMODE] == FILL_WIREFRAME ? GL_LINE
                                        : rs[RS_FILLMODE] == FILL_POINT   ? GL_POINT
                                                                          : GL_FILL);
    // Samplers: addressing and filtering come from the stage.
    for (uint32_t s = 0; s < MAX_STAGES; ++s) {
        gl.glActiveTexture(GL_TEXTURE0 + s);
        GLTexture* t = mTextures[s];
        if (t && t->valid()) {
            t->defineMissingLevels();
            gl.glBindTexture(GL_TEXTURE_2D, t->id());
            const uint32_t* st = mStageStates[s];
            // The draw analysis may force point filtering with no mip filter on stage 0.
            if (s == 0 && nearestStage0)
                t->applySampler(st[TSS_ADDRESSU], st[TSS_ADDRESSV], TEXF_POINT, TEXF_POINT, TEXF_NONE);
            else
                t->applySampler(st[TSS_ADDRESSU], st[TSS_ADDRESSV], st[TSS_MINFILTER], st[TSS_MAGFILTER],
                                st[TSS_MIPFILTER]);
        } else {
            gl.glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
        }
    }
    // Unit 0 is left active for later texture binds.
    gl.glActiveTexture(GL_TEXTURE0);
}

// Points the attributes at the bound stream, offset by baseVertex whole vertices. For example,
// base vertex 100 with a stride of 24 starts at byte 2400.
void GLDevice::bindVertices(uint32_t baseVertex) {
    gl.glBindBuffer(GL_ARRAY_BUFFER, mStream->id());
    const uintptr_t base = uintptr_t(baseVertex) * mStreamStride;
    // All 16 arrays are disabled first, so no slot left enabled by an earlier format reads stale
    // pointers.
    for (GLuint i = 0; i < 16; ++i) gl.glDisableVertexAttribArray(i);
    if (mVertexShader & 1u) {
        for (const VertexInput& in : mVertexShaders[mVertexShader].inputs) {
            // Component counts by declared input type. The colour type is read as four normalized
            // unsigned bytes.
            static const GLint sizes[] = {1, 2, 3, 4, 4};
            const bool color = in.type == VSDT_D3DCOLOR;
            gl.glEnableVertexAttribArray(in.reg);
            gl.glVertexAttribPointer(in.reg, sizes[in.type], color ? GL_UNSIGNED_BYTE : GL_FLOAT,
                                     color ? GL_TRUE : GL_FALSE, GLsizei(mStreamStride),
                                     reinterpret_cast<const void*>(base + in.offset));
        }
        return;
    }
    const uint32_t fvf = mVertexShader;
    gl.glEnableVertexAttribArray(kPos);
    gl.glVertexAttribPointer(kPos, 3, GL_FLOAT, GL_FALSE, GLsizei(mStreamStride), reinterpret_cast<const void*>(base));
    // The normal, if any, is skipped and not bound. Diffuse, specular and texture sets follow in
    // that order.
    uintptr_t offset = base + fixedColorsOffset(fvf);
    if (fvf & FVF_DIFFUSE) {
        gl.glEnableVertexAttribArray(kDiffuse);
        gl.glVertexAttribPointer(kDiffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(mStreamStride),
                                 reinterpret_cast<const void*>(offset));
        offset += 4;
    } else {
        // A disabled array feeds the shader its constant current value, here opaque white.
        gl.glVertexAttrib4f(kDiffuse, 1, 1, 1, 1);  // no colour: white
    }
    if (fvf & FVF_SPECULAR) {
        gl.glEnableVertexAttribArray(kSpecular);
        gl.glVertexAttribPointer(kSpecular, 4, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(mStreamStride),
                                 reinterpret_cast<const void*>(offset));
        offset += 4;
    } else {
        // No specular in the format gives a zero specular colour.
        gl.glVertexAttrib4f(kSpecular, 0, 0, 0, 0);
    }
    const uint32_t sets = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < uint32_t(kGlslTexCoordSets); ++i) {
        if (i < sets) {
            gl.glEnableVertexAttribArray(kTex0 + i);
            gl.glVertexAttribPointer(kTex0 + i, 2, GL_FLOAT, GL_FALSE, GLsizei(mStreamStride),
                                     reinterpret_cast<const void*>(offset + i * 8));
        } else {
            // Sets missing from the format read (0, 0, 0, 1). Present sets are two floats, 8 bytes
            // apart.
            gl.glVertexAttrib4f(kTex0 + i, 0, 0, 0, 1);
        }
    }
}

// Finds the first and last vertex a draw reads. Non-indexed: start 10 with count 6 gives 10 to 15,
// and count 0 gives false.
bool GLDevice::vertexRange(bool indexed, uint32_t start, uint32_t count, uint32_t* first, uint32_t* last) const {
    if (!indexed) {
        *first = start;
        *last = start + count - 1;
        return count > 0;
    }
    uint32_t low = 0, high = 0;
    // Indexed: the index range found from the index buffer is offset by the base vertex. When it
    // cannot be found, the result is false.
    if (!indexRange(mIndices->bytes(), mIndices->size(), mIndices->format == FMT_INDEX32, start, count, &low, &high))
        return false;
    *first = mBaseVertex + low;
    *last = mBaseVertex + high;
    return true;
}

// Passes ready a byte length covering vertex 0 through the last one read. For example, last 15
// with stride 24 gives 384. Without a known range it passes the whole buffer.
void GLDevice::readyStream(bool indexed, uint32_t start, uint32_t count) {
    uint32_t first = 0, last = 0;
    if (vertexRange(indexed, start, count, &first, &last)) {
        mStream->ready((size_t(last) + 1) * mStreamStride);
    } else {
        mStream->ready(mStream->size());
    }
}

// Validates the draw and prepares all GL state. On OK, *mode and *count hold the GL mode and
// vertex or index count.
Result GLDevice::drawCommon(uint32_t type, uint32_t primitiveCount, bool indexed, uint32_t start, uint32_t* mode,
                            uint32_t* count) {
    // Drawing is refused outside beginScene/endScene, without a stream, or while the stream or
    // index buffer is locked.
    if (!mInScene || !mStream || mStream->locked() || (mIndices && mIndices->locked())) return ERR_INVALIDCALL;
    switch (type) {
        case PT_POINTLIST: *mode = GL_POINTS; *count = primitiveCount; break;
        case PT_LINELIST: *mode = GL_LINES; *count = primitiveCount * 2; break;
        case PT_LINESTRIP: *mode = GL_LINE_STRIP; *count = primitiveCount + 1; break;
        case PT_TRIANGLELIST: *mode = GL_TRIANGLES; *count = primitiveCount * 3; break;
        // Strips and fans add two. For example, 4 triangles in a strip read 6 vertices.
        case PT_TRIANGLESTRIP: *mode = GL_TRIANGLE_STRIP; *count = primitiveCount + 2; break;
        case PT_TRIANGLEFAN: *mode = GL_TRIANGLE_FAN; *count = primitiveCount + 2; break;
        default: return ERR_INVALIDCALL;
    }
    if (primitiveCount == 0) return ERR_INVALIDCALL;
    applyTarget();
    // A render target setup that applyTarget finds incomplete fails the draw.
    if (!mTargetComplete) return ERR_INVALIDCALL;
    applyViewport();
    const uint32_t* rs = mRenderStates;
    applyScissor(rs[RS_SCISSORTESTENABLE] != 0);
    const uint32_t* st = mStageStates[0];
    FixedPixelKey fixed;
    fixed.colorOp = st[TSS_COLOROP];
    fixed.colorArg1 = st[TSS_COLORARG1];
    fixed.colorArg2 = st[TSS_COLORARG2];
    fixed.alphaOp = st[TSS_ALPHAOP];
    fixed.alphaArg1 = st[TSS_ALPHAARG1];
    fixed.alphaArg2 = st[TSS_ALPHAARG2];
    // A disabled alpha test is stored as CMP_ALWAYS, so all disabled tests share one key.
    fixed.alphaFunc = rs[RS_ALPHATESTENABLE] ? rs[RS_ALPHAFUNC] : CMP_ALWAYS;
    // A texture of white texels (the one drawn for no texture, a blank
    // sprite) multiplies by one: its sampling, most of a small pixel's cost
    // in a software rasterizer, is left out.
    fixed.textureWhite = textureIsWhite(mTextures[0], st) ? 1 : 0;
    Matrix4 transform;
    matrixMultiply(&transform, &mWorld, &mView);
    matrixMultiply(&transform, &transform, &mProjection);
    // The flip is 1 on the back buffer and -1 on other targets. It reaches the shader in uPost and
    // the texel analysis in WindowMapping.
    const float flip = currentTargetIsBackBuffer() ? 1.0f : -1.0f;
    // On the fixed path the vertices can spare the pixel stage work: no
    // multiplication by white, no blending when the source alpha is one
    // everywhere (source alpha, inverse source alpha then writes the source
    // unchanged), no alpha test that only rejects pixels that change
    // nothing, and nearest sampling where texels sit one to one on pixels.
    bool blendNoOp = false, nearest = false;
    uint32_t first = 0, last = 0;
    // The analysis runs only for a fixed vertex format with no pixel shader, and only when the
    // vertex range is known.
    if (!(mVertexShader & 1u) && !mPixelShader && vertexRange(indexed, start, *count, &first, &last)) {
        DiffuseFacts facts;
        uint32_t offset = 0;
        if (!fixedDiffuseOffset(mVertexShader, &offset)) {
            facts.white = facts.opaque = true;  // no colour in the vertices: white
        } else {
            facts = scanDiffuse(mStream->bytes(), mStream->size(), mStreamStride, offset, first, last);
        }
        fixed.diffuseWhite = facts.white ? 1 : 0;
        AlphaSources sources;
        sources.texture = textureAlphaIsOne(mTextures[0], st);
        sources.diffuse = facts.opaque;
        // The texture factor's alpha is its top byte, and 0xFF counts as opaque.
        sources.factor = (rs[RS_TEXTUREFACTOR] >> 24) == 0xFF;
        const bool alphaOne = stageAlphaIsOne(st[TSS_ALPHAOP], st[TSS_ALPHAARG1], st[TSS_ALPHAARG2], sources);
        // Source alpha, inverse source alpha with alpha one gives src*1 + dst*0, the source
        // unchanged.
        blendNoOp = rs[RS_SRCBLEND] == BLEND_SRCALPHA && rs[RS_DESTBLEND] == BLEND_INVSRCALPHA && alphaOne;
        if (fixed.alphaFunc != CMP_ALWAYS) {
            PixelWrites writes;
            writes.blend = rs[RS_ALPHABLENDENABLE] != 0;
            writes.sourceBlend = rs[RS_SRCBLEND];
            writes.destinationBlend = rs[RS_DESTBLEND];
            writes.depthWrite = mDepthStencil && rs[RS_ZWRITEENABLE];
            writes.stencil = mDepthStencil && rs[RS_STENCILENABLE];
            writes.sourceAlphaIsOne = alphaOne;
            // Dropping the test changes the key, so this draw may use a different fragment shader.
            if (alphaTestChangesNothing(fixed.alphaFunc, rs[RS_ALPHAREF], writes)) fixed.alphaFunc = CMP_ALWAYS;
        }
        // A white texture is not sampled at all, so nearest filtering has nothing to gain there.
        nearest = !fixed.textureWhite && texelsMatchPixels(type, primitiveCount, indexed, start, transform, flip);
    }
    // Looked up only after the key is final, since the key selects the fragment shader.
    Program* p = program(mVertexShader, mPixelShader, fixed);
    if (!p) return ERR_INVALIDCALL;
    gl.glUseProgram(p->program);
    applyStates(blendNoOp, nearest);
    // Row-major rows read as GL columns: the shader's M * v is v * M here.
    if (p->transform >= 0) gl.glUniformMatrix4fv(p->transform, 1, GL_FALSE, transform.data());
    // uPost carries the reciprocal viewport size and the flip. For example, width 640 gives 1/640.
    // max(1u, …) keeps a zero-size viewport from dividing by zero.
    gl.glUniform4f(p->post, 1.0f / float(std::max(1u, mViewport.width)),
                   1.0f / float(std::max(1u, mViewport.height)), flip, 0.0f);
    if (p->alphaFunc >= 0) gl.glUniform1i(p->alphaFunc, GLint(fixed.alphaFunc));
    // Only the low byte of the alpha reference is used.
    gl.glUniform1f(p->alphaRef, float(rs[RS_ALPHAREF] & 0xFF));
    if (p->tfactor >= 0) {
        const uint32_t tf = rs[RS_TEXTUREFACTOR];
        // The ARGB factor is passed as RGBA floats. For example, 0x80FF0000 gives (1, 0, 0,
        // 128/255).
        gl.glUniform4f(p->tfactor, float((tf >> 16) & 0xFF) / 255.0f, float((tf >> 8) & 0xFF) / 255.0f,
                       float(tf & 0xFF) / 255.0f, float(tf >> 24) / 255.0f);
    }
    // All 96 vertex and 8 pixel constant registers are uploaded on every draw.
    if (p->vsC >= 0) gl.glUniform4fv(p->vsC, 96, mVsConstants);
    if (p->psC >= 0) gl.glUniform4fv(p->psC, 8, mPsConstants);
    return OK;
}

// Reports false unless stage 0 has a valid texture with linear min or mag filtering, a fixed
// format with texture coordinates, and a level 0 description.
bool GLDevice::texelsMatchPixels(uint32_t type, uint32_t primitiveCount, bool indexed, uint32_t start,
                                 const Matrix4& transform, float flip) const {
    const uint32_t* st = mStageStates[0];
    GLTexture* texture = mTextures[0];
    // Only filtering between texels has anything to gain.
    if (!texture || !texture->valid() || (st[TSS_MINFILTER] < TEXF_LINEAR && st[TSS_MAGFILTER] < TEXF_LINEAR))
        return false;
    uint32_t texOffset = 0;
    if (!fixedTexCoordOffset(mVertexShader, &texOffset)) return false;
    SurfaceDesc level;
    if (failed(texture->getLevelDesc(0, &level))) return false;
    WindowMapping mapping;
    std::memcpy(mapping.transform, transform.data(), sizeof mapping.transform);
    const Viewport& v = mViewport;
    mapping.shiftX = 1.0f / float(std::max(1u, v.width));
    mapping.shiftY = 1.0f / float(std::max(1u, v.height));
    mapping.flip = flip;
    mapping.viewportX = float(v.x);
    // Back-buffer rows count from the bottom. For example, a 600-high target with viewport y 100
    // and height 200 gives 300.
    mapping.viewportY = currentTargetIsBackBuffer() ? float(int64_t(targetHeight()) - v.y - v.height) : float(v.y);
    mapping.viewportWidth = float(v.width);
    mapping.viewportHeight = float(v.height);
    TriangleSource triangles;
    triangles.type = type;
    triangles.count = primitiveCount;
    // Indexed triangles come from the index buffer at start with the base vertex. Otherwise they
    // are vertices from start.
    if (indexed) {
        triangles.indices = mIndices->bytes();
        triangles.indexBytes = mIndices->size();
        triangles.wideIndices = mIndices->format == FMT_INDEX32;
        triangles.firstIndex = start;
        triangles.baseVertex = mBaseVertex;
    } else {
        triangles.firstVertex = start;
    }
    return texelsLandOnPixels(mStream->bytes(), mStream->size(), mStreamStride, texOffset, triangles, mapping,
                              level.width, level.height);
}

// Adds a draw's primitives to the running total and flushes once the total reaches the threshold.
void GLDevice::queued(uint32_t primitives) {
    // A software rasterizer draws flushed work while the next frame is
    // prepared, but a draw after a flush waits until that work is drawn:
    // flushing every few thousand primitives made submitting and drawing
    // take turns. Only a frame of very many primitives is handed over in
    // pieces, which keeps the driver's queue, and the fresh memory it takes
    // each frame, bounded.
    constexpr uint32_t kFlushEvery = 32000;
    mQueuedPrimitives += primitives;
    if (mQueuedPrimitives < kFlushEvery) return;
    // The counter goes back to zero, dropping the excess. For example, three draws of 12000 reach
    // 36000 on the third and flush.
    mQueuedPrimitives = 0;
    gl.glFlush();
}

Result GLDevice::drawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount) {
    uint32_t mode = 0, count = 0;
    // The full draw state is applied even when pixels are skipped. Only the GL draw call itself is
    // left out.
    Result r = drawCommon(type, primitiveCount, false, startVertex, &mode, &count);
    if (failed(r)) return r;
    readyStream(false, startVertex, count);
    // The base is 0 because glDrawArrays already starts at startVertex.
    bindVertices(0);
    if (!mPixelsSkipped) gl.glDrawArrays(mode, GLint(startVertex), GLsizei(count));
    // The array buffer is unbound after each draw.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Skipped draws still count toward the flush threshold.
    queued(primitiveCount);
    return OK;
}

// The minimum index and vertex count are ignored. The vertex range comes from the index buffer
// itself.
Result GLDevice::drawIndexedPrimitive(uint32_t type, uint32_t, uint32_t, uint32_t startIndex,
                                      uint32_t primitiveCount) {
    if (!mIndices) return ERR_INVALIDCALL;
    uint32_t mode = 0, count = 0;
    Result r = drawCommon(type, primitiveCount, true, startIndex, &mode, &count);
    if (failed(r)) return r;
    readyStream(true, startIndex, count);
    // The whole index buffer is readied, not just the indices the draw reads.
    mIndices->ready(mIndices->size());
    bindVertices(mBaseVertex);
    const bool wide = mIndices->format == FMT_INDEX32;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices->id());
    // The offset is in bytes, 2 or 4 per index. For example, start index 30 with 16-bit indices
    // starts at byte 60.
    if (!mPixelsSkipped)
        gl.glDrawElements(mode, GLsizei(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                          reinterpret_cast<const void*>(uintptr_t(startIndex) * (wide ? 4 : 2)));
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    queued(primitiveCount);
    return OK;
}

}  // namespace QV::Gfx
