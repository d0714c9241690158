/*
 * Resolves every entry point listed in QV_GL_FUNCTIONS through SDL from the current context. It
 * stops at the first name that resolves to null and reports that name through `missing`.
 * glReleaseShaderCompiler is optional and is looked up only when the context advertises
 * ARB_ES2_compatibility.
 */
#include "platform/gfx/gl_functions.h"

#include <SDL.h>

namespace QV::Gfx {

bool GLFunctions::load(const char** missing) {
#define QV_GL_LOAD(name)                                                                 \
    name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress(#name));              \
    if (!name) {                                                                         \
        if (missing) *missing = #name;                                                   \
        return false;                                                                    \
    }
    // Expands to one lookup per listed function in list order, so `missing` names the earliest
    // absent one.
    QV_GL_FUNCTIONS(QV_GL_LOAD)
#undef QV_GL_LOAD
    // A name a context does not support may still resolve to a stub: ask first.
    glReleaseShaderCompiler = nullptr;
    if (SDL_GL_ExtensionSupported("GL_ARB_ES2_compatibility"))
        glReleaseShaderCompiler =
            reinterpret_cast<decltype(glReleaseShaderCompiler)>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
    return true;
}

}  // namespace QV::Gfx
