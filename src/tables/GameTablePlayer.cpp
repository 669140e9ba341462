/*
 * Shows a gift arriving at a seat: a copy of the flight prefab moves from the sender's widget to
 * this one, waits there, and then gives way to the seat's static picture. Both Move methods
 * prepare the seat's parts, ask MakeFlight for the copy and hand it to Fly, whose callbacks finish
 * the work after the call has returned. The flight reference and the saved button colour are
 * shared with ClearGift, which undoes the display when another player takes the seat.
 */
#include "tables/GameTablePlayer.h"

#include "core/AudioManager.h"
#include "core/GiftModel.h"
#include "core/ObjectMovementHelper.h"
#include "core/SpriteSequencePlayer.h"
#include "core/TimerPool.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "tables/GiftArt.h"

ENG_REGISTER_COMPONENT(GameTablePlayer);

namespace {

void Show(eng::Object* object, bool shown)
{
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// The gift pictures are drawings that scale to any size: the seat widget's parts give the size.
void ShowSprite(eng::Object* object, const std::string& sprite)
{
    // A null object and an object without an Image are treated alike: nothing is drawn and nothing
    // fails.
    if (auto* image = object == nullptr ? nullptr : object->GetComponent<eng::Image>()) {
        image->SetSprite(sprite);
        image->SetPreserveAspect(true);
    }
}

} // namespace

void GameTablePlayer::OnFirstFrame()
{
    TakeParts();
}

void GameTablePlayer::TakeParts()
{
    // Both Move methods call this too, since a gift can arrive before the first frame. The work
    // must run once only: a second pass after a gift would read the faded button colour and save
    // it as the original.
    if (taken) {
        return;
    }
    taken = true;
    eng::Object& self = GetObject();
    objectMovementHelper = self.GetComponent<ObjectMovementHelper>();
    if (objectMovementHelper == nullptr) {
        objectMovementHelper = &self.AddComponent<ObjectMovementHelper>();
    }
    animatedGifts.clear();
    // The button's name depends on the widget's place among its siblings: the widget at index 2
    // looks for "Gift_2".
    if (eng::Object* button = self.FindChild("Gift_" + std::to_string(self.GetSiblingIndex()))) {
        giftIcon = eng::Ref<eng::Image>(button->GetComponent<eng::Image>());
    }
    if (eng::Image* icon = giftIcon.Get()) {
        // The untouched colour is kept for ClearGift. The faded one has the same red, green and
        // blue with alpha 0.1.
        giftIconColor = icon->GetColor();
        giftColor = giftIconColor;
        giftColor.a = 0.1f;
    }
}

void GameTablePlayer::MoveAnimatedGift(const std::string& senderName, const GiftModel& gift)
{
    TakeParts();
    eng::Object& self = GetObject();
    // The button fades when the gift sets off, not when it lands.
    if (eng::Image* icon = giftIcon.Get()) {
        icon->SetColor(giftColor);
    }
    eng::Object* landing = self.FindChild("GiftItemGif");
    Show(landing, false);
    Show(self.FindChild("GiftItem"), false);
    const std::vector<std::string> frames = GiftArt::Frames(gift.name);
    if (const auto sound = GiftArt::Sound(gift.name)) {
        if (AudioManager* audio = AudioManager::Existing()) {
            audio->PlaySfx(*sound, false, 0.0f);
        }
    }
    eng::Object* resting = self.FindChild("GiftStatic");
    // The resting picture is set while it is still hidden, so the landing callback only has to
    // show it. Frames returns at least one entry, the neutral box if need be, so back() is valid.
    ShowSprite(resting, frames.back());
    Show(resting, false);
    if (eng::Object* copy = MakeFlight(frames, true)) {
        // The flight starts at the sender's "GiftItem" for animated gifts as well; only the
        // landing part differs.
        eng::Object* sender = self.Parent() == nullptr ? nullptr : self.Parent()->FindChild(senderName);
        Fly(*copy, sender == nullptr ? nullptr : sender->FindChild("GiftItem"), landing);
    }
}

void GameTablePlayer::MoveNormalGiftItem(const std::string& senderName, const GiftModel& gift)
{
    TakeParts();
    eng::Object& self = GetObject();
    if (eng::Image* icon = giftIcon.Get()) {
        icon->SetColor(giftColor);
    }
    Show(self.FindChild("GiftItemGif"), false);
    eng::Object* landing = self.FindChild("GiftItem");
    Show(landing, false);
    const std::string picture = GiftArt::Picture(gift.name);
    eng::Object* resting = self.FindChild("GiftStatic");
    ShowSprite(resting, picture);
    Show(resting, false);
    // A list of one picture with animated false: the copy takes the size of "GiftItem" and no
    // frame sequence is started.
    if (eng::Object* copy = MakeFlight({picture}, false)) {
        eng::Object* sender = self.Parent() == nullptr ? nullptr : self.Parent()->FindChild(senderName);
        Fly(*copy, sender == nullptr ? nullptr : sender->FindChild("GiftItem"), landing);
    }
}

eng::Object* GameTablePlayer::MakeFlight(const std::vector<std::string>& frames, bool animated)
{
    // A seat has one flying copy at a time. Once the earlier copy is destroyed, its pending
    // callback finds an empty Ref and does not reveal the static picture ahead of the new flight.
    if (eng::Object* earlier = flight.Get()) {
        earlier->Destroy();
    }
    eng::Object* copy = eng::Instantiate(FlightPrefab, &GetObject());
    flight = eng::Ref<eng::Object>(copy);
    if (copy == nullptr) {
        return nullptr;
    }
    ShowSprite(copy, frames.front());
    // The copy flies at the size of the part it lands on.
    if (eng::Object* landing = GetObject().FindChild(animated ? "GiftItemGif" : "GiftItem")) {
        copy->Rect().sizeDelta = landing->Rect().sizeDelta;
    }
    copy->SetActive(true);
    if (animated) {
        if (auto* player = copy->GetComponent<SpriteSequencePlayer>()) {
            player->SetSprites(frames);
            // Integer division picks the middle: 8 frames give 4, and 7 give 3.
            const int stopFrame = static_cast<int>(frames.size()) / 2;
            player->PlaySprites(SpriteSequencePlayer::PlayMode::NoOfTimePlay, 0.5f, stopFrame, 0.0f, 3);
        }
    }
    return copy;
}

void GameTablePlayer::Fly(eng::Object& copy, eng::Object* from, eng::Object* to)
{
    // Without a landing part the copy ends on the seat widget itself.
    const eng::Vec3 end = to != nullptr ? to->Position() : GetObject().Position();
    // A sender without a seat widget (or without its "GiftItem") sends from the receiver's own place.
    const eng::Vec3 start = from != nullptr ? from->Position() : end;
    copy.SetPosition(start);
    eng::Ref<GameTablePlayer> self(this);
    eng::Ref<eng::Object> flying(&copy);
    // Captures Refs instead of pointers, because both the seat and the copy can be gone by the
    // time the pool's timer fires. The two waits add up: 0.5 s of flight and 5 s of rest put the
    // static picture on the seat about 5.5 s after the start.
    auto landed = [self, flying](IObjectMovementEndCallbackData*) {
        TimerPool::Instance().Invoke(RestSeconds, [self, flying] {
            GameTablePlayer* seat = self.Get();
            eng::Object* flown = flying.Get();
            if (seat == nullptr || flown == nullptr) {
                return; // the seat was refilled or the scene is gone: nothing rests
            }
            flown->Destroy();
            Show(seat->GetObject().FindChild("GiftStatic"), true);
        });
    };
    if (objectMovementHelper != nullptr) {
        objectMovementHelper->Linear(copy, start, end, 0.0f, FlightSeconds, false, landed);
    } else {
        // Without the helper the copy jumps to its end and the landing step runs at once. Its
        // argument is unused, so null will do, and the rest period still applies.
        copy.SetPosition(end);
        landed(nullptr);
    }
}

void GameTablePlayer::ClearGift()
{
    // Destroying the copy also disarms a landing callback that is still waiting, so the static
    // picture hidden below stays hidden.
    if (eng::Object* copy = flight.Get()) {
        copy->Destroy();
    }
    flight = {};
    Show(GetObject().FindChild("GiftStatic"), false);
    if (eng::Image* icon = giftIcon.Get()) {
        icon->SetColor(giftIconColor);
    }
}

void GameTablePlayer::SeatFilledBy(const std::string& playerName)
{
    // Seating the same name again keeps the gift, so repeated seat updates do not wipe it. An
    // empty name differs from a seated player's name and therefore clears the gift too.
    if (playerName != seatedPlayer) {
        ClearGift();
    }
    seatedPlayer = playerName;
}
