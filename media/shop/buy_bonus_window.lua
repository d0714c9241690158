-- The purchase windows: a booster for silver (or free, when a lesson hands
-- one out) and extra moves or time for gold. The window places itself beside
-- a point, so its widgets are laid out from the panel's top left and the
-- window moves them with the panel; the close button's picture is the
-- scene's, so a free offer can take it away.

BuyBonusWindow = {
    id = "BuyBonusWindow", class = "UIWidget", position = {0, 0}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "buy_bonus_window_scene_xml" },
        -- Each takes clicks on the shape it draws only (embedding clears the shared pill's hit rectangle).
        { id = "btnBuy", class = "UIButton", instance = "#pill_button_ui:PillButton", position = {112, 234},
          customClientRect = {4, 4, 164, 52}, text = "#BTN_BUY" },
        { id = "btnClose", class = "UIButton", position = {346, 4}, size = {48, 48}, customClientRect = {3, 3, 43, 43},
          fontPreset = "ui_presets_lua:ui_button", text = "" },
    },
    -- A forced hide leaves every widget transparent: the idle state brings
    -- back the window and its scene; the scene's animation then fades them.
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "BuyBonusWindow", property = "transparency", duration = 0.1, value = 1 },
            { target = "gui", property = "transparency", duration = 0.1, value = 1 },
        } },
    },
}
