/*
 * Replays recorded dice throws on a list of die objects. The first frame places the roll position,
 * parses the recordings, creates the dice and colours them. A throw then sets up its state and
 * timer in PlayDiceAnimation, and OnFrame turns the timer's seconds into a frame index and applies
 * that frame's poses until CompleteReplay settles the dice and runs the callback. A die's index in
 * rollingDices is the Id its entries carry in the recordings. During a replay playingIndex names
 * the recording shown, while animIndex has already moved on to the next one.
 */
#include "tables/dice/LoadAndPlayAnimationFile.h"

#include "core/AudioManager.h"
#include "core/TimerPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/RenderBackend.h"
#include "tables/dice/DieSkin.h"

#include <algorithm>

ENG_REGISTER_COMPONENT(LoadAndPlayAnimationFile);

namespace {

// The sound manager when sound effects are on, else null.
AudioManager* EffectsOn()
{
    // Callers test a single pointer for both cases, no sound manager and effects switched off.
    AudioManager* audio = AudioManager::Existing();
    return audio != nullptr && audio->isSfxOn ? audio : nullptr;
}

// A recording path names a file under the assets folder; absolute paths and ".." name nothing.
std::optional<std::filesystem::path> RecordingFile(const std::string& path)
{
    std::filesystem::path relative(path);
    if (path.empty() || relative.is_absolute()) {
        return std::nullopt;
    }
    // Whole path components are compared, so "throws/../x.json" is refused while
    // "throws/a..b.json" passes.
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    return eng::Resources::AssetsDir() / relative;
}

} // namespace

void LoadAndPlayAnimationFile::ReadProperties(eng::Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("dicesCount", dicesCount);
    properties.Read("diceTemplate", diceTemplate);
    properties.Read("rollAnimationFiles", rollAnimationFiles);
    properties.Read("diceMaterial", diceMaterial);
    properties.Reference("diceSpawnPos", diceSpawnPos);
    properties.Reference("diceRollPosition", diceRollPosition);
}

// The order matters: the roll position is the parent of the dice and, without a spawn point, also
// their starting place, so it is set before they are made. The material comes last because
// SetDiceMaterial only reaches dice already in rollingDices.
void LoadAndPlayAnimationFile::OnFirstFrame()
{
    SetDiceRollPosition();
    LoadRecordings();
    if (!animationsJson.empty()) {
        const RollAnimation& first = animationsJson.front();
        std::string frame = "[";
        if (!first.frames.empty()) {
            for (std::size_t i = 0; i < first.frames[0].size(); ++i) {
                frame += (i > 0 ? "," : "") + RollAnimation::FormatEntry(first.frames[0][i]);
            }
        }
        frame += "]";
        eng::Log::Info("Json array is : " + frame);
        eng::Log::Info("node length is :" + std::to_string(first.frames.size()));
    }
    CreateDiceIfMissing();
    SetDiceMaterial(diceMaterial);
}

void LoadAndPlayAnimationFile::LoadRecordings()
{
    animationsJson.clear();
    for (const std::string& path : rollAnimationFiles) {
        std::optional<std::filesystem::path> file = RecordingFile(path);
        std::optional<std::string> text = file ? eng::Resources::ReadFile(*file) : std::nullopt;
        if (!text) {
            eng::Log::Error("Roll animation " + path + " cannot be read; it is left out");
            continue;
        }
        std::string error;
        // Parse keeps only entries with an Id from 0 to dicesCount - 1. GetLastFrameDiceRotations
        // and PlayDiceAnimation index their arrays by that Id without a check, so dicesCount must
        // not shrink after loading.
        std::optional<RollAnimation> animation = RollAnimation::Parse(*text, dicesCount, error);
        if (!animation) {
            eng::Log::Error("Roll animation " + path + " is broken (" + error + "); it is left out");
            continue;
        }
        animationsJson.push_back(std::move(*animation));
    }
    if (animationsJson.empty()) {
        eng::Log::Error("The dice view has no usable roll animation; throws end at once");
    }
}

