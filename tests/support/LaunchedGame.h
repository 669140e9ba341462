#pragma once

class DesktopServicesStand;
class HeadlessWorld;

// Starts a run as the game does: fresh shared objects, the launch scene and its first frames with the
// desktop services answering, so the whole-run managers exist before a test loads the screen it looks at.
// False when the launch scene does not load.
bool LaunchGame(HeadlessWorld& world, DesktopServicesStand& services);
