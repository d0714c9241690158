-- The passive bomb's colour for chips that join no run of their own colour.
local files = { "o_fallback", "o_none" }
local levels = {}
for _, file in ipairs(files) do table.insert(levels, { file = file, title = file }) end
episodes = { { mapScene = "map_episode_1_xml", parts = { { openMarker = "open_part_1", levels = levels } } } }
