/*
 * Sets up the Direct3D8 rendering device and releases it again. The constructor allocates the
 * device record with an identity view-projection. createDevice fills windowed present parameters
 * from the adapter display mode and the window's client size. It then tries hardware, mixed and
 * software vertex processing in turn, and any failure to get a driver, a display mode or a device
 * is fatal. Once a device exists, logCaps records the shader support that the distortion methods
 * check, and reset runs.
 */
#include <cstring>

#include "application.h"
#include "format_string.h"
#include "log_system.h"
#include "render_system.h"
#include "report_assert.h"

namespace QV {

namespace {

// Turns a capability flag into the word written to the capabilities log.
const char* supportedText(bool supported) { return supported ? "SUPPORTED" : "NOT SUPPORTED"; }

}  // namespace

RenderSystemDX8::RenderSystemDX8(Application* application) : RenderSystemBase(application) {
    mDevice = new RenderDeviceDX8();
    // Identity until a view-projection is set, so addDistortionBounds sees untransformed positions
    // before then.
    matrixIdentity(&mDevice->viewProjection);
}

// Device-created surfaces and buffers are released first, then the device, then the driver that
// created it.
RenderSystemDX8::~RenderSystemDX8() {
    Gfx::safeRelease(mDevice->savedBackBuffer);
    Gfx::safeRelease(mDevice->savedDepthSurface);
    Gfx::safeRelease(mDevice->vertexBuffer);
    Gfx::safeRelease(mDevice->indexBuffer);
    Gfx::safeRelease(mDevice->depthStencilSurface);
    // Managed render textures belong to the texture manager.
    Gfx::safeRelease(mDevice->sceneTexture.own);
    // The distortion texture's owned handle is released like the scene texture's.
    Gfx::safeRelease(mDistortionTexture.own);
    Gfx::safeRelease(mDevice->device);
    Gfx::safeRelease(mDevice->direct3D);
    delete mDevice;
    mDevice = nullptr;
}

bool RenderSystemDX8::createDevice(void* windowHandle) {
    mWindowHandle = windowHandle;
    mDevice->direct3D = Gfx::createDriver(Gfx::SDK_VERSION);
    if (!mDevice->direct3D) QV_FATAL("Failed to initialize Direct3D8");

    Gfx::DisplayMode mode;
    if (Gfx::failed(mDevice->direct3D->getAdapterDisplayMode(0, &mode))) {
        // Without a display mode there is no device to draw with: say so
        // rather than run on without one.
        logLine("ERROR: Failed to get adapter display mode");
        QV_FATAL("Failed to get adapter display mode");
    }

    ApplicationWindow* window = windowRecord();
    Gfx::PresentParameters& params = mDevice->presentParameters;
    params = Gfx::PresentParameters();
    // With no window record the back buffer size is passed as 0 by 0.
    params.backBufferWidth = window ? static_cast<uint32_t>(window->clientWidth) : 0;
    params.backBufferHeight = window ? static_cast<uint32_t>(window->clientHeight) : 0;
    params.backBufferFormat = mode.format;
    params.backBufferCount = 1;
    params.multiSampleType = Gfx::MULTISAMPLE_NONE;
    params.swapEffect = Gfx::SWAPEFFECT_COPY;
    params.deviceWindow = windowHandle;
    params.windowed = true;
    // The window has no depth or stencil buffer (see setGLWindowAttributes).
    params.enableAutoDepthStencil = false;

    Gfx::IDriver* driver = mDevice->direct3D;
    Gfx::IDevice* device = nullptr;
    if (Gfx::failed(driver->createDevice(0, Gfx::DEVTYPE_HAL, windowHandle, Gfx::CREATE_HARDWARE_VERTEXPROCESSING,
                                         &params, &device))) {
        logLine("ERROR: Failed to create d3d device with D3DCREATE_HARDWARE_VERTEXPROCESSING, trying "
                "D3DCREATE_MIXED_VERTEXPROCESSING");
        if (Gfx::failed(driver->createDevice(0, Gfx::DEVTYPE_HAL, windowHandle, Gfx::CREATE_MIXED_VERTEXPROCESSING,
                                             &params, &device))) {
            logLine("ERROR: Failed to create d3d device with D3DCREATE_MIXED_VERTEXPROCESSING, trying "
                    "D3DCREATE_SOFTWARE_VERTEXPROCESSING");
            // Set before the last attempt, so buffers created afterwards ask for software
            // processing; if that attempt fails too, the run ends fatally.
            mDevice->vertexUsage = Gfx::USAGE_SOFTWAREPROCESSING;
            if (Gfx::failed(driver->createDevice(0, Gfx::DEVTYPE_HAL, windowHandle,
                                                 Gfx::CREATE_SOFTWARE_VERTEXPROCESSING, &params, &device))) {
                // Releases the device and the driver before the fatal stop.
                Gfx::safeRelease(device);
                Gfx::safeRelease(mDevice->direct3D);
                QV_FATAL("ERROR! Failed to create DirectX device.");
            }
        }
    }
    mDevice->device = device;
    logCaps();
    // Runs only after the device is stored, because reset works through mDevice->device.
    static_cast<RenderSystem*>(this)->reset();
    return true;
}

void RenderSystemDX8::logCaps() {
    Gfx::DisplayMode mode;
    if (Gfx::failed(mDevice->direct3D->getAdapterDisplayMode(0, &mode))) return;
    Gfx::Caps caps;
    mDevice->device->getDeviceCaps(&caps);
    // Stored as 1 or 0; beginDistortion, endDistortion and prepareDistortion do no distortion work
    // while either flag is 0.
    mPixelShader14 = caps.pixelShaderVersion >= Gfx::psVersion(1, 4) ? 1 : 0;
    if (!mPixelShader14) logLine("WARNING! Pixel Shader 1.4 is not supported");
    mVertexShader11 = caps.vertexShaderVersion >= Gfx::vsVersion(1, 1) ? 1 : 0;
    if (!mVertexShader11) logLine("WARNING! Vertex Shader 1.1 is not supported");

    logLine("Device Capabilities...");
    logLine(formatString("  Pixel Shader 1.4: %s", supportedText(mPixelShader14)));
    logLine(formatString("  Vertex Shader 1.1: %s", supportedText(mVertexShader11)));
    logLine(formatString("  MaxTextureWidth: %i", static_cast<int>(caps.maxTextureWidth)));
    logLine(formatString("  MaxTextureHeight: %i", static_cast<int>(caps.maxTextureHeight)));

    // Only logged: a missing D24S8 format changes no state, and attachDepthStencil still asks for
    // it.
    if (Gfx::failed(mDevice->direct3D->checkDeviceFormat(0, Gfx::DEVTYPE_HAL, mode.format, Gfx::USAGE_DEPTHSTENCIL,
                                                         Gfx::RTYPE_SURFACE, Gfx::FMT_D24S8))) {
        logLine("WARNING! Depth-stencil texture is not supported.");
    }
}

}  // namespace QV
