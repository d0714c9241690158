-- The episode map's interface: the top panel scene with the player's silver,
-- gold, stars and hearts, the round "+" that opens the star shop, the mail
-- button over the scene's mail scroll, and the button back to the main menu
-- (the shared pill button).

local function faces(id, table, suffixes)
    local childs = {}
    for name, sprite in pairs(suffixes) do
        childs[#childs + 1] = { id = id .. name, class = "UISprite", imagename = table, tablename = sprite }
    end
    return childs
end

local function states(id)
    local show = function(state, visible)
        local changes = {}
        for name, value in pairs(visible) do
            changes[#changes + 1] = { target = id .. name, property = "transparency", duration = 0.08, value = value }
        end
        return { id = state, propertyChanges = changes }
    end
    return {
        show("onIdle", { Face = 1, Hover = 0, Pressed = 0 }),
        show("onSelect", { Hover = 1, Pressed = 0 }),
        show("onPress", { Pressed = 1 }),
    }
end

-- The map's first frame shows the panel and its buttons whole: the tree is
-- loaded in its idle look ("initialState"), so showing it changes nothing.
MapInterface = {
    id = "MapInterface", class = "UIWidget", position = {0, 0}, initialState = "onIdle",
    childs = {
        { id = "gui", class = "UISceneNode", scene = "map_interface_scene_xml" },
        -- Each button takes clicks on the shape it draws only, not on its picture's
        -- margin (embedding clears the shared pill's own rectangle).
        { id = "btnMenu", class = "UIButton", instance = "#pill_button_ui:PillButton", position = {20, 14},
          customClientRect = {4, 4, 164, 52}, text = "Menu" },
        -- Over the scene's mail scroll, which "scroll_open" brings down while requests wait.
        { id = "btnMail", class = "UIButton", position = {210, 18}, size = {56, 56}, customClientRect = {3, 3, 51, 51},
          fontPreset = "ui_presets_lua:ui_button", text = "" },
        { id = "btnBuyStars", class = "UIButton", position = {1209, 17}, size = {56, 56}, customClientRect = {6, 6, 48, 48},
          fontPreset = "ui_presets_lua:ui_button", text = "",
          childs = faces("btnBuyStars", "flow_sprites_lua", { Face = "map_plus", Hover = "map_plus_hover", Pressed = "map_plus_pressed" }),
          states = states("btnBuyStars") },
    },
    events = {
        { element = "btnMenu", slot = "clicked", command = "showMenu" },
        { element = "btnMail", slot = "clicked", command = "showMail" },
        { element = "btnBuyStars", slot = "clicked", command = "showBuyStarsWindow" },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "MapInterface", property = "transparency", duration = 0.2, value = 1 },
            { target = "gui", property = "transparency", duration = 0.2, value = 1 },
        } },
    },
}
