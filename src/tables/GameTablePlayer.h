#pragma once

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {
class Image;
class Object;
} // namespace eng
class GiftModel;
class ObjectMovementHelper;

// One seat widget's gift presentation: plays a gift's flight from the sender's seat to this seat and leaves
// the gift's picture resting on the seat.
//
// The seat widget contract (every table scene's seat widgets carry these children):
//   "Gift_N"      the seat's gift button (N its index among the seats), an Image that fades once a gift landed;
//   "GiftItem"    where a plain gift starts and lands (hidden; its position is what counts);
//   "GiftItemGif" where an animated gift lands (hidden);
//   "GiftStatic"  the gift resting on the seat (an Image, hidden until a gift has landed);
//   "ChatBG/Text" the chat bubble and its label (hidden; read by the table screen).
// The flying copy is the prefab "GiftFlight" (an Image with a SpriteSequencePlayer), made under the widget
// at the size of the part it lands on, and destroyed 5 s after it lands. The sender's widget is found by name among this widget's siblings.
class GameTablePlayer : public eng::Component {
public:
    static constexpr const char* FlightPrefab = "GiftFlight";
    static constexpr float FlightSeconds = 0.5f;
    static constexpr float RestSeconds = 5.0f;

    void OnFirstFrame() override;

    // A gift from the seat named `senderName` to this seat.
    void MoveAnimatedGift(const std::string& senderName, const GiftModel& gift);
    void MoveNormalGiftItem(const std::string& senderName, const GiftModel& gift);
    // The seat is refilled: the resting gift and a flight still in the air go, the gift button is whole.
    void ClearGift();
    // Seating put a player on this seat: another player than the one the gift went to clears it.
    void SeatFilledBy(const std::string& playerName);

    ObjectMovementHelper* objectMovementHelper = nullptr;
    std::vector<std::string> animatedGifts;
    eng::Ref<eng::Image> giftIcon;
    eng::Color giftColor{1, 1, 1, 0.1f};

private:
    void TakeParts();
    // The copy that flies, shown at its first picture's native size; null without the prefab.
    eng::Object* MakeFlight(const std::vector<std::string>& frames, bool animated);
    void Fly(eng::Object& flight, eng::Object* from, eng::Object* to);

    eng::Ref<eng::Object> flight;
    eng::Color giftIconColor{1, 1, 1, 1};
    bool taken = false;
    std::string seatedPlayer;
};
