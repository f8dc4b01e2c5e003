// The AnimationData record as the data texts write it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ron/reader.hpp"
#include "zephyrion_interface/src/animation.hpp"

namespace {

using engine::ron::ErrorKind;
using engine::ron::from_str;
using namespace zephyrion_interface::animation;

// Fields may come in either order, the record name may be left out, and trailing commas are fine.
// A whole number reads as a float, and the unknown field `looping` is skipped together with its
// list.
TEST(AnimationDataText, DirectionFormsAndFieldOrder) {
  const std::vector<std::pair<const char*, AnimationData>> cases = {
      {"(direction: Forward, frame_duration: 0.1)", {AnimationDirection::forward(), 0.1f}},
      {"(frame_duration: 0.1, direction: Forward)", {AnimationDirection::forward(), 0.1f}},
      {"AnimationData(direction: None, frame_duration: 1)", {AnimationDirection::none(), 1.0f}},
      {"(direction: PingPong(Forward), frame_duration: 0.25, looping: [true])",
       {AnimationDirection::ping_pong_towards(PingPongDirection::Forward), 0.25f}},
      {"(direction: PingPong(Backward,), frame_duration: 0.2,)",
       {AnimationDirection::ping_pong_towards(PingPongDirection::Backward), 0.2f}},
  };
  for (const auto& [text, expected] : cases) {
    const auto r = from_str<AnimationData>(text);
    // Stops here on a failed read, because the next line takes the value out of the result.
    ASSERT_TRUE(r) << text << ": " << r.error().message();
    EXPECT_EQ(*r, expected) << text;
  }
}

TEST(AnimationDataText, Faults) {
  struct Case {
    const char* text;
    ErrorKind kind;
    std::string detail;
  };
  // Backward is a direction inside PingPong but not one of its own, so it is an unknown variant of
  // the outer type. A wrong record name is refused, although leaving the name out is allowed.
  const std::vector<Case> cases = {
      {"(direction: Forward)", ErrorKind::MissingField, "frame_duration"},
      {"(frame_duration: 0.1)", ErrorKind::MissingField, "direction"},
      {"(direction: Forward, direction: None, frame_duration: 0.1)", ErrorKind::DuplicateField, "direction"},
      {"(direction: PingPong, frame_duration: 0.1)", ErrorKind::ExpectedPayload, "PingPong"},
      {"(direction: Backward, frame_duration: 0.1)", ErrorKind::UnknownVariant, "AnimationDirection"},
      {"(direction: PingPong(Up), frame_duration: 0.1)", ErrorKind::UnknownVariant, "PingPongDirection"},
      {"Animation(direction: None, frame_duration: 0.1)", ErrorKind::DifferentRecordName, "AnimationData"},
  };
  for (const Case& c : cases) {
    const auto r = from_str<AnimationData>(c.text);
    ASSERT_FALSE(r) << c.text;
    EXPECT_EQ(r.error().kind, c.kind) << c.text << ": " << r.error().message();
    // The error keeps the culprit in different members: `field` for a missing or repeated field,
    // `name` for the enum, variant or record in the other kinds.
    const std::string detail = c.kind == ErrorKind::MissingField || c.kind == ErrorKind::DuplicateField
                                   ? r.error().field
                                   : r.error().name;
    EXPECT_EQ(detail, c.detail) << c.text;
  }
  // These all parse as numbers and are turned down by a check on the finished record, which is why
  // the position is its start, 1:1, and not that of the number.
  for (const char* duration : {"-0.1", "NaN", "inf", "-inf"}) {
    const auto r = from_str<AnimationData>(std::string("(direction: Forward, frame_duration: ") + duration + ")");
    ASSERT_FALSE(r) << duration;
    EXPECT_EQ(r.error().message(),
              "1:1: Invalid `AnimationData`: frame_duration must be a finite number of seconds, 0 or more");
  }
  EXPECT_TRUE(from_str<AnimationData>("(direction: Forward, frame_duration: 0)"));  // steps every frame
  // The list is compared in order, so it also pins the order in which the variants are offered to
  // the reader of the message.
  EXPECT_EQ(from_str<AnimationData>("(direction: Up, frame_duration: 0.1)").error().expected,
            (std::vector<std::string>{"None", "Forward", "PingPong"}));
}

}  // namespace
