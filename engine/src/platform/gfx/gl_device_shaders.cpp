/*
 * Creates, deletes, binds and fills constants for the device's vertex and pixel shaders. Creation
 * parses or translates the shader code to GLSL, compiles it with compile() and stores the GL
 * shader in a map under a new handle. Both kinds draw from the one mNextHandle counter: vertex
 * handles are odd, (n << 1) | 1, and pixel handles are even, n << 1. That low bit lets
 * setVertexShader tell a shader handle from an FVF code. Deleting a shader also deletes every
 * linked program in mPrograms keyed by it, and clears the current binding if it was bound.
 */
#include <cstring>

#include "platform/gfx/gl_device.h"

namespace QV::Gfx {

Result GLDevice::createVertexShader(const uint32_t* declaration, const ShaderCode* code, uint32_t* handle,
                                    uint32_t) {
    // The trailing unnamed argument is ignored; pixel-shader code is refused here.
    if (!declaration || !code || !handle || code->pixel) return ERR_INVALIDCALL;
    VertexShader vs;
    std::string error;
    // On failure the message is kept in mShaderError for the caller to read, and no handle is used
    // up.
    if (!parseDeclaration(declaration, &vs.inputs, &vs.stride, &error)) {
        mShaderError = error;
        return ERR_INVALIDCALL;
    }
    // An empty result means translation failed and `error` holds the reason.
    std::string text = glslVertexShader(*code, vs.inputs, &error);
    if (text.empty()) {
        mShaderError = error;
        return ERR_INVALIDCALL;
    }
    vs.shader = compile(GL_VERTEX_SHADER, text);
    // A failed compile returns 0 and consumes no handle.
    if (!vs.shader) return ERR_INVALIDCALL;
    *handle = (mNextHandle++ << 1) | 1u;
    mVertexShaders[*handle] = vs;
    return OK;
}

Result GLDevice::deleteVertexShader(uint32_t handle) {
    auto it = mVertexShaders.find(handle);
    if (it == mVertexShaders.end()) return ERR_INVALIDCALL;
    // GL objects may only be deleted with this device's context current.
    mState->makeCurrent();
    // Program keys hold the vertex handle first and the pixel handle second. erase returns the
    // next iterator, so the loop advances only when it keeps an entry.
    for (auto p = mPrograms.begin(); p != mPrograms.end();) {
        if (std::get<0>(p->first) == handle) {
            gl.glDeleteProgram(p->second.program);
            p = mPrograms.erase(p);
        } else {
            ++p;
        }
    }
    gl.glDeleteShader(it->second.shader);
    mVertexShaders.erase(it);
    // Leaves nothing bound rather than a dangling handle.
    if (mVertexShader == handle) mVertexShader = 0;
    return OK;
}

Result GLDevice::setVertexShader(uint32_t handleOrFvf) {
    // Values with the low bit clear are taken as FVF codes and pass unchecked; odd values must
    // name a live vertex shader.
    if ((handleOrFvf & 1u) && !mVertexShaders.count(handleOrFvf)) return ERR_INVALIDCALL;
    mVertexShader = handleOrFvf;
    return OK;
}

Result GLDevice::setVertexShaderConstant(uint32_t reg, const void* data, uint32_t count) {
    // Allows 96 registers. The 64-bit sum keeps reg = 0xFFFFFFFF, count = 2 from wrapping round to
    // 1 and passing.
    if (!data || uint64_t(reg) + count > 96) return ERR_INVALIDCALL;
    // Each register is four elements, 16 bytes, so register reg starts at element reg * 4.
    std::memcpy(&mVsConstants[reg * 4], data, size_t(count) * 16);
    return OK;
}

Result GLDevice::createPixelShader(const ShaderCode* code, uint32_t* handle) {
    if (!code || !handle || !code->pixel) return ERR_INVALIDCALL;
    std::string error;
    std::string text = glslPixelShader(*code, &error);
    if (text.empty()) {
        mShaderError = error;
        return ERR_INVALIDCALL;
    }
    PixelShader ps;
    ps.shader = compile(GL_FRAGMENT_SHADER, text);
    if (!ps.shader) return ERR_INVALIDCALL;
    *handle = mNextHandle++ << 1;
    mPixelShaders[*handle] = ps;
    // Linked now with the fixed vertex stage it is drawn with, in the same
    // burst as its compile: a first draw later needs no compiler (a failure
    // is kept and reported by that draw, as before).
    program(0, *handle, FixedPixelKey());
    return OK;
}

Result GLDevice::deletePixelShader(uint32_t handle) {
    auto it = mPixelShaders.find(handle);
    if (it == mPixelShaders.end()) return ERR_INVALIDCALL;
    mState->makeCurrent();
    for (auto p = mPrograms.begin(); p != mPrograms.end();) {
        if (std::get<1>(p->first) == handle) {
            gl.glDeleteProgram(p->second.program);
            p = mPrograms.erase(p);
        } else {
            ++p;
        }
    }
    gl.glDeleteShader(it->second.shader);
    mPixelShaders.erase(it);
    if (mPixelShader == handle) mPixelShader = 0;
    return OK;
}

Result GLDevice::setPixelShader(uint32_t handle) {
    // Handle 0 unbinds the pixel shader.
    if (handle && !mPixelShaders.count(handle)) return ERR_INVALIDCALL;
    mPixelShader = handle;
    return OK;
}

Result GLDevice::setPixelShaderConstant(uint32_t reg, const void* data, uint32_t count) {
    // Allows 8 registers; e.g. reg 6 with count 3 gives 9 and is refused.
    if (!data || uint64_t(reg) + count > 8) return ERR_INVALIDCALL;
    std::memcpy(&mPsConstants[reg * 4], data, size_t(count) * 16);
    return OK;
}

}  // namespace QV::Gfx
