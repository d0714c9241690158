-- An episode of one level and no cutscene: its first win is the end of the road.
episodes = {
    {
        mapScene = "map_episode_1_xml",
        parts = {
            {
                openMarker = "open_part_1",
                levels = {
                    { file = "road_end", back1 = "level_back_meadow_xml", back2 = "level_field_xml", title = "1" },
                },
            },
        },
    },
}
