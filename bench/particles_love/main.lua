-- N live particles in one ParticleSystem (long lifetimes, so the count stays
-- at N), moved by speed and gravity, with colour, size and spin over life.
-- Times ps:update and ps:draw (which builds the vertices) on the CPU each
-- frame and prints "update_us <mean> frame_us <mean> count <live>".
-- Usage: love <this folder> <N> [frames] [timed frames]
--
-- With a third argument, a number of frames, it times that many whole frames
-- instead (update, draw and the picture finished, as the engine's drawn case
-- does, after the same ten warm-up frames) and prints "fps <value> count
-- <live> cpu_ms <processor ms a frame>": the clock starts and stops on a
-- screenshot, whose read-back waits for every frame the rasterizer has
-- queued. The processor time is the whole process's, its rasterizer threads
-- included, as the engine's case counts it.

local count, frames = 10000, 300
local ps
local measured, updateTotal, frameTotal = 0, 0.0, 0.0
local lastUpdate = 0.0
local timedFrames
local fpsFrames, warmup, started, stopping = 0, 10, nil, false
local cpuStarted

function love.load(args)
    count = tonumber(args[1]) or count
    frames = tonumber(args[2]) or frames
    timedFrames = tonumber(args[3])
    local data = love.image.newImageData(8, 8)
    -- The engine's picture: a warm dot whose alpha falls off from its centre.
    data:mapPixel(function(x, y)
        local d = math.sqrt((x - 3.5) ^ 2 + (y - 3.5) ^ 2) / 4
        return 1, 224 / 255, 160 / 255, math.floor(255 * math.max(0, 1 - d) + 0.5) / 255
    end)
    ps = love.graphics.newParticleSystem(love.graphics.newImage(data), count)
    ps:setParticleLifetime(1000, 1000)
    ps:setEmissionRate(0)
    ps:setEmissionArea("uniform", 20, 5)
    ps:setDirection(-math.pi / 2)
    ps:setSpread(1)
    -- The engine's side gives every particle the speed its curve has when the
    -- pool fills (20) and a spin drawn between 0 and 170 degrees a second:
    -- the same here, so both draw a clump of the same size (each places its
    -- particles with its own random numbers).
    ps:setSpeed(20, 20)
    ps:setLinearAcceleration(0, 30, 0, 30)
    ps:setColors(1, 1, 1, 1, 1, 0.5, 0.2, 0)
    ps:setSizes(1, 0.3)
    ps:setSpin(0, 2.97)
    ps:setSpinVariation(1)
    ps:setPosition(160, 120)
    ps:emit(count)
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

-- The whole-frame count: a frame is one update and one draw.
local function countFrame()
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
    fpsFrames = fpsFrames + 1
    if fpsFrames >= timedFrames then
        stopping = true
        love.graphics.captureScreenshot(function()
            local elapsed = love.timer.getTime() - started
            print(string.format("fps %.2f count %d cpu_ms %.3f", fpsFrames / elapsed, ps:getCount(),
                (os.clock() - cpuStarted) * 1000 / fpsFrames))
            io.stdout:flush()
            love.event.quit()
        end)
    end
end

function love.update(dt)
    local t0 = love.timer.getTime()
    ps:update(1 / 60)
    lastUpdate = love.timer.getTime() - t0
    if timedFrames then countFrame() end
end

function love.draw()
    if timedFrames then
        love.graphics.draw(ps)
        return
    end
    local t0 = love.timer.getTime()
    love.graphics.draw(ps)
    local drawTime = love.timer.getTime() - t0
    measured = measured + 1
    if measured > 10 then  -- warm-up frames are not counted
        updateTotal = updateTotal + lastUpdate
        frameTotal = frameTotal + lastUpdate + drawTime
    end
    if measured >= frames + 10 then
        print(string.format("update_us %.2f frame_us %.2f count %d",
            updateTotal / frames * 1e6, frameTotal / frames * 1e6, ps:getCount()))
        io.stdout:flush()
        love.event.quit()
    end
end