void LoadAndPlayAnimationFile::SetDiceRollPosition()
{
    eng::Vec2 screen = eng::App::Current() ? eng::App::Current()->Renderer().ScreenSize() : eng::Vec2{1280, 720};
    if (eng::Object* roll = diceRollPosition.Get()) {
        // 2400x1080 gives 2.22 and counts as wide; 1280x720, the size assumed without a running
        // app, gives 1.78 and does not. A height of zero counts as not wide, which avoids the
        // division.
        bool wide = screen.y > 0 && screen.x / screen.y >= 2.0f;
        roll->SetLocalPosition(wide ? eng::Vec3{-7.8f, -25.5f, -59.5f} : eng::Vec3{-9.024f, -25.27f, -59.55f});
    }
    if (eng::Object* shadow = GetObject().FindChild("ShadowCube")) {
        shadow->SetLocalPosition({-4.89f, -30.54f, -45.05f});
    }
}

void LoadAndPlayAnimationFile::CreateDiceIfMissing()
{
    // One lost die is enough to rebuild the whole set, because positions in the list must match
    // the Ids. A negative dicesCount is taken as zero.
    bool missing = rollingDices.size() != static_cast<std::size_t>(std::max(dicesCount, 0)) ||
                   std::any_of(rollingDices.begin(), rollingDices.end(), [](const auto& d) { return !d; });
    if (missing) {
        CreateDice();
    }
}

void LoadAndPlayAnimationFile::CreateDice()
{
    for (auto& die : rollingDices) {
        eng::Object::Destroy(die.Get());
    }
    rollingDices.clear();
    // Without a roll position the dice hang under this object, and recorded poses are then
    // relative to it.
    eng::Object* parent = diceRollPosition.Get() ? diceRollPosition.Get() : &GetObject();
    eng::Vec3 spawn = diceSpawnPos ? diceSpawnPos->Position() : parent->Position();
    for (int i = 0; i < dicesCount; ++i) {
        eng::Object* die = eng::Instantiate(diceTemplate, parent);
        if (die == nullptr) {
            // Without its template a die is a bare object: it still moves, it is just not drawn as a die.
            die = &eng::Object::Create("Die", parent);
        }
        die->SetName("Die" + std::to_string(i));
        // World coordinates here, unlike the local ones in ApplyEntry, so the die starts at the
        // spawn point wherever its parent stands.
        die->SetPosition(spawn);
        die->SetRotation(defaultRotation);
        rollingDices.emplace_back(die);
    }
}

void LoadAndPlayAnimationFile::SetDiceMaterial(const std::vector<DiceMaterial>& materials)
{
    if (materials.empty()) {
        return;
    }
    // OnFirstFrame passes diceMaterial itself, which makes this a self-assignment; the vector
    // keeps its contents then.
    diceMaterial = materials;
    for (const auto& die : rollingDices) {
        eng::Object* body = die ? die->GetChild(0) : nullptr;
        if (body == nullptr) {
            continue;
        }
        DieSkin* skin = body->GetComponent<DieSkin>();
        if (skin == nullptr) {
            skin = &body->AddComponent<DieSkin>();
        }
        skin->SetMaterials(materials);
    }
}

std::vector<eng::Ref<eng::Object>> LoadAndPlayAnimationFile::GetDiceReferences() const
{
    return rollingDices;
}

std::vector<eng::Vec3> LoadAndPlayAnimationFile::GetLastFrameDiceRotations() const
{
    std::vector<eng::Vec3> rotations(static_cast<std::size_t>(std::max(dicesCount, 0)));
    if (animationsJson.empty()) {
        return rotations;
    }
    // PlayDiceAnimation advances animIndex as soon as a throw starts, so this must be asked before
    // RollDice to learn how that throw will end; during the replay it already describes the
    // following one.
    const RollAnimation& next = animationsJson[static_cast<std::size_t>(animIndex) % animationsJson.size()];
    for (const RollAnimation::Entry& entry : next.lastFrame) {
        rotations[static_cast<std::size_t>(entry.id)] = entry.rotation;
    }
    return rotations;
}

