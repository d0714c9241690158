/*
 * Assembles, creates, deletes and binds the device's vertex and pixel shaders. Creation assembles
 * shader text, asks the device for a handle and stores it with a created flag; deletion clears
 * both even when the device is gone. Each method returns 0 on success and 1 on failure, including
 * when the matching shader support flag is off. Binding flushes pending batches first and falls
 * back to the vertex layout's fixed-function format when no vertex shader is set.
 */
#include <cstring>
#include <string>

#include "config_manager.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "platform/gfx/shader_assembler.h"
#include "render_system.h"
#include "report_assert.h"

namespace QV {

namespace {

// Stream 0 declarations of the two vertex formats a vertex shader can read.
const uint32_t kDeclaration21[] = {Gfx::vsdStream(0), Gfx::vsdReg(0, Gfx::VSDT_FLOAT3),
                                   Gfx::vsdReg(1, Gfx::VSDT_D3DCOLOR), Gfx::vsdReg(2, Gfx::VSDT_FLOAT2),
                                   Gfx::VSD_END};
// Format 23 adds a second three-float register before the colour, which moves colour and texture
// coordinates to registers 2 and 3.
const uint32_t kDeclaration23[] = {Gfx::vsdStream(0), Gfx::vsdReg(0, Gfx::VSDT_FLOAT3),
                                   Gfx::vsdReg(1, Gfx::VSDT_FLOAT3), Gfx::vsdReg(2, Gfx::VSDT_D3DCOLOR),
                                   Gfx::vsdReg(3, Gfx::VSDT_FLOAT2), Gfx::VSD_END};

// Falls back to format 21 when there is no config manager.
int currentVertexFormat() {
    ConfigManager* config = Singleton<ConfigManager>::instancePointer();
    return config ? config->vertexFormat() : 21;
}

}  // namespace

// Written for pixel shader version 1.4 with a phase, so createPixelShader accepts it only when
// mPixelShader14 is set.
const char* const RenderSystem::kDistortionPixelShader =
    "ps.1.4;\n"
    "def c0, 0.15f, 0.15f, 1.0f, 1.0f;\n"
    "def c1, 0.498039f, 0.498039f, 0.0f, 0.0f;\n"
    "texcrd r2.xyz, t0;\n"
    "texld r1, t0;\n"
    "mov r2.w, r2.x;\n"
    "sub r1, r1, c1;\n"
    "mul r1, r1, c0;\n"
    "add r1, r1, r2;\n"
    "phase\n"
    "texld r0, r1;\n";

int RenderSystemDX8::createPixelShader(ShaderProgramDX8* program, const char* text) {
    if (!mPixelShader14 || !program || !text || !mDevice->device) return 1;
    // Any existing shader is deleted first, so recreating into the same program does not keep the
    // old handle alive.
    deletePixelShader(program);
    Gfx::ShaderCode code;
    std::string errors;
    if (!Gfx::assembleShader(text, std::strlen(text), &code, &errors)) {
        logLine(formatString("ERROR: Failed to create pixel shader: %s", errors.c_str()));
        return 1;
    }
    uint32_t handle = 0;
    if (Gfx::failed(mDevice->device->createPixelShader(&code, &handle))) return 1;
    program->mPixelShaderHandle = handle;
    program->mPixelShaderCreated = 1;
    return 0;
}

int RenderSystemDX8::createVertexShader(VertexShaderDX8* shader, const char* text) {
    if (!mVertexShader11 || !shader || !text || !mDevice->device) return 1;
    deleteVertexShader(shader);
    const uint32_t* declaration = nullptr;
    // Any format other than 21 or 23 is fatal.
    switch (currentVertexFormat()) {
        case 21:
            declaration = kDeclaration21;
            break;
        case 23:
            declaration = kDeclaration23;
            break;
        default:
            QV_FATAL("Unknown vertex shader declaration!");
    }
    Gfx::ShaderCode code;
    std::string errors;
    if (!Gfx::assembleShader(text, std::strlen(text), &code, &errors)) {
        logLine(formatString("ERROR: Failed to create vertex shader: %s", errors.c_str()));
        return 1;
    }
    uint32_t handle = 0;
    if (Gfx::failed(mDevice->device->createVertexShader(declaration, &code, &handle, mDevice->vertexUsage))) return 1;
    shader->mHandle = handle;
    shader->mCreated = 1;
    return 0;
}

int RenderSystemDX8::deletePixelShader(ShaderProgramDX8* program) {
    if (!program || !program->mPixelShaderCreated) return 1;
    // The handle and flag are cleared even when the device is gone or the delete fails, so the
    // program never keeps a stale handle.
    Gfx::Result r = mDevice->device ? mDevice->device->deletePixelShader(program->mPixelShaderHandle) : Gfx::OK;
    program->mPixelShaderHandle = 0;
    program->mPixelShaderCreated = 0;
    return Gfx::failed(r) ? 1 : 0;
}

int RenderSystemDX8::deleteVertexShader(VertexShaderDX8* shader) {
    if (!shader || !shader->mCreated) return 1;
    Gfx::Result r = mDevice->device ? mDevice->device->deleteVertexShader(shader->mHandle) : Gfx::OK;
    shader->mHandle = 0;
    shader->mCreated = 0;
    return Gfx::failed(r) ? 1 : 0;
}

int RenderSystemDX8::deleteShaderProgram(ShaderProgram* program) {
    if (!program) return 1;
    // Each part returns 1 when absent, and the results are OR-ed, so 0 means both shaders existed
    // and were deleted.
    int result = deletePixelShader(program);
    result |= deleteVertexShader(&program->mVertexShader);
    program->mUsable = 0;
    return result;
}

int RenderSystemDX8::bindShaderProgram(ShaderProgram* program) {
    // Pending batches are flushed before the switch, so they draw with the shaders they were
    // recorded under.
    beforeProgramBinding();
    flush();
    Gfx::IDevice* device = mDevice->device;
    if (!device) return 1;
    // A null program or a missing part falls back to no pixel shader and the fixed-function vertex
    // format.
    Gfx::Result pixel = device->setPixelShader(program && program->mPixelShaderCreated ? program->mPixelShaderHandle : 0);
    Gfx::Result vertex = device->setVertexShader(program && program->mVertexShader.mCreated
                                                     ? program->mVertexShader.mHandle
                                                     : VertexLayout::fvf());
    return (Gfx::failed(pixel) || Gfx::failed(vertex)) ? 1 : 0;
}

int RenderSystemDX8::unbindShaderProgram() {
    flush();
    Gfx::IDevice* device = mDevice->device;
    if (!device) return 1;
    Gfx::Result pixel = device->setPixelShader(0);
    Gfx::Result vertex = device->setVertexShader(VertexLayout::fvf());
    return (Gfx::failed(pixel) || Gfx::failed(vertex)) ? 1 : 0;
}

namespace {

// The file system returns the text as a new[] buffer, which is freed here after creation. part is
// cast according to the pixel flag, so callers must pass the matching type.
int createShaderFromResource(RenderSystem* system, const char* resource, bool pixel, void* part) {
    if (!part) return 1;
    char* text = nullptr;
    FileSystem* files = Singleton<FileSystem>::instancePointer();
    if (!files || files->readFile(resource, &text) != 0 || !text) {
        logLine(formatString("ERROR. Failed to shader file %s", resource));
        return 1;
    }
    int result = pixel ? system->createPixelShader(static_cast<ShaderProgramDX8*>(part), text)
                       : system->createVertexShader(static_cast<VertexShaderDX8*>(part), text);
    delete[] text;
    return result;
}

}  // namespace

int RenderSystem::createYuvPixelShader(ShaderProgramDX8* program) {
    return createShaderFromResource(this, "yuv2rgb_ps", true, program);
}

int RenderSystem::createYuvVertexShader(VertexShaderDX8* shader) {
    return createShaderFromResource(this, "yuv2rgb_vs", false, shader);
}

int RenderSystem::createDistortionProgram(const char* pixelShaderText) {
    if (!mDistortionProgram) return 1;
    // The program gets only a pixel shader, so binding it keeps the fixed-function vertex format;
    // mUsable is set only once that shader exists.
    deleteShaderProgram(mDistortionProgram);
    if (createPixelShader(mDistortionProgram, pixelShaderText) != 0) return 1;
    mDistortionProgram->mUsable = 1;
    return 0;
}

}  // namespace QV
