-- N alpha-blended 32x32 sprites from one 256x256 atlas through a SpriteBatch,
-- rebuilt every frame as the engine rebuilds its batch. Prints "fps <value>
-- count <N> cpu_ms <processor ms a frame>" after the measured frames and
-- quits. The processor time is the whole process's, its rasterizer threads
-- included, as the engine's side counts it.
-- Usage: love <this folder> <N> [seconds]
--
-- The atlas and the sprites' places are the engine's (bench_sprite_batching),
-- frame by frame, so both sides draw the same pictures.
--
-- The rasterizer may queue many frames behind this thread, so the clock
-- starts and stops on a screenshot, whose read-back waits for every queued
-- frame: the rate is that of finished frames, not of submitted ones.

local count, seconds = 10000, 2.0
local atlas, quads, batch
local drawn, frames, warmup = 0, 0, 10
local started, stopping = nil, false
local cpuStarted

-- A shade of `step` in `steps`, as the byte the engine's atlas holds.
local function shade(step, steps)
    return math.floor(step * 255 / steps + 0.5) / 255
end

function love.load(args)
    count = tonumber(args[1]) or count
    seconds = tonumber(args[2]) or seconds
    local data = love.image.newImageData(256, 256)
    data:mapPixel(function(x, y)
        local cell = math.floor(x / 32) + math.floor(y / 32) * 8
        return shade(cell % 3, 2), shade(cell % 5, 4), shade(cell % 7, 6), shade(3, 4)
    end)
    atlas = love.graphics.newImage(data)
    quads = {}
    for cell = 0, 63 do
        quads[cell + 1] = love.graphics.newQuad((cell % 8) * 32, math.floor(cell / 8) * 32, 32, 32, 256, 256)
    end
    batch = love.graphics.newSpriteBatch(atlas, count, "stream")
end

-- LOVE 11's default loop without its 1 ms sleep after each frame: the
-- engine's side draws its frames back to back, so this side does too.
function love.run()
    if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
    if love.timer then love.timer.step() end
    local dt = 0
    return function()
        if love.event then
            love.event.pump()
            for name, a, b, c, d, e, f in love.event.poll() do
                if name == "quit" then
                    if not love.quit or not love.quit() then return a or 0 end
                end
                love.handlers[name](a, b, c, d, e, f)
            end
        end
        if love.timer then dt = love.timer.step() end
        if love.update then love.update(dt) end
        if love.graphics and love.graphics.isActive() then
            love.graphics.origin()
            love.graphics.clear(love.graphics.getBackgroundColor())
            if love.draw then love.draw() end
            love.graphics.present()
        end
    end
end

function love.update(dt)
    if warmup > 0 then
        warmup = warmup - 1
        if warmup == 0 then
            love.graphics.captureScreenshot(function()
                started = love.timer.getTime()
                cpuStarted = os.clock()
            end)
        end
        return
    end
    if not started or stopping then return end
    frames = frames + 1
    if love.timer.getTime() - started >= seconds then
        stopping = true
        love.graphics.captureScreenshot(function()
            local elapsed = love.timer.getTime() - started
            print(string.format("fps %.2f count %d cpu_ms %.3f", frames / elapsed, count,
                (os.clock() - cpuStarted) * 1000 / frames))
            io.stdout:flush()
            love.event.quit()
        end)
    end
end

-- Frame n (warm-up frames counted, from 0) moves every sprite n mod 32
-- pixels right, wrapped after the shift, as the engine's frame n does.
function love.draw()
    local shift = drawn % 32
    drawn = drawn + 1
    batch:clear()
    for i = 0, count - 1 do
        local x = (i * 37 + shift) % 1248
        local y = (i * 53) % 688
        batch:add(quads[i % 64 + 1], x, y)
    end
    love.graphics.draw(batch)
end