void LoadAndPlayAnimationFile::RollDice(std::function<void()> callback)
{
    if (AudioManager* audio = EffectsOn()) {
        // The loop starts before the replay and is ended by CompleteReplay, OnHide or OnDestroyed
        // through rollingSoundOn. With no usable recording the next OnFrame completes the throw
        // and stops it.
        audio->PlaySfx(RollingSound, true, 0.0f);
        rollingSoundOn = true;
    }
    PlayDiceAnimation(std::move(callback));
}

void LoadAndPlayAnimationFile::RollDice()
{
    PlayDiceAnimation(nullptr);
}

// Sets up all the state OnFrame reads. Calling it during a replay restarts with the next
// recording: the old timer is released and the old callback is replaced without having run.
void LoadAndPlayAnimationFile::PlayDiceAnimation(std::function<void()> callback)
{
    isPlayingAnimation = true;
    if (animationsJson.empty()) {
        playingIndex = -1;
        noOfFrames = 0;
    } else {
        animIndex = std::clamp(animIndex, 0, static_cast<int>(animationsJson.size()) - 1);
        playingIndex = animIndex;
        noOfFrames = static_cast<std::int32_t>(animationsJson[static_cast<std::size_t>(playingIndex)].frames.size());
    }
    // 70 frames last 70 / 35 = 2 seconds. No frames give a length of zero, for which no timer is
    // started and OnFrame completes at once.
    animationLengthInSeconds = static_cast<float>(noOfFrames) / framesPerSecond;
    currentFrameNumber = 0;
    previousFrameNumber = -1;
    animationTime = 0.0f;

    TimerPool& pool = TimerPool::Instance();
    pool.ReleaseTimer(animationTimer);
    animationTimer.Reset();
    if (animationLengthInSeconds > 0.0f) {
        eng::Ref<LoadAndPlayAnimationFile> self(this);
        animationTimer = pool.GetTimer(TimerPool::TimerType::Pool);
        animationTimer.StartTimer(
            animationLengthInSeconds, false,
            [self] {
                // The callback only gives the timer back and leaves completion to OnFrame, which
                // reads an empty timer as a finished replay. It holds a reference instead of a
                // bare pointer and does nothing once the player is gone.
                if (LoadAndPlayAnimationFile* player = self.Get()) {
                    TimerPool::Instance().ReleaseTimer(player->animationTimer);
                    player->animationTimer.Reset();
                }
            },
            0.0f, nullptr, false);
    }

    if (rollingDices.empty()) {
        CreateDice();
    } else {
        ResetDicePositions();
    }

    // One slot per die, zeroed first, so a die without a resting pose does not keep values from
    // the previous throw.
    lastFrameDicePos.assign(static_cast<std::size_t>(std::max(dicesCount, 0)), eng::Vec3{});
    lastFrameDiceRot.assign(lastFrameDicePos.size(), eng::Vec3{});
    if (playingIndex >= 0) {
        for (const RollAnimation::Entry& entry : animationsJson[static_cast<std::size_t>(playingIndex)].lastFrame) {
            lastFrameDicePos[static_cast<std::size_t>(entry.id)] = entry.position;
            lastFrameDiceRot[static_cast<std::size_t>(entry.id)] = entry.rotation;
        }
        // Recordings are played in turn and wrap around: with three of them the order is 0, 1, 2,
        // 0.
        animIndex = (animIndex + 1) % static_cast<int>(animationsJson.size());
    }
    onAnimationComplete = std::move(callback);
}

void LoadAndPlayAnimationFile::ResetDicePositions()
{
    eng::Object* parent = diceRollPosition.Get() ? diceRollPosition.Get() : &GetObject();
    eng::Vec3 spawn = diceSpawnPos ? diceSpawnPos->Position() : parent->Position();
    for (const auto& die : rollingDices) {
        if (eng::Object* object = die.Get()) {
            object->SetPosition(spawn);
            object->SetRotation(defaultRotation);
        }
    }
}

void LoadAndPlayAnimationFile::SetToLastFramePoses()
{
    // With no recording chosen there is no resting pose, and the dice stay where they are.
    if (playingIndex < 0) {
        return;
    }
    const RollAnimation& playing = animationsJson[static_cast<std::size_t>(playingIndex)];
    for (const RollAnimation::Entry& entry : playing.lastFrame) {
        ApplyEntry(entry);
    }
}

