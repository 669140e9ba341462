#include "RenderTestSupport.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server of our own for the test (Xvfb on a free display number); Ok() is false with a reason when
// none can be started here.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        if (system("command -v Xvfb > /dev/null 2>&1") != 0) {
            reason = "Xvfb is not installed";
            return;
        }
        for (int display = 91; display < 110 && pid <= 0; ++display) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
            std::string lock = "/tmp/.X" + std::to_string(display) + "-lock";
            if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) {
                continue;
            }
            std::string name = ":" + std::to_string(display);
            pid_t child = fork();
            if (child == 0) {
                // The server ends with the test even when the test process dies without its destructors
                // (a crash, a sanitizer's report), so it never holds the test runner's output open.
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            // Wait for the server's socket (it appears once the server accepts clients).
            for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
                int status = 0;
                if (waitpid(child, &status, WNOHANG) == child) {
                    child = -1;
                    break;
                }
                usleep(25000);
            }
            if (child > 0 && std::filesystem::exists(socket)) {
                pid = child;
                previous = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
                setenv("DISPLAY", name.c_str(), 1);
            } else if (child > 0) {
                kill(child, SIGTERM);
                waitpid(child, nullptr, 0);
            }
        }
        if (pid <= 0) {
            reason = "Xvfb could not be started";
        }
    }
    ~VirtualDisplay()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            if (previous.empty()) {
                unsetenv("DISPLAY");
            } else {
                setenv("DISPLAY", previous.c_str(), 1);
            }
        }
    }
    bool Ok() const { return pid > 0; }
    const std::string& Reason() const { return reason; }

private:
    pid_t pid = -1;
    std::string previous;
    std::string reason;
};

// The game's window opens on a real X server, draws, and a click delivered through the window's event
// queue reaches a button's listener.
TEST(RenderWindow, OpensUnderXAndAClickReachesTheButton)
{
    VirtualDisplay display;
    if (!display.Ok()) {
        GTEST_SKIP() << "no X server for the window test: " << display.Reason();
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    HeadlessWorld world;
    std::string error;
    auto window = eng::SdlRenderBackend::CreateWindowed({960, 540}, "casino test", error);
    ASSERT_TRUE(window) << error;
    eng::SdlRenderBackend* backend = window.get();
    world.App().SetRenderBackend(std::move(window));
    ASSERT_TRUE(world.LoadSceneText(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ],
        "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        "children": [
          { "name": "Play", "rect": { "size": [400, 200] },
            "components": [ { "type": "Image", "properties": { "sprite": "Art/UI/ButtonGreen", "imageType": "Sliced" } },
                            { "type": "Button" } ] } ] } ] })"));
    eng::Button* button = world.Find("Canvas/Play")->GetComponent<eng::Button>();
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    world.Step(3);
    eng::Vec2 screen = backend->ScreenSize();
    ASSERT_GT(screen.x, 0);
    // Off the button first: nothing happens.
    ASSERT_TRUE(backend->SimulateClick({screen.x * 0.05f, screen.y * 0.05f}));
    world.Step(3);
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(backend->SimulateClick({screen.x * 0.5f, screen.y * 0.5f}));
    world.Step(3);
    EXPECT_EQ(clicks, 1);
    // The window's picture can be written as well.
    auto file = std::filesystem::temp_directory_path() / "casino_render_tests" / "window.png";
    EXPECT_TRUE(backend->Snapshot(file));
}

} // namespace
