/*
 * Moves the child between two corners at a time. RotateAroundSquare resets the flags and sets the
 * top edge as the first leg, Step advances travelTime from 0 to 1, and StartLeg chains the next
 * edge. The flags isDown, isleft and isUp tell which later legs have begun, and so which corner
 * comes next.
 */
#include "tables/RotateObjectArondCard.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cstdio>
#include <string>

namespace {

std::string PointText(eng::Vec3 p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

} // namespace

void RotateObjectArondCard::RotateAroundSquare(eng::Object& parent, eng::Object& childObject, float time, MovemenType type)
{
    isRight = isDown = isleft = isUp = false;
    child = eng::Ref<eng::Object>(&childObject);
    childObject.SetActive(true);
    duration = time;
    const eng::Vec2 size = parent.Rect().sizeDelta;
    const eng::Vec2 pivot = parent.Rect().pivot;
    // With pivot (0.5, 0.5) and size 100 by 140, x is -50 and y is -70, which puts the top-left
    // corner at (-50, 70).
    rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    source = TopLeft();
    destination = TopRight();
    travelTime = 0;
    moveType = type;
    isRotationStart = true;
    eng::Log::Info("Source : " + PointText(source) + " ,Destination : " + PointText(destination));
}

void RotateObjectArondCard::StartLeg(const char* tag, eng::Vec3 to)
{
    // Must come before destination is overwritten, as the corner just reached is where the new leg
    // starts.
    source = destination;
    destination = to;
    travelTime = 0;
    eng::Log::Info(std::string(tag) + " Source : " + PointText(source) + " ,Destination : " + PointText(destination));
}

void RotateObjectArondCard::Step(float deltaTime)
{
    eng::Object* walker = child.Get();
    if (!isRotationStart || walker == nullptr) {
        return;
    }
    // All three flags set and progress at 1 mean that the fourth leg is done. isRotationStart
    // stays true, so this return is what keeps later frames from moving the child.
    if (isDown && isleft && isUp && travelTime >= 1.0f) {
        walker->SetActive(false);
        return;
    }
    // Progress is a fraction of a leg: a duration of 0.5 with frames of 0.125 adds 0.25 a frame,
    // four frames an edge. A duration of 0 or less finishes a leg in one frame.
    travelTime += duration > 0.0f ? deltaTime / duration : 1.0f;
    // The end of a leg is its corner exactly, so the next leg starts from there.
    walker->SetLocalPosition(travelTime >= 1.0f ? destination : eng::Vec3::Lerp(source, destination, travelTime));
    if (moveType != MovemenType::Square || travelTime < 1.0f) {
        return;
    }
    if (!isDown) {
        isDown = true;
        StartLeg("<<MoveTTD>>", BottomRight());
    } else if (!isleft) {
        isleft = true;
        StartLeg("<<MoveRTL>>", BottomLeft());
    } else if (!isUp) {
        isUp = true;
        StartLeg("<<MoveDTP>>", TopLeft());
    } else {
        walker->SetActive(false);
    }
}
