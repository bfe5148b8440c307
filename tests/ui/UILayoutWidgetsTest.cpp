/*
 * Drives three layout widgets through simulated frames: a tab bar with a sliding marker, a
 * carousel that snaps its content to columns, and a helper that switches a size fitter off and on
 * after a text change. The tab and carousel fixtures build their tree under an inactive root, fill
 * in the widget's fields and then activate it, so startup finds its references in place. The tests
 * call handlers or place objects directly, let Frames(n) pass, and read back positions, alphas and
 * indexes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/UILayoutWidgets.h"
#include "tests/support/EngineTest.h"

namespace {
RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

class UITabViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::CreateUI("Tabs");
        go->SetActive(false);
        tabs = go->AddComponent<UITabView>();
        for (int i = 0; i < 3; ++i) {
            GameObject* h = GameObject::CreateUI("Header" + std::to_string(i), go->transform());
            // Headers stand at x = 0, 300 and 600; these are also the places where the marker is
            // expected to rest.
            Rect(h)->SetAnchoredPosition({300.0f * static_cast<float>(i), 0});
            h->AddComponent<CanvasGroup>();
            tabs->tabButtonHeaders.emplace_back(h->AddComponent<Button>());
        }
        tabs->imgSlider = GameObject::CreateUI("Marker", go->transform())->transform();
        tabs->OnTabSelected = [this](int i) { selected.push_back(i); };
        go->SetActive(true);
    }
    float MarkerX() const { return tabs->imgSlider->localPosition().x; }
    float AlphaOf(int i) const { return tabs->tabButtonHeaders[static_cast<size_t>(i)]->GetComponent<CanvasGroup>()->alpha; }
    UITabView* tabs = nullptr;
    std::vector<int> selected;
};
}  // namespace

TEST_F(UITabViewTest, FillDataPlacesTheMarkerAtOnceAndPressesSlideItAndDimTheOthers) {
    // Starting the marker at -50 makes the later 0 proof that FillData moved it, and did so
    // without a frame passing.
    tabs->imgSlider->SetLocalPosition({-50, 0, 0});
    tabs->FillData();
    EXPECT_FLOAT_EQ(MarkerX(), 0);
    EXPECT_EQ(AlphaOf(0), 1);
    EXPECT_EQ(AlphaOf(1), 0.5f);
    // The first selection made by FillData is silent; the callback list fills on the press below.
    EXPECT_TRUE(selected.empty());

    ASSERT_TRUE(tabs->tabButtonHeaders[2]->Press());
    EXPECT_EQ(selected, std::vector<int>{2});
    EXPECT_EQ(tabs->tabSelectedIndex, 2);
    EXPECT_EQ(AlphaOf(2), 1);
    EXPECT_EQ(AlphaOf(0), 0.5f);
    // The slide takes more than 15 frames and at most 31: halfway through the marker must be
    // strictly between the old and the new header.
    Frames(15);
    EXPECT_GT(MarkerX(), 0);
    EXPECT_LT(MarkerX(), 600);
    Frames(16);
    EXPECT_FLOAT_EQ(MarkerX(), 600);

    // The selected tab again: the marker moves back under it, nobody is told.
    tabs->imgSlider->SetLocalPosition({0, 0, 0});
    ASSERT_TRUE(tabs->tabButtonHeaders[2]->Press());
    Frames(31);
    EXPECT_FLOAT_EQ(MarkerX(), 600);
    EXPECT_EQ(selected, std::vector<int>{2});
}

namespace {
// Eight items in two rows of four columns, 200 apart, inside a free-moving scroll view.
class CarouselTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* go = GameObject::CreateUI("Carousel");
        go->SetActive(false);
        auto* scroll = go->AddComponent<ScrollRect>();
        scroll->movementType = ScrollRect::MovementType::Unrestricted;
        Rect(go)->sizeDelta = {200, 300};
        GameObject* content = GameObject::CreateUI("Content", go->transform());
        Rect(content)->sizeDelta = {1000, 300};  // wider than the view, so scrolling reports positions
        scroll->content = Rect(content);
        for (int i = 0; i < 8; ++i) {
            GameObject* item = GameObject::CreateUI("Item" + std::to_string(i), content->transform());
            // The remainder picks the column and the half picks the row, so items 1 and 5 share x
            // = 200 and differ only in y.
            Rect(item)->SetAnchoredPosition({200.0f * static_cast<float>(i % 4), i < 4 ? 0.0f : -150.0f});
            GameObject::CreateUI("Visual", item->transform());
        }
        GameObject* hidden = GameObject::CreateUI("Inactive", content->transform());
        hidden->SetActive(false);
        grip = go->AddComponent<UIScrollSnapHorizontalGrip>();
        grip->contentView = Rect(content);
        grip->itemWidth = 200;
        grip->startPos = Rect(GameObject::CreateUI("Start", go->transform()));
        grip->endPos = Rect(GameObject::CreateUI("End", go->transform()));
        // A band this wide keeps the eight items far from its edges; the band test narrows it.
        grip->startPos->SetAnchoredPosition({-5000, 0});
        grip->endPos->SetAnchoredPosition({5000, 0});
        grip->OnChanged.Add([this](int i) { changes.push_back(i); });
        go->SetActive(true);
        // Tests read the column groups right after SetUp with no frame in between, so the layout
        // is brought up to date here.
        grip->UpdateLayout();
    }
    float ContentX() const { return grip->contentView->anchoredPosition().x; }
    // Where a drag left the content.
    void DragTo(float x) {
        PointerEventData e;
        grip->OnBeginDrag(e);
        grip->contentView->SetAnchoredPosition({x, 0});
        // This frame runs with the drag still on, so the grip passes a frame at the new position
        // before the release.
        Frames(1);
        grip->OnEndDrag(e);
    }
    // Column c rests at -200 * c, so column 2 means x = -400. A failed ASSERT in here leaves this
    // helper, not the test that called it.
    void SettleOn(int column) {
        grip->ScrollTo(column, true);
        Frames(120);
        ASSERT_EQ(grip->CurrentIndex(), column);
        ASSERT_FLOAT_EQ(ContentX(), -200.0f * static_cast<float>(column));
    }
    UIScrollSnapHorizontalGrip* grip = nullptr;
    std::vector<int> changes;
};
}  // namespace

TEST_F(CarouselTest, ItemsSharingAWorldXFormOneColumnAndInactiveOnesAreLeftOut) {
    EXPECT_EQ(grip->rectTransforms.size(), 8u);
    EXPECT_EQ(grip->itemChilds.size(), 8u);
    ASSERT_EQ(grip->ColumnCount(), 4);
    for (const auto& column : grip->rectTransformGroups) EXPECT_EQ(column.size(), 2u);
    EXPECT_EQ(grip->rectTransformGroups[1][0]->gameObject()->name, "Item1");
    EXPECT_EQ(grip->rectTransformGroups[1][1]->gameObject()->name, "Item5");
    EXPECT_EQ(grip->CurrentIndex(), -1);
    EXPECT_EQ(changes, std::vector<int>{-1});  // told once, at creation
    SettleOn(1);
    // ScrollTo moved the index to 1 without raising OnChanged.
    EXPECT_EQ(changes, std::vector<int>{-1});
}

TEST_F(CarouselTest, SnapChecksSettleOnTheNearestColumnOrPullBackAModerateDrift) {
    SettleOn(2);
    struct Case {
        float columnsPast;
        float endX;
    };
    // 0.6 past: the next column; 0.3 past: back (forced); under 0.1 or exactly half: left alone.
    for (const Case& c : {Case{0.6f, -600}, Case{-0.3f, -400}, Case{0.05f, -410}, Case{0.5f, -500}}) {
        SCOPED_TRACE(c.columnsPast);
        // A case can end on column 3 or between columns, so each one starts again from column 2.
        SettleOn(2);
        // 0.6 past gives -200 * 2.6 = -520, nearest to column 3 at -600; -0.3 gives -340, which
        // returns to -400.
        DragTo(-200.0f * (2 + c.columnsPast));
        Frames(150);  // a check within 0.5 s, 0.25 s delay, at most 1.5 s of move
        EXPECT_FLOAT_EQ(ContentX(), c.endX);
        EXPECT_FALSE(grip->isChanging);
    }
}

TEST_F(CarouselTest, SettlingMoveWaitsItsDelayAndLogsTheSnapIndex) {
    SettleOn(2);
    DragTo(-520);
    // Cleared after the release, so the search below sees only what the snap check logs.
    log.Clear();
    // The index changes when the snap is decided, ahead of the movement, so it can be 3 while the
    // content is still at -520.
    ASSERT_TRUE(Engine::StepUntil([&] { return grip->CurrentIndex() == 3; }, 40));
    EXPECT_TRUE(log.Contains("Scroll to index = 3/3"));
    EXPECT_TRUE(grip->isChanging);
    Frames(14);  // 0.25 s delay: not moved yet
    EXPECT_FLOAT_EQ(ContentX(), -520);
    Frames(60);
    EXPECT_FLOAT_EQ(ContentX(), -600);
}

TEST_F(CarouselTest, DraggingBlocksScrollsAndBadIndexesOrWidthsDoNothing) {
    PointerEventData e;
    grip->OnBeginDrag(e);
    grip->ScrollTo(1, true);
    EXPECT_EQ(grip->CurrentIndex(), -1);
    grip->OnEndDrag(e);
    // Valid columns are 0 to 3; these are the values just outside either end.
    for (int bad : {-1, 4}) grip->ScrollTo(bad, true);
    EXPECT_EQ(grip->CurrentIndex(), -1);

    // With no item width there is no column to snap to: -333 lies between columns, yet the content
    // stays there for longer than a snap check needs.
    grip->itemWidth = 0;
    grip->contentView->SetAnchoredPosition({-333, 0});
    Frames(90);
    EXPECT_FLOAT_EQ(ContentX(), -333);
    EXPECT_EQ(grip->indexToSnap, 0);
}

TEST_F(CarouselTest, ItemsOutsideTheBandHideAndShowSmallAgainWhenTheyReEnter) {
    // The band now runs from -100 to 500. Item 0 sits at the content's own x, so -150 is 50
    // outside and -99.5 is 0.5 inside; item 1 is then at 100.5, well inside.
    grip->startPos->SetAnchoredPosition({-100, 0});
    grip->endPos->SetAnchoredPosition({500, 0});
    grip->contentView->SetAnchoredPosition({-150, 0});  // item 0 at -150
    Frames(1);
    Transform* visual = grip->itemChilds[0].get();
    EXPECT_FALSE(visual->gameObject()->activeSelf());
    grip->contentView->SetAnchoredPosition({-99.5f, 0});
    Frames(1);
    EXPECT_TRUE(visual->gameObject()->activeSelf());
    EXPECT_NEAR(visual->localScale().x, 0.75f, 1e-3f);  // 0.5 from the edge x 1.5
    // Further in, the scale is capped at 1.
    EXPECT_FLOAT_EQ(grip->itemChilds[1]->localScale().x, 1);
}

TEST_F(CarouselTest, ScrollToAnItemGoesToTheColumnBeforeIt) {
    // This is Item6, the second row of column 2, so the index becomes 2 - 1 = 1.
    grip->ScrollTo(grip->rectTransformGroups[2][1]->gameObject(), 7);
    EXPECT_EQ(grip->CurrentIndex(), 1);
}

namespace {
class ContentSizeHelperTest : public EngineTest {};
}  // namespace

TEST_F(ContentSizeHelperTest, TextChangeSwitchesTheFitterOffForOneFrameEnd) {
    GameObject* go = GameObject::CreateUI("Label");
    Text* text = go->AddComponent<Text>();
    auto* fitter = go->AddComponent<ContentSizeFitter>();
    auto* helper = go->AddComponent<ContentSizeHelper>();
    helper->contentText = text;
    helper->contentSizeFitter = fitter;
    // Lets the helper start up before the text changes.
    Frames(1);
    text->SetText("longer text");
    EXPECT_TRUE(fitter->enabled());
    // The change is acted on during the next frame, not inside SetText: the fitter goes off in
    // that frame and comes back in the one after.
    Frames(1);
    EXPECT_FALSE(fitter->enabled());
    Frames(1);
    EXPECT_TRUE(fitter->enabled());

    // A disabled helper must not react, so the fitter stays on through the frame in which it would
    // have gone off.
    helper->SetEnabled(false);
    text->SetText("again");
    Frames(1);
    EXPECT_TRUE(fitter->enabled());
}
