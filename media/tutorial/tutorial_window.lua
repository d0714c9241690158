-- The tutorial window: the scene (panel, arrow, aura) and the round close
-- button, which the window keeps on the panel's corner. The window's code
-- puts the root at the point the lesson shows.
TutorialWindow = {
    id = "TutorialWindow", class = "UIWidget", position = {0, 0}, modal = 1,
    childs = {
        { id = "gui", class = "UISceneNode", scene = "tutorial_window_scene_xml" },
        -- Clicks on the drawn round face only (embedding clears the shared button's hit rectangle).
        { id = "btnClose", class = "UIButton", instance = "#pill_button_ui:CloseButton", position = {0, 0},
          customClientRect = {3, 3, 43, 43} },
    },
    states = {
        { id = "onIdle", propertyChanges = {
            { target = "TutorialWindow", property = "transparency", duration = 0.05, value = 1 },
            { target = "gui", property = "transparency", duration = 0.05, value = 1 },
        } },
    },
}
