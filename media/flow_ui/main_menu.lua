-- The main menu: the backdrop scene with the lake's water and the version,
-- and a column of buttons (the authors button opens the authors window from
-- code), placed in groups that follow their scene places. The social button connects; while connected the logout button
-- stands in its place. The partner link has no button yet.

-- Each embedded pill gives the shape its picture draws as its hit rectangle:
-- embedding clears the shared button's own.
local function button(id, x, y, text)
    return { id = id, class = "UIButton", instance = "#pill_button_ui:PillButton", position = {x, y},
             customClientRect = {4, 4, 164, 52}, text = text }
end

MainMenu = {
    id = "MainMenu", class = "UIWidget", position = {0, 0},
    childs = {
        { id = "gui", class = "UISceneNode", scene = "main_menu_scene_xml" },
        -- The groups stand at their scene places "#buttons" and "#social" in either orientation.
        { id = "buttons", class = "UIWidget", position = {552, 352}, childs = {
            button("btnPlay", 0, 0, "Play"),
            button("btnOptions", 0, 76, "Options"),
            button("btnAuthors", 0, 152, "Authors"),
            button("btnExit", 0, 228, "Exit"),
        } },
        { id = "social", class = "UIWidget", position = {1064, 18}, childs = {
            button("btnFacebook", 16, 6, "#FACEBOOK_BTN_TEXT_CONNECT"),
            -- In the connect button's place while connected: asks whether to log out.
            { id = "btnFacebookLogout", class = "UIButton", instance = "#pill_button_ui:SecondaryPillButton", position = {16, 6},
              customClientRect = {4, 4, 164, 52}, text = "#FACEBOOK_BTN_TEXT_LOGOUT" },
        } },
    },
    events = {
        { element = "btnPlay", slot = "clicked", command = "activateMode:MainMode" },
        { element = "btnOptions", slot = "clicked", command = "showOptions" },
        { element = "btnExit", slot = "clicked", command = "exit" },
        { element = "btnFacebook", slot = "clicked", command = "connectFacebook" },
        { element = "btnFacebookLogout", slot = "clicked", command = "connectFacebook" },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "MainMenu", property = "transparency", duration = 0.2, value = 1 },
            { target = "gui", property = "transparency", duration = 0.2, value = 1 },
        } },
    },
}
