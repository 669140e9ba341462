#pragma once

class GameManager;

// The whole-run managers as the launch scene leaves them for a table or the lobby: first what an earlier test
// left in the shared objects (managers, models, connections) is cleared, then the game manager, the screens
// and the popup queue are put on one persistent object and the connection manager is wired to the game
// manager. Returns the game manager, owned by that object. With `withLoadingPanel` the game manager has the
// real loading panel as its first child, as in the launch scene.
GameManager& CreateWholeRunManagers(bool withLoadingPanel = false);
