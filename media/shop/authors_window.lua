-- The authors window: the game's credits and the libraries it is built on,
-- each a heading over its paragraph, in a scroll area on the tall panel. The
-- thumb of the bar at its right drags them, the wheel turns them; Close
-- under them.

local kWidth = 340      -- the area's width, and its paragraphs'
local kHeight = 336     -- the area's height (the long track's)
local kHeading = 22     -- a heading's line (font2)
local kLine = 16        -- a paragraph's line (small_font at ycoeff 0.2)
local kGap = 12         -- between one paragraph and the next heading

-- Each entry's strings are AUTHORS_<key>_NAME and AUTHORS_<key>_TEXT; `lines`
-- is how many lines the paragraph wraps to at kWidth (its box is that tall).
local credits = {
    { "GAME", 2 }, { "LIBRARIES", 4 }, { "SDL", 1 }, { "OPENGL", 3 }, { "OPENAL", 6 }, { "LUA", 1 },
    { "XIPH", 3 }, { "PNG", 2 }, { "JPEG", 5 }, { "ZLIB", 2 }, { "MINIZIP", 3 }, { "PUGIXML", 2 },
    { "UTF8CPP", 2 }, { "FONTS", 7 },
}

-- Widgets without states of their own: the window's idle state brings them
-- back after a forced hide left them transparent.
local faded = { "title", "credits", "creditsBack", "creditsBar", "creditsTrack", "creditsThumb" }

local items = {}
local y = 0
for i, entry in ipairs(credits) do
    local key, lines = entry[1], entry[2]
    local name, text = "credit" .. key, "credit" .. key .. "Text"
    items[#items + 1] = { id = name, class = "UILabel", position = {0, y}, size = {kWidth, kHeading},
                          fontPreset = "ui_presets_lua:ui_heading", text = "#AUTHORS_" .. key .. "_NAME" }
    y = y + kHeading
    items[#items + 1] = { id = text, class = "UILabel", position = {0, y}, size = {kWidth, lines * kLine},
                          fontPreset = "ui_presets_lua:ui_body_top", text = "#AUTHORS_" .. key .. "_TEXT" }
    y = y + lines * kLine
    if i < #credits then y = y + kGap end
    faded[#faded + 1] = name
    faded[#faded + 1] = text
end
-- Behind the paragraphs, the whole content's height: the wheel turns them
-- wherever the pointer is over the area, gaps included.
table.insert(items, 1, { id = "creditsBack", class = "UILabel", position = {0, 0}, size = {kWidth, y},
                            fontPreset = "ui_presets_lua:ui_body", text = "" })

local changes = {
    { target = "AuthorsWindow", property = "transparency", duration = 0.1, value = 1 },
    { target = "gui", property = "transparency", duration = 0.1, value = 1 },
}
for _, name in ipairs(faded) do
    changes[#changes + 1] = { target = name, property = "transparency", duration = 0.1, value = 1 }
end

AuthorsWindow = {
    id = "AuthorsWindow", class = "UIWidget", position = {420, 100}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "authors_window_scene_xml" },
        { id = "title", class = "UILabel", position = {60, 2}, size = {316, 50},
          fontPreset = "ui_presets_lua:ui_title", text = "#AUTHORS_TITLE" },
        { id = "credits", class = "UIScrollArea", position = {40, 72}, size = {kWidth, kHeight},
          progressBar = "creditsBar", childs = items },
        -- The thumb ends at the track's foot: the bar's length stops 20 px (half
        -- the thumb) short of it.
        { id = "creditsBar", class = "UIProgressBar", position = {396, 72}, orientation = 1,
          thumb = "creditsThumb", lrOffsets = {0, 20}, step = 0.06,
          childs = {
              { id = "creditsTrack", class = "UISprite", imagename = "ui_sprites_lua", tablename = "ui_scroll_track_long" },
              { id = "creditsThumb", class = "UISprite", position = {-3, 0}, imagename = "ui_sprites_lua",
                tablename = "ui_scroll_thumb" },
          } },
        { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:PillButton", position = {132, 424},
          customClientRect = {4, 4, 164, 52}, text = "#BTN_CLOSE" },
    },
    states = { { id = "onIdle", propertyChanges = changes } },
}
