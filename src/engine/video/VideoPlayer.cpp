/*
 * Loads a clip description from a JSON resource and turns elapsed real time into a picture on the
 * object's Image. Play runs Load, which checks the file and its frames before it sets fps and
 * frames, and then resets the clock. While playing, OnFrame adds the unscaled step and ShowFrame
 * derives the index from time and fps, so a slow frame skips pictures instead of slowing the clip.
 * Load's failures reach listeners through Fail.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/Resources.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Image.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace eng {

ENG_REGISTER_COMPONENT(VideoPlayer);

namespace {

constexpr std::size_t kMaxFrames = 10000;

} // namespace

double VideoPlayer::Length() const
{
    return fps > 0 ? static_cast<double>(frames.size()) / fps : 0;
}

bool VideoPlayer::Load(std::string& error)
{
    // The old clip goes first, so a failed load leaves no frames and a length of 0 rather than the
    // previous clip's.
    frames.clear();
    fps = 0;
    if (clip.empty()) {
        error = "no video clip set";
        return false;
    }
    auto file = Resources::FindFile(clip, true);
    if (!file) {
        error = "video file not found: " + clip;
        return false;
    }
    auto text = Resources::ReadFile(*file);
    if (!text) {
        error = "video file unreadable: " + clip;
        return false;
    }
    try {
        // The last two arguments make the parser throw on bad JSON, caught below, and accept
        // comments in the file.
        auto j = nlohmann::json::parse(*text, nullptr, true, true);
        if (!j.is_object() || !j.contains("fps") || !j["fps"].is_number() || !j.contains("frames") || !j["frames"].is_array()) {
            error = "video file " + clip + " is broken: it needs \"fps\" and a \"frames\" list";
            return false;
        }
        double rate = j["fps"].get<double>();
        if (!std::isfinite(rate) || rate <= 0 || rate > 240) {
            error = "video file " + clip + " is broken: fps must be above 0 and at most 240";
            return false;
        }
        if (j["frames"].empty() || j["frames"].size() > kMaxFrames) {
            error = "video file " + clip + " is broken: it has no frames or too many";
            return false;
        }
        std::vector<std::string> names;
        for (const auto& f : j["frames"]) {
            if (!f.is_string()) {
                error = "video file " + clip + " is broken: a frame is not a resource path";
                return false;
            }
            names.push_back(f.get<std::string>());
        }
        // Every frame must be a real picture before anything plays: a half-shown clip is worse than none.
        for (const auto& name : names) {
            auto frameFile = Resources::FindFile(name, true);
            if (!frameFile || !SpriteCatalog::PngSize(*frameFile)) {
                error = "video file " + clip + " is broken: frame " + name + " is missing or not a PNG picture";
                return false;
            }
        }
        // Set together and only after the checks have passed, so fps is above 0 whenever frames is
        // not empty.
        fps = rate;
        frames = std::move(names);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = "video file " + clip + " is broken: " + e.what();
        return false;
    }
}

void VideoPlayer::Fail(const std::string& message)
{
    playing = false;
    onError.Invoke(message);
}

void VideoPlayer::Play()
{
    std::string error;
    if (!Load(error)) {
        Fail(error);
        return;
    }
    playing = true;
    time = 0;
    // No picture has index -1, so ShowFrame is sure to set the first one, even on a replay.
    frame = -1;
    ShowFrame();
}

void VideoPlayer::Stop()
{
    playing = false;
}

void VideoPlayer::ShowFrame()
{
    if (frames.empty()) {
        return;
    }
    int index = static_cast<int>(std::floor(time * fps));
    // With 16 frames at 8 fps, time 2.5 gives index 20: a looping clip shows picture 4, otherwise
    // the index stays at 15.
    index = loop ? index % static_cast<int>(frames.size()) : std::min(index, static_cast<int>(frames.size()) - 1);
    if (index == frame) {
        return;
    }
    frame = index;
    if (Image* image = GetObject().GetComponent<Image>()) {
        image->SetSprite(frames[static_cast<std::size_t>(index)]);
    }
}

void VideoPlayer::OnFirstFrame()
{
    // A Play called before the first frame is left running, not restarted.
    if (playOnAwake && !playing) {
        Play();
    }
}

void VideoPlayer::OnFrame()
{
    if (!playing) {
        return;
    }
    time += Time::UnscaledDeltaTime();
    if (!loop && time >= Length()) {
        time = Length();
        ShowFrame();
        // Off before the event, so a listener may start the clip again and it stays playing.
        playing = false;
        onFinished.Invoke();
        return;
    }
    ShowFrame();
}

void VideoPlayer::ReadProperties(Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("clip", clip);
    properties.Read("playOnAwake", playOnAwake);
    properties.Read("loop", loop);
}

} // namespace eng