void LoadAndPlayAnimationFile::ApplyEntry(const RollAnimation::Entry& entry)
{
    // The Id was checked against dicesCount when the file was parsed, but the list of dice may
    // have another length by now, so it is checked again here.
    if (entry.id < 0 || static_cast<std::size_t>(entry.id) >= rollingDices.size()) {
        return;
    }
    eng::Object* die = rollingDices[static_cast<std::size_t>(entry.id)].Get();
    if (die == nullptr) {
        return;
    }
    die->SetLocalPosition(entry.position);
    die->SetLocalEulerAngles(entry.rotation);
}

void LoadAndPlayAnimationFile::OnFrame()
{
    if (!isPlayingAnimation) {
        return;
    }
    // An empty timer means that it has run out or was never started; taking the full length makes
    // progress 1 and lets this frame finish the replay.
    float elapsed = animationTimer ? animationTimer.GetCurrentSeconds() : animationLengthInSeconds;
    animationTime = elapsed;
    float progress = animationLengthInSeconds > 0.0f ? std::min(1.0f, elapsed / animationLengthInSeconds) : 1.0f;

    if (playingIndex >= 0 && noOfFrames > 0) {
        const RollAnimation& playing = animationsJson[static_cast<std::size_t>(playingIndex)];
        // The index is rounded down: with 70 frames, progress 0.5 gives 69 * 0.5 = 34.5 and so
        // frame 34. The last frame, 69, is reached only at progress 1.
        int frame = std::clamp(static_cast<int>(static_cast<float>(noOfFrames - 1) * progress), 0, noOfFrames - 1);
        // When the screen refreshes faster than the recording, the same index comes up again;
        // skipping it keeps the frame's collision sounds from repeating.
        if (frame != previousFrameNumber) {
            const RollAnimation::Frame& entries = playing.frames[static_cast<std::size_t>(frame)];
            // Dice that a far-ahead frame does not list are at rest: put everyone at rest first.
            if (frame > previousFrameNumber + 5 && static_cast<int>(entries.size()) < dicesCount) {
                SetToLastFramePoses();
            }
            AudioManager* audio = EffectsOn();
            for (const RollAnimation::Entry& entry : entries) {
                ApplyEntry(entry);
                if (entry.isCollided && audio != nullptr) {
                    audio->PlaySfx(CollisionSound, false, 0.0f);
                }
            }
            currentFrameNumber = frame;
        }
        previousFrameNumber = frame;
    }

    if (progress >= 1.0f) {
        CompleteReplay();
    }
}

// The callback comes last, after the state, timer and sound are cleared, because it may start
// another throw. Stopping the sound or releasing the timer after it would cut off that new throw.
void LoadAndPlayAnimationFile::CompleteReplay()
{
    isPlayingAnimation = false;
    currentFrameNumber = 0;
    previousFrameNumber = -1;
    // A device frame may have skipped a die's last listing; the recording's resting poses are exact.
    SetToLastFramePoses();
    TimerPool::Instance().ReleaseTimer(animationTimer);
    animationTimer.Reset();
    StopRollingSound();
    // Moved out and cleared before the call, so a callback that starts a new throw can store its
    // own callback without having it wiped here.
    std::function<void()> callback = std::move(onAnimationComplete);
    onAnimationComplete = nullptr;
    if (callback) {
        callback();
    }
}

void LoadAndPlayAnimationFile::StopRollingSound()
{
    // Only this view's own rattle: another looping effect is left playing.
    if (!rollingSoundOn) {
        return;
    }
    rollingSoundOn = false;
    // Asks for the manager itself and not EffectsOn, so the loop is also stopped when effects were
    // switched off during the throw.
    if (AudioManager* audio = AudioManager::Existing()) {
        audio->StopLoopSFX();
    }
}

void LoadAndPlayAnimationFile::OnHide()
{
    // Only the sound ends; the replay state, timer and callback are kept.
    StopRollingSound();
}

void LoadAndPlayAnimationFile::OnDestroyed()
{
    // The pending callback is not run: a throw cut short by destruction never reports completion.
    StopRollingSound();
    TimerPool::Instance().ReleaseTimer(animationTimer);
    animationTimer.Reset();
}
