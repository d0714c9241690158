-- The booster tests' levels, in one part.
local files = { "b_plain", "b_timed", "b_low", "b_arrow", "b_arrow_up", "b_comet2", "b_detonate" }
local levels = {}
for _, file in ipairs(files) do table.insert(levels, { file = file, title = file }) end
episodes = { { mapScene = "map_episode_1_xml", parts = { { openMarker = "open_part_1", levels = levels } } } }
