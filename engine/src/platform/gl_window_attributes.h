#pragma once

namespace QV::Platform {

// Sets what every window of ours asks of OpenGL before it is created:
// GL 2.1, double buffered, RGBA8, no depth or stencil.
void setGLWindowAttributes();

}  // namespace QV::Platform
