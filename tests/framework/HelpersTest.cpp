/*
 * Pins the results of the framework's small static helpers: transform edits, jump and curve
 * formulas, marker placement, number, date and colour text, enum parsing and shuffling. Tests that
 * need scene objects or the captured log run on the engine fixture through the HelpersTest alias;
 * the others are plain TESTs. The case tables stream their input into the failure message, so a
 * broken row can be told from its neighbours. Two plain tests touch global state: the shuffle
 * seeds Random, and the countdown replaces the clock and must put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/ColorExtend.h"
#include "framework/CurrencyType.h"
#include "framework/DateTimeConverter.h"
#include "framework/GameState.h"
#include "framework/GenericExtentions.h"
#include "framework/MovementExtend.h"
#include "framework/ShapeTransform.h"
#include "framework/StringExtend.h"
#include "framework/TransformExtend.h"
#include "tests/support/EngineTest.h"

using HelpersTest = EngineTest;

TEST_F(HelpersTest, LocalRotationBringsZIntoPlusMinus180) {
    struct Case {
        float z, expected;
    };
    // The 3D getter takes 360 off angles above 180, so 270 reads as -90 and 190 as -170, while 180
    // itself stays. The 2D getter returns the same angle unwrapped, so values from the two can't
    // be compared directly.
    for (Case c : {Case{270, -90}, Case{180, 180}, Case{90, 90}, Case{190, -170}}) {
        GameObject* g = GameObject::Create("R");
        g->transform()->SetLocalEulerAngles({0, 0, c.z});
        EXPECT_NEAR(TransformExtend::GetLocalRotation(g->transform()).z, c.expected, 1e-3f) << c.z;
        EXPECT_NEAR(TransformExtend::GetLocalRotation2D(g->transform()), c.z, 1e-3f) << "2D reads 0..360";
    }
}

TEST_F(HelpersTest, CoordinateSettersChangeOneAxisOnly) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->SetPosition({10, 0, 0});
    GameObject* g = GameObject::Create("G", parent->transform());
    TransformExtend::SetLocalPosition(g->transform(), 1, 2, 3);
    // SetY writes the world position. Under a parent at x = 10, local (1, 2, 3) is world (11, 2,
    // 3), and only y changes, giving (11, 7, 3).
    TransformExtend::SetY(g->transform(), 7);
    EXPECT_EQ(g->transform()->position(), Vector3(11, 7, 3));
    // Adds to the local value instead of replacing it: 1 + 2 = 3, which the parent's 10 turns into
    // world x 13.
    TransformExtend::AddLocalX(g->transform(), 2);
    EXPECT_EQ(g->transform()->localPosition(), Vector3(3, 7, 3));
    EXPECT_FLOAT_EQ(TransformExtend::GetPosX(g->transform()), 13);
    TransformExtend::SetScale(g->transform(), 2);
    TransformExtend::SetScaleZ(g->transform(), 5);
    EXPECT_EQ(g->transform()->localScale(), Vector3(2, 2, 5));
    TransformExtend::SetLocalRotation2D(g->transform(), 45);
    EXPECT_NEAR(g->transform()->localEulerAngles().z, 45, 1e-3f);
}

TEST_F(HelpersTest, SetLayerReachesEveryDescendant) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* grandchild = GameObject::Create("Grandchild", child->transform());
    TransformExtend::SetLayer(root->transform(), 9);
    EXPECT_EQ(root->layer, 9);
    EXPECT_EQ(child->layer, 9);
    EXPECT_EQ(grandchild->layer, 9);
    // Unlike SetLayer, this goes one level down only: the grandchild isn't listed.
    EXPECT_EQ(TransformExtend::GetChilds(root->transform()), std::vector<Transform*>{child->transform()});
}

TEST(MovementFormulas, OneDimensionalJump) {
    // A rise of 2 in a flight of 1 has 0.5 for the way up: gravity is -2 * 2 / 0.25 = -16 and the
    // take-off speed 16 * 0.5 = 8.
    JumpData j = MovementExtend::CalculateJumpData(2, 0, 1);
    EXPECT_FLOAT_EQ(j.gravity, -16);
    EXPECT_FLOAT_EQ(j.initialVelocity, 8);
    // A second argument above the first has no real solution. The result is NaN, neither clamped
    // nor thrown, so a caller has to test for it with isnan, as NaN never equals anything.
    EXPECT_TRUE(std::isnan(MovementExtend::CalculateJumpData(2, 3, 1).initialVelocity)) << "NaN passes through";
}

TEST(MovementFormulas, PositionAtTime) {
    JumpData3D j{{0, -16, 0}, {0, 8, 0}};
    // The position is v * t + g * t * t / 2, here 4 - 2 = 2. It is an offset from the take-off
    // point, which is why the landing test below adds its start.
    EXPECT_EQ(JumpDataExtend::GetPositionAtTime(j, 0.5f), Vector3(0, 2, 0));
    EXPECT_EQ(JumpDataExtend::GetPositionAtTime(j, 1.0f), Vector3(0, 0, 0));
}

TEST(MovementFormulas, JumpBetweenTwoPointsLandsOnTheEnd) {
    Vector3 start(0, 0, 0), end(4, 1, 2);
    float time = 0;
    JumpData3D j = MovementExtend::CalculateJumpData(start, end, 3, -10, time);
    // The time comes back through the last argument. Climbing 3 at gravity 10 takes sqrt(2 * 3 /
    // 10), and falling from 3 to the end's height of 1 takes sqrt(2 * 2 / 10).
    EXPECT_NEAR(time, std::sqrt(0.6f) + std::sqrt(0.4f), 1e-5f);
    EXPECT_FLOAT_EQ(j.initialVelocity.y, std::sqrt(60.0f));
    Vector3 landed = start + JumpDataExtend::GetPositionAtTime(j, time);
    EXPECT_NEAR(landed.x, end.x, 1e-4f);
    EXPECT_NEAR(landed.y, end.y, 1e-4f);
    EXPECT_NEAR(landed.z, end.z, 1e-4f);
}

TEST(MovementFormulas, OffsetFlightWithoutSideOffsetIsStraight) {
    JumpData3D j = MovementExtend::CalculateJumpData({0, 1, 0}, {6, 1, 3}, {0, 2, 0}, 2);
    // Without a side offset, x and z move at constant speed: 6 / 2 = 3 and 3 / 2 = 1.5 over the
    // flight time of 2.
    EXPECT_FLOAT_EQ(j.gravity.x, 0);
    EXPECT_FLOAT_EQ(j.initialVelocity.x, 3);
    EXPECT_FLOAT_EQ(j.initialVelocity.z, 1.5f);
    EXPECT_FLOAT_EQ(j.gravity.y, -2 * 3 / 4.0f);
    // Equal ends leave no drift, so x shows the bend alone: it reaches 4 - 2 = 2, the offset,
    // after 1 and is back at 0 after 2.
    JumpData3D bent = MovementExtend::CalculateJumpData({0, 0, 0}, {0, 0, 0}, {2, 0, 0}, 2);
    // r = 1, t1 = 1: g = -4, u = sqrt(16) = 4 along the offset's sign.
    EXPECT_FLOAT_EQ(bent.gravity.x, -4);
    EXPECT_FLOAT_EQ(bent.initialVelocity.x, 4);
}

TEST(MovementFormulas, QuadraticVelocityClampsT) {
    Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 0, 0);
    // The velocity is 2(1 - t)(p1 - p0) + 2t(p2 - p1). Here t is clamped to 0, leaving 2 * (1, 2,
    // 0); below, 2 is clamped to 1 and gives 2 * (2, -2, 0).
    EXPECT_EQ(MovementExtend::CalculateQuadraticVelocity(-1, p0, p1, p2), Vector3(2, 4, 0));
    EXPECT_EQ(MovementExtend::CalculateQuadraticVelocity(2, p0, p1, p2), Vector3(4, -4, 0));
    EXPECT_EQ(MovementExtend::CalculateQuadraticVelocity(0.5f, p0, p1, p2), Vector3(3, 0, 0));
}

TEST(MovementFormulas, BezierIsARealBezierCurve) {
    std::array<Vector3, 4> pts{Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(3, 2, 0), Vector3(4, 0, 0)};
    EXPECT_EQ(MovementExtend::CalculateBezier(0, pts), pts[0]);
    EXPECT_EQ(MovementExtend::CalculateBezier(1, pts), pts[3]);
    // Cubic at t = 0.5: (p0 + 3 p1 + 3 p2 + p3) / 8.
    EXPECT_EQ(MovementExtend::CalculateBezier(0.5f, pts), Vector3(2, 1.5f, 0));
    float sum = 0;
    // The last argument is the number of points, not the degree. For 4 points at 0.5 the weights
    // are 1/8, 3/8, 3/8 and 1/8.
    for (int i = 0; i < 4; ++i) sum += MovementExtend::BezierWeight(0.5f, i, 4);
    EXPECT_FLOAT_EQ(sum, 1) << "the weights sum to one";
    // Deliberately not (1 - t) p: one point is the whole curve.
    std::array<float, 1> one{5};
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.3f, one), 5);
    // No points give a zero value, so callers may pass an empty span.
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.3f, std::span<const float>{}), 0);
    std::array<Vector2, 2> line{Vector2(0, 0), Vector2(2, 4)};
    // Two points make a straight line: a quarter of the way to (2, 4).
    EXPECT_EQ(MovementExtend::CalculateBezier(0.25f, line), Vector2(0.5f, 1));
}

TEST(VectorHelpers, MultiIsComponentWise) {
    EXPECT_EQ(VectorExtend::Multi(Vector3(1, 2, 3), Vector3(4, 5, 6)), Vector3(4, 10, 18));
    EXPECT_EQ(VectorExtend::Multi(Vector3(1, 2, 3), 2, 0, -1), Vector3(2, 0, -3));
    EXPECT_EQ(VectorExtend::Multi(Vector2(2, 3), Vector2(4, 5)), Vector2(8, 15));
}

TEST_F(HelpersTest, ShapeTransformCopiesMarkerPositionsByIndex) {
    auto* shape = GameObject::Create("Shape")->AddComponent<ShapeTransform>();
    for (int i = 0; i < 3; ++i) {
        GameObject* m = GameObject::Create("m", shape->transform());
        m->transform()->SetLocalPosition({static_cast<float>(i), 1, 0});
        // The markers stand at (0, 1, 0), (1, 1, 0) and (2, 1, 0), so the x read back later tells
        // which marker was used.
        shape->posList.emplace_back(m->transform());
    }
    EXPECT_EQ(shape->totalPos(), 3);
    GameObject* a = GameObject::Create("a");
    GameObject* c = GameObject::Create("c");
    c->transform()->SetLocalPosition({9, 9, 9});
    // A null entry is skipped, and the shape itself is returned so that calls can be chained.
    EXPECT_EQ(shape->SetChildPos({a->transform(), nullptr}), shape);
    EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 1, 0));
    // Nulls still use up their index: c is entry 2 and takes marker 2. Entry 3 has no marker, so a
    // stays where the first call put it.
    shape->SetChildPos({nullptr, nullptr, c->transform(), a->transform()});
    EXPECT_EQ(c->transform()->localPosition(), Vector3(2, 1, 0));
    EXPECT_EQ(a->transform()->localPosition(), Vector3(0, 1, 0)) << "no marker for the fourth entry";
}

TEST(StringHelpers, IntToString) {
    struct Case {
        int value;
        const char* text;
    };
    // Suffixes start at 1000 and negative numbers stay plain. The suffix is picked before
    // rounding, so 999999 becomes 999.999 and prints as 1000.00K, not 1.00M. 1005 must round up to
    // 1.01, though a plain printf of the double 1.005, which lies just below it, gives 1.00.
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1.00K"}, Case{1500, "1.50K"}, Case{2500000, "2.50M"},
                   Case{1000000000, "1.00B"}, Case{-5000, "-5000"}, Case{999999, "1000.00K"}, Case{1005, "1.01K"}}) {
        EXPECT_EQ(StringExtend::IntToString(c.value), c.text) << c.value;
    }
}

TEST(StringHelpers, RegexToIdAndToEnum) {
    EXPECT_EQ(StringExtend::RegexToId(""), "");
    EXPECT_EQ(StringExtend::RegexToId("Big Gun-2"), "big_gun_2");
    // The dotless letter becomes a plain i, while the ç is kept: the result isn't limited to
    // ASCII.
    EXPECT_EQ(StringExtend::RegexToId("Kılıç"), "kiliç");
    // Matching ignores case. The fallbacks in these calls differ from the names looked up, so a
    // match can't be mistaken for the default.
    EXPECT_EQ(StringExtend::ToEnum("complete", GameState::None), GameState::Complete);
    EXPECT_EQ(StringExtend::ToEnum("VIP", CurrencyType::Soft), CurrencyType::VIP);
    // A misspelt or empty name returns the given fallback without an exception.
    EXPECT_EQ(StringExtend::ToEnum("Complte", GameState::Main), GameState::Main);
    EXPECT_EQ(StringExtend::ToEnum("", GameState::Shop), GameState::Shop);
}

TEST(CollectionHelpers, ShuffleKeepsTheElements) {
    Random::InitState(3);
    std::vector<int> empty;
    EXPECT_TRUE(GenericExtentions::Shuffle(empty).empty());
    std::vector<int> one{7};
    EXPECT_EQ(GenericExtentions::Shuffle(one), std::vector<int>{7});
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    // Shuffles in place. Sorting a copy afterwards shows that nothing was lost or doubled without
    // relying on the order the seed gives.
    GenericExtentions::Shuffle(many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(HelpersTest, GetTFsListsTheTransforms) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    EXPECT_EQ(GenericExtentions::GetTFs(std::vector<Recorder*>{a, b}),
              (std::vector<Transform*>{a->transform(), b->transform()}));
}

TEST(DateHelpers, CountDownShowsTotalHours) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Hours appear from 3600 seconds on and are never turned into days, so 25 hours stay 25:00:00.
    // Zero and less give empty text, but 0.4 is still positive and is cut down to 00:00.
    for (Case c : {Case{90, "01:30"}, Case{2 * 3600 + 5 * 60 + 7, "02:05:07"}, Case{-10, ""}, Case{0, ""},
                   Case{25 * 3600, "25:00:00"}, Case{24 * 3600 + 30, "24:00:30"}, Case{3599, "59:59"},
                   Case{0.4, "00:00"}}) {
        EXPECT_EQ(DateTimeConverter::ToCountDown(TimeSpan::FromSeconds(c.seconds)), c.text) << c.seconds;
    }
    DateTime now = *DateTime::FromParts(2024, 3, 1, 12, 0, 0);
    // With the clock fixed, the time left until the given date is exactly 90 seconds, however
    // slowly the test runs.
    DateTime::SetNowOverride(now);
    EXPECT_EQ(DateTimeConverter::ToCountDown(now.AddSeconds(90)), "01:30");
    // The override is global and would otherwise reach the tests that run after this one.
    DateTime::SetNowOverride(std::nullopt);
}

TEST_F(HelpersTest, ToDateTimeParsesOrFallsBackTo1999) {
    // The month comes first: this is the first of March.
    EXPECT_EQ(DateTimeConverter::ToDateTime("03/01/2024 12:30:05"), *DateTime::FromParts(2024, 3, 1, 12, 30, 5));
    EXPECT_EQ(DateTimeConverter::ToDateTime("yesterday"), *DateTime::FromParts(1999, 1, 1));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'yesterday' is not a date"));
    DateTime d = *DateTime::FromParts(2030, 12, 31, 23, 59, 59);
    EXPECT_EQ(DateTimeConverter::ToDateTime(d.ToString()), d) << "the text form round-trips";
}

TEST(ColorHelpers, AlphaAndRichText) {
    Color c(1, 0.5f, 0, 1);
    // Values above 1 count on the 0 to 255 scale: 51 / 255 = 0.2. Negative ones mean opaque, and
    // fractions such as 0.25 are taken as they are.
    EXPECT_FLOAT_EQ(ColorExtend::SetAlpha(c, 51).a, 0.2f);
    EXPECT_FLOAT_EQ(ColorExtend::SetAlpha(c, -3).a, 1);
    EXPECT_FLOAT_EQ(ColorExtend::SetAlpha(c, 0.25f).a, 0.25f);
    EXPECT_FLOAT_EQ(ColorExtend::SetAlpha(c, -0.5f).a, 1);
    EXPECT_FLOAT_EQ(ColorExtend::SetAlpha(c, 0.25f).g, 0.5f);
    // The separate alpha replaces the colour's own: 128 is 80 in hex, where the colour's 1 would
    // give FF.
    EXPECT_EQ(ColorExtend::ConverterColor(Color(1, 0, 0, 1), 128), "FF000080");
    // Rich text is written opaque: the colour's alpha of 0.2 is ignored and the tag ends in FF.
    EXPECT_EQ(ColorExtend::ConvertStringColor("Win", Color(0, 1, 0, 0.2f)), "<color=#00FF00FF>Win</color>");
}
