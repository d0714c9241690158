-- Sprites of the interface over the pictures that ui_image_gen writes.
ui_panel = { Image0 = "ui_panel_png", SrcRect0 = {0, 0, 360, 240} }
ui_button = { Image0 = "ui_button_png", SrcRect0 = {0, 0, 176, 64} }
ui_button_hover = { Image0 = "ui_button_png", SrcRect0 = {0, 64, 176, 128} }
ui_button_pressed = { Image0 = "ui_button_png", SrcRect0 = {0, 128, 176, 192} }
ui_button_blue = { Image0 = "ui_button_png", SrcRect0 = {0, 192, 176, 256} }
ui_button_blue_hover = { Image0 = "ui_button_png", SrcRect0 = {0, 256, 176, 320} }
ui_button_blue_pressed = { Image0 = "ui_button_png", SrcRect0 = {0, 320, 176, 384} }
-- Draws nothing (the pill picture's clear corner): a scene's hit area the size of
-- what it draws, where the picture around it has a shadow margin.
ui_hotspot = { Image0 = "ui_button_png", SrcRect0 = {0, 0, 2, 2}, Size = {160, 48} }
-- The purchase note's backings: dark pills the note's white text sits on.
ui_note = { Image0 = "ui_note_png", SrcRect0 = {0, 0, 300, 40} }
ui_note_short = { Image0 = "ui_note_png", SrcRect0 = {0, 40, 120, 80} }
-- White, drawn tinted over the screen beneath a window (the inner texels: no edge blending).
ui_dim = { Image0 = "ui_dim_png", SrcRect0 = {2, 2, 6, 6} }
ui_check_box = { Image0 = "ui_check_png", SrcRect0 = {0, 0, 40, 40} }
ui_check_tick = { Image0 = "ui_check_png", SrcRect0 = {40, 0, 80, 40} }
ui_bar_track = { Image0 = "ui_bar_png", SrcRect0 = {0, 0, 240, 24} }
ui_bar_fill = { Image0 = "ui_bar_png", SrcRect0 = {0, 24, 240, 44} }
ui_bar_knob = { Image0 = "ui_bar_png", SrcRect0 = {0, 46, 32, 80} }
-- The authors window's scroll bar: its track and the thumb a player drags.
ui_scroll_track_long = { Image0 = "ui_scroll_track_long_png", SrcRect0 = {0, 0, 10, 336} }
ui_scroll_thumb = { Image0 = "ui_scroll_thumb_png", SrcRect0 = {0, 0, 16, 40} }
-- The passive booster offers and the silver price symbol.
s_bonus_minus_tsvet_pass_window_bonus_aktiv_psd = { Image0 = "passive_icons_png", SrcRect0 = {0, 0, 96, 96} }
s_bonus_plus_step_pass_window_bonus_aktiv_psd = { Image0 = "passive_icons_png", SrcRect0 = {96, 0, 192, 96} }
s_bonus_plus_time_pass_window_bonus_aktiv_psd = { Image0 = "passive_icons_png", SrcRect0 = {192, 0, 288, 96} }
s_bonus_plus_bonus_pass_window_bonus_aktiv_psd = { Image0 = "passive_icons_png", SrcRect0 = {288, 0, 384, 96} }
s_bonus_valuta_silver_ui_p_psd = { Image0 = "valuta_small_png", SrcRect0 = {0, 0, 32, 32} }
-- The passive booster slots of the level start window.
s_bonus_minus_tsvet_ui_p_psd = { Image0 = "passive_icons_png", SrcRect0 = {0, 0, 96, 96} }
s_bonus_plus_step_ui_p_psd = { Image0 = "passive_icons_png", SrcRect0 = {96, 0, 192, 96} }
s_bonus_plus_time_ui_p_psd = { Image0 = "passive_icons_png", SrcRect0 = {192, 0, 288, 96} }
s_bonus_plus_bonus_ui_p_psd = { Image0 = "passive_icons_png", SrcRect0 = {288, 0, 384, 96} }
-- The out-of-moves window's offer: the level screen's limit icons with what they gain, +5 moves or +15 seconds.
s_plus_5_icon_ui_p_psd = { Image0 = "level_offers_png", SrcRect0 = {0, 0, 144, 64} }
s_plus_5_time_icon_ui_p_psd = { Image0 = "level_offers_png", SrcRect0 = {144, 0, 288, 64} }
-- The purchase windows: the gold price symbol and the extra time offer (the passive time picture).
s_bonus_valuta_gold_ui_p_psd = { Image0 = "valuta_small_png", SrcRect0 = {32, 0, 64, 32} }
s_plus_15_time_icon_select_ui_p_psd = { Image0 = "passive_icons_png", SrcRect0 = {192, 0, 288, 96} }
-- The boosters' icons (the purchase window and the panel show them).
s_buster_gefest_busters_psd = { Image0 = "booster_icons_png", SrcRect0 = {0, 0, 96, 96} }
s_buster_zeus_busters_psd = { Image0 = "booster_icons_png", SrcRect0 = {96, 0, 192, 96} }
s_buster_artem_busters_psd = { Image0 = "booster_icons_png", SrcRect0 = {192, 0, 288, 96} }
s_buster_ares_busters_psd = { Image0 = "booster_icons_png", SrcRect0 = {288, 0, 384, 96} }
