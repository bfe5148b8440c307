/*
 * Builds small interface trees under one canvas and checks input, widgets, text and layout through
 * the results a user would see. Pointer calls at screen positions are resolved by a raycast
 * through the tree, then reach buttons, drag handlers, sliders or scroll views, whose events are
 * recorded in local variables. Layout is different: sizes and positions are settled by a frame or
 * by an explicit rebuild, so tests change the settings first, let one of these run, and only then
 * read rectangles. Expected numbers follow from the canvas centre and the node sizes.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/ui/UI.h"
#include "tests/support/EngineTest.h"

using ::testing::ElementsAre;

namespace {

// A 1080x1920 screen with a canvas of the same reference size: canvas units are pixels, the centre is
// (540, 960).
class UiTest : public EngineTest {
protected:
    // The base set-up runs first, and the canvas has to exist before a node is built because
    // parentless nodes are attached to it.
    void SetUp() override {
        EngineTest::SetUp();
        canvasGo = GameObject::CreateUI("Canvas");
        canvas = canvasGo->AddComponent<Canvas>();
    }

    // The cast is unchecked: it is valid only for objects made with CreateUI, whose transform is a
    // RectTransform.
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

    // A null parent means the canvas. The image is what a raycast can hit, so pure containers and
    // text nodes pass false to stay out of hit tests.
    GameObject* Node(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, bool image = true) {
        auto* go = GameObject::CreateUI(name, parent ? parent : canvasGo->transform());
        Rect(go)->sizeDelta = size;
        Rect(go)->SetAnchoredPosition(pos);
        if (image) go->AddComponent<Image>();
        return go;
    }
    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        return Node(name, parent, pos, size)->AddComponent<Button>();
    }
    static Vector2 Centre() { return {540, 960}; }
    // The type is written with a leading :: because the static helper named Rect hides it inside
    // this class.
    static void ExpectRect(const ::Rect& got, const ::Rect& want) {
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
        EXPECT_NEAR(got.width, want.width, 1e-3f);
        EXPECT_NEAR(got.height, want.height, 1e-3f);
    }

    GameObject* canvasGo = nullptr;
    Canvas* canvas = nullptr;
};

// ---------------------------------------------------------------- buttons

class ClickCounter : public MonoBehaviour {
public:
    void OnClick() { ++clicks; }
    int clicks = 0;
};

TEST_F(UiTest, ButtonKeepsSceneWiredListenersThroughRemoveAllListeners) {
    Button* b = MakeButton("ok", nullptr, {0, 0}, {200, 100});
    std::vector<std::string> calls;
    // Two separate lists are involved: persistent listeners stand for wiring done in the scene,
    // the others are added at run time and can be cleared together.
    b->onClick.AddPersistentListener([&] { calls.push_back("scene"); });
    b->onClick.AddListener([&] { calls.push_back("runtime"); });
    auto* counter = GameObject::Create("counter")->AddComponent<ClickCounter>();
    b->onClick.AddListener(counter, &ClickCounter::OnClick);
    EXPECT_TRUE(UI::Click(b));
    EXPECT_THAT(calls, ElementsAre("scene", "runtime"));
    EXPECT_EQ(counter->clicks, 1);

    // Removal matches the object and method pair, so the lambda stays and the run-time count drops
    // from 2 to 1.
    b->onClick.RemoveListener(counter, &ClickCounter::OnClick);
    EXPECT_EQ(b->onClick.GetRuntimeEventCount(), 1);
    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.GetPersistentEventCount(), 1);
    EXPECT_EQ(b->onClick.GetRuntimeEventCount(), 0);
    calls.clear();
    EXPECT_TRUE(UI::Click(b));
    EXPECT_THAT(calls, ElementsAre("scene"));
    EXPECT_EQ(counter->clicks, 1);

    // A listener bound to an object stops with it.
    b->onClick.AddListener(counter, &ClickCounter::OnClick);
    // The listener is left registered on purpose. The next click must skip the dead object and
    // still report success.
    Object::DestroyImmediate(counter->gameObject());
    EXPECT_TRUE(UI::Click(b));

    // Not interactable: a tap does nothing, Invoke still calls the lists.
    b->interactable = false;
    calls.clear();
    EXPECT_FALSE(UI::Click(b));
    EXPECT_TRUE(calls.empty());
    // The interactable flag guards taps only; calling the event directly bypasses it.
    b->onClick.Invoke();
    EXPECT_THAT(calls, ElementsAre("scene"));
}

TEST_F(UiTest, ListenerErrorsAreLoggedAndTheNextClickStillWorks) {
    Button* b = MakeButton("ok", nullptr, {0, 0}, {200, 100});
    int n = 0;
    b->onClick.AddListener([&] {
        // Only the first click throws, so a count of 2 shows that the listener was kept after its
        // error.
        if (++n == 1) throw std::runtime_error("click boom");
    });
    UI::Click(b);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "click boom"));
    UI::Click(b);
    EXPECT_EQ(n, 2);
}

// ---------------------------------------------------------------- hit tests

// A big "under" button with a smaller "over" button drawn after it (inside a panel), both centred.
struct HitScene {
    Button* under;
    GameObject* panel;
    Button* over;
};

// One row of the hit table: setup alters the default scene and may be null, in which case the
// scene is tapped as built.
struct HitCase {
    const char* name;
    std::function<void(HitScene&)> setup;
    Vector2 offset;        // from the screen centre
    const char* expected;  // "over", "under" or "" for no click
};

class UiHitTest : public UiTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiHitTest, TheTapReachesWhatAPlayerWouldTouch) {
    const HitCase& c = GetParam();
    HitScene s{nullptr, nullptr, nullptr};
    s.under = MakeButton("under", nullptr, {0, 0}, {600, 600});
    // The panel has no image, so it cannot catch a tap itself; it exists to carry groups, masks
    // and sibling order for the button inside it.
    s.panel = Node("panel", nullptr, {0, 0}, {600, 600}, false);
    s.over = MakeButton("over", s.panel->transform(), {0, 0}, {200, 200});
    int under = 0, over = 0;
    s.under->onClick.AddListener([&] { ++under; });
    s.over->onClick.AddListener([&] { ++over; });
    if (c.setup) c.setup(s);
    // Brings the interface up to date with the changes made by setup before the tap is resolved.
    UI::Update();
    EventSystem::Tap(Centre() + c.offset);
    // If both buttons had fired this would report only the upper one, which is why the sum is
    // checked separately.
    std::string got = over ? "over" : under ? "under" : "";
    EXPECT_EQ(got, c.expected);
    EXPECT_LE(over + under, 1);
}

// With -1 the blocker stays the last sibling and is drawn on top. Index 1 puts it between the
// under button at 0 and the panel, which moves to 2, so it covers the first but not the second.
GameObject* AddBlocker(HitScene& s, int siblingIndex) {
    auto* go = GameObject::CreateUI("blocker", s.under->transform()->parent());
    go->AddComponent<InputBlocker>();
    if (siblingIndex >= 0) go->transform()->SetSiblingIndex(siblingIndex);
    return go;
}

// An offset of 250 lies outside the upper button, which reaches 100 from the centre, but inside
// the lower one, which reaches 300. An empty result means the tap was swallowed or hit nothing: a
// disabled button's image, for example, still catches the tap without clicking and keeps it from
// the button below.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiHitTest,
    ::testing::Values(
        HitCase{"TopmostWins", nullptr, {0, 0}, "over"},
        HitCase{"OutsideTheTopOneTheOneBelow", nullptr, {250, 0}, "under"},
        HitCase{"InactiveFallsThrough", [](HitScene& s) { s.over->gameObject()->SetActive(false); }, {0, 0}, "under"},
        HitCase{"DisabledButtonStillCatches", [](HitScene& s) { s.over->SetEnabled(false); }, {0, 0}, ""},
        HitCase{"RaycastTargetOffFallsThrough",
                [](HitScene& s) { s.over->GetComponent<Image>()->raycastTarget = false; }, {0, 0}, "under"},
        HitCase{"GroupNotBlockingFallsThrough",
                [](HitScene& s) { s.panel->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {0, 0}, "under"},
        HitCase{"GroupNotInteractableSwallows",
                [](HitScene& s) { s.panel->AddComponent<CanvasGroup>()->interactable = false; }, {0, 0}, ""},
        HitCase{"DisabledGroupHasNoEffect",
                [](HitScene& s) {
                    auto* g = s.panel->AddComponent<CanvasGroup>();
                    // Left enabled, this group would swallow the tap; switching the component off
                    // must remove its influence on the children.
                    g->interactable = false;
                    g->SetEnabled(false);
                },
                {0, 0}, "over"},
        HitCase{"IgnoreParentGroupsRestoresBlocking",
                [](HitScene& s) {
                    s.panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
                    // The button's own group stops the lookup from going up to the panel, whose
                    // setting would otherwise let the tap through.
                    s.over->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
                },
                {0, 0}, "over"},
        HitCase{"BlockerOnTopSwallowsEverything", [](HitScene& s) { AddBlocker(s, -1); }, {0, 0}, ""},
        HitCase{"ButtonDrawnAfterTheBlockerStaysPressable", [](HitScene& s) { AddBlocker(s, 1); }, {0, 0}, "over"},
        HitCase{"BlockerStillCoversTheRest", [](HitScene& s) { AddBlocker(s, 1); }, {250, 0}, ""},
        HitCase{"InactiveBlockerBlocksNothing",
                [](HitScene& s) { AddBlocker(s, -1)->SetActive(false); }, {0, 0}, "over"},
        HitCase{"MaskClipsOutsideItsRect",
                [](HitScene& s) {
                    s.panel->AddComponent<RectMask2D>();
                    // The mask reaches only 50 from the centre. A tap at 80 is within the button's
                    // own 100 but in its clipped part, so it goes to the button below.
                    static_cast<RectTransform*>(s.panel->transform())->sizeDelta = {100, 100};
                },
                {80, 0}, "under"},
        HitCase{"HigherCanvasIsOnTop",
                [](HitScene&) {
                    auto* top = GameObject::CreateUI("Top");
                    // The higher sorting order puts the cover's plain image above both buttons. It
                    // has no click handler, yet the tap does not fall through to the lower canvas.
                    top->AddComponent<Canvas>()->sortingOrder = 1;
                    auto* cover = GameObject::CreateUI("cover", top->transform());
                    static_cast<RectTransform*>(cover->transform())->sizeDelta = {2000, 2000};
                    cover->AddComponent<Image>();
                },
                {0, 0}, ""},
        HitCase{"DisabledCanvasIsNotHit",
                [](HitScene& s) { s.under->transform()->parent()->GetComponent<Canvas>()->SetEnabled(false); },
                {0, 0}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, RaycastListsHitsTopmostFirst) {
    Node("back", nullptr, {0, 0}, {600, 600});
    auto* front = Node("front", nullptr, {0, 0}, {200, 200});
    auto hits = EventSystem::RaycastAll(Centre());
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], front);
    EXPECT_EQ(hits[1]->name, "back");
    // Sibling order decides what is on top: as first child, the smaller node is now drawn beneath
    // the larger one.
    front->transform()->SetAsFirstSibling();
    EXPECT_EQ(EventSystem::Raycast(Centre())->name, "back");
    EXPECT_EQ(EventSystem::Raycast({5, 5}), nullptr);
    // Built hidden, shown later: hit once active.
    auto* late = GameObject::CreateUI("late", canvasGo->transform());
    // The image is added while the object is inactive, so it must become hittable through
    // activation alone.
    late->SetActive(false);
    late->AddComponent<Image>();
    EXPECT_EQ(EventSystem::Raycast(Centre())->name, "back");
    late->SetActive(true);
    EXPECT_EQ(EventSystem::Raycast(Centre()), late);
}

TEST_F(UiTest, CanvasFollowsTheScreenAndRectsReadInPixels) {
    // The scale follows the width: 720 / 1080 is two thirds, and the height in canvas units
    // becomes 1600 / (2/3) = 2400.
    Canvas::SetScreenSize({720, 1600});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 720.0f / 1080.0f);
    EXPECT_EQ(canvas->size(), Vector2(1080, 2400));
    auto* full = Node("full", nullptr, {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size delta stretch the node over the whole canvas.
    Rect(full)->anchorMin = {0, 0};
    Rect(full)->anchorMax = {1, 1};
    ExpectRect(Rect(full)->WorldRect(), {0, 0, 720, 1600});
    auto* corner = Node("corner", nullptr, {-50, -50}, {100, 100});
    Rect(corner)->anchorMin = Rect(corner)->anchorMax = {1, 1};
    // The position is given again after the anchors moved, so it is measured from the top right
    // corner.
    Rect(corner)->SetAnchoredPosition({-50, -50});
    float s = 720.0f / 1080.0f;
    Vector2 p = UI::ScreenPoint(Rect(corner));
    // The 50 canvas units from the corner shrink to about 33.3 pixels on this screen.
    EXPECT_NEAR(p.x, 720 - 50 * s, 1e-3f);
    EXPECT_NEAR(p.y, 1600 - 50 * s, 1e-3f);
}

// ---------------------------------------------------------------- pointer delivery

class PointerLog : public MonoBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    // All handlers write to one list, so a test can check the order across different kinds of
    // event.
    std::vector<std::string> calls;
    void OnPointerDown(const PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(const PointerEventData&) override { calls.push_back("up"); }
    void OnPointerClick(const PointerEventData&) override { calls.push_back("click"); }
    void OnBeginDrag(const PointerEventData&) override { calls.push_back("begin"); }
    void OnDrag(const PointerEventData&) override { calls.push_back("drag"); }
    void OnEndDrag(const PointerEventData&) override { calls.push_back("end"); }
};

TEST_F(UiTest, PressDragAndReleaseReachTheHandlersInOrder) {
    auto* pad = Node("pad", nullptr, {0, 0}, {600, 600});
    auto* rec = pad->AddComponent<PointerLog>();
    // A child without handlers passes everything up to the pad.
    Node("label", pad->transform(), {0, 0}, {100, 100});
    EventSystem::PointerDown(Centre());
    EventSystem::PointerMove(Centre() + Vector2(5, 0));  // under the drag threshold
    // The first move past the threshold yields both begin and drag; the later move adds only a
    // drag.
    EventSystem::PointerMove(Centre() + Vector2(40, 0));
    EventSystem::PointerMove(Centre() + Vector2(80, 0));
    // The press landed on the label and the release is beside it but still over the pad. The click
    // counts because the pad handles both, and dragging alone does not cancel it.
    EventSystem::PointerUp(Centre() + Vector2(80, 0));
    EXPECT_THAT(rec->calls, ElementsAre("down", "begin", "drag", "drag", "up", "click", "end"));
    // Released outside the object: no click.
    rec->calls.clear();
    EventSystem::PointerDown(Centre());
    // The release jumps far away with no move in between, so the begin and drag that are due are
    // delivered before the up.
    EventSystem::PointerUp({10, 10});
    EXPECT_THAT(rec->calls, ElementsAre("down", "begin", "drag", "up", "end"));
    // A disabled handler hears nothing.
    rec->calls.clear();
    rec->SetEnabled(false);
    EventSystem::Tap(Centre());
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(UiTest, EventTriggerEntriesRunForSceneWiredEvents) {
    auto* panel = Node("touch", nullptr, {0, 0}, {1080, 1920});
    auto* trigger = panel->AddComponent<EventTrigger>();
    std::vector<Vector2> downs;
    // One entry is wired as a persistent listener and the other at run time, and both must receive
    // pointer events.
    trigger->entry(EventTriggerType::PointerDown).AddPersistentListener([&](const PointerEventData& e) {
        downs.push_back(e.position);
    });
    int ends = 0;
    trigger->entry(EventTriggerType::EndDrag).AddListener([&](const PointerEventData&) { ++ends; });
    UI::Drag({100, 100}, {300, 100});
    EXPECT_THAT(downs, ElementsAre(Vector2(100, 100)));
    EXPECT_EQ(ends, 1);
}

// ---------------------------------------------------------------- value widgets

TEST_F(UiTest, SliderClampsRoundsAndReportsOnlyRealChanges) {
    auto* s = Node("slider", nullptr, {0, 0}, {500, 50})->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s->SetMaxValue(10);
    s->SetWholeNumbers(true);
    // Rounded to 4 and reported. The next call sets the same 4 and stays silent, and the 7 after
    // it is stored without a notice, so the smaller maximum then reports 5 and -3 is clamped to 0.
    s->SetValue(3.6f);
    s->SetValue(4);
    s->SetValueWithoutNotify(7);
    s->SetMaxValue(5);  // re-clamps, and says so
    s->SetValue(-3);
    EXPECT_THAT(seen, ElementsAre(4.0f, 5.0f, 0.0f));
    // Pressing at a quarter of its width.
    seen.clear();
    // The slider is 500 wide, so 125 left of its centre is a quarter of the way, or 1.25 out of 5.
    EventSystem::Tap(Centre() + Vector2(-125, 0));
    EXPECT_THAT(seen, ElementsAre(1.0f));  // round(1.25)
    s->interactable = false;
    // This spot near the right end would give 5 if the slider still took input.
    EventSystem::Tap(Centre() + Vector2(250 - 1, 0));
    EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST_F(UiTest, ToggleGroupKeepsOneOn) {
    auto* group = canvasGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<std::string> calls;
    for (int i = 0; i < 3; ++i) {
        t.push_back(Node("t" + std::to_string(i), nullptr, {-300.0f + 300.0f * static_cast<float>(i), 0}, {200, 200})
                        ->AddComponent<Toggle>());
        // The state is set quietly and before the listener is attached, so the set-up leaves no
        // entries in the record.
        t[static_cast<size_t>(i)]->SetIsOnWithoutNotify(i == 0);
        t[static_cast<size_t>(i)]->SetGroup(group);
        t[static_cast<size_t>(i)]->onValueChanged.AddListener(
            [&calls, i](bool on) { calls.push_back(std::to_string(i) + (on ? "on" : "off")); });
    }
    // Turning one on makes the group turn the other off first, so no listener sees two toggles on.
    UI::Click(t[1]->gameObject());
    EXPECT_THAT(calls, ElementsAre("0off", "1on"));
    EXPECT_TRUE(t[1]->isOn());
    calls.clear();
    UI::Click(t[1]->gameObject());  // the last one on stays on
    t[1]->SetIsOn(true);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(t[1]->isOn());
    // With this flag the last active toggle may be turned off, leaving the group with none on.
    group->allowSwitchOff = true;
    UI::Click(t[1]->gameObject());
    EXPECT_THAT(calls, ElementsAre("1off"));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, ImageFillClampsAndNativeSizeUsesTheSizeTable) {
    auto* image = Node("img", nullptr, {0, 0}, {10, 10})->GetComponent<Image>();
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
    image->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    image->sprite = "coin";
    // No size is registered for the name yet, so the rectangle keeps its 10 by 10 and a warning is
    // logged.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(10, 10));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "coin"));
    Image::RegisterSpriteSize("coin", {64, 48});
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(64, 48));
}

// ---------------------------------------------------------------- text

class DirtyListener : public MonoBehaviour {
public:
    void OnDirty() { ++count; }
    int count = 0;
};

TEST_F(UiTest, TextKeepsMarkupAndTellsLayoutListeners) {
    auto* text = Node("label", nullptr, {0, 0}, {300, 60}, false)->AddComponent<Text>();
    auto* listener = GameObject::Create("helper")->AddComponent<DirtyListener>();
    text->RegisterDirtyLayoutCallback(Delegate<>::Bind(listener, &DirtyListener::OnDirty));
    text->SetText("<size=16>+</size>150");
    text->SetText("<size=16>+</size>150");
    // Setting the same text twice is one change, so the listener is called once.
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(text->text(), "<size=16>+</size>150");
    // The tags are stripped here, while the text itself keeps them.
    EXPECT_EQ(text->plainText(), "+150");
    text->SetFontSize(20);
    EXPECT_EQ(listener->count, 2);
    // Width counts the four visible characters only, each half of the font size 20.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 4 * 10);
    // A newly bound delegate removes the earlier one, so they are matched by object and method and
    // need not be the same instance.
    text->UnregisterDirtyLayoutCallback(Delegate<>::Bind(listener, &DirtyListener::OnDirty));
    text->SetText("x");
    EXPECT_EQ(listener->count, 2);
}

// ---------------------------------------------------------------- layout

TEST_F(UiTest, HorizontalLayoutPlacesActiveChildrenInOrder) {
    auto* row = Node("row", nullptr, {0, 0}, {600, 100}, false);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->padding.left = 10;
    h->spacing = 20;
    h->childAlignment = TextAnchor::MiddleLeft;
    h->childControlWidth = h->childControlHeight = false;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    std::vector<GameObject*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(Node("c" + std::to_string(i), row->transform(), {0, 0}, {100, 50}));
    Frames(1);
    // The row is 600 wide around 540, so its left edge is 240; padding puts the first child at
    // 250, and each next one follows 100 + 20 further. Vertically 960 - 25 gives 935.
    ExpectRect(Rect(kids[0])->WorldRect(), {250, 935, 100, 50});
    ExpectRect(Rect(kids[1])->WorldRect(), {370, 935, 100, 50});
    ExpectRect(Rect(kids[2])->WorldRect(), {490, 935, 100, 50});
    // A hidden child takes neither room nor spacing, so the third moves into the second's place at
    // 370.
    kids[1]->SetActive(false);
    Frames(1);
    EXPECT_EQ(Rect(kids[2])->WorldRect().x, 370);
    // Controlled and expanded: the two active children share the room.
    h->childControlWidth = h->childForceExpandWidth = true;
    Frames(1);
    EXPECT_FLOAT_EQ(Rect(kids[0])->WorldRect().width, (600 - 10 - 20) / 2.0f);
    EXPECT_FLOAT_EQ(Rect(kids[2])->WorldRect().xMax(), 840);
}

TEST_F(UiTest, ContentSizeFitterFollowsTheGroupWhileEnabled) {
    auto* list = Node("list", nullptr, {0, 0}, {300, 10}, false);
    // With the pivot at the top edge, the list grows downwards when its height changes.
    Rect(list)->pivot = {0.5f, 1};
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->padding.top = v->padding.bottom = 5;
    v->spacing = 10;
    v->childControlHeight = false;
    auto* fitter = list->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) Node("row", list->transform(), {0, 0}, {300, 50});
    Frames(1);
    EXPECT_FLOAT_EQ(Rect(list)->rect().height, 5 + 50 * 3 + 10 * 2 + 5);
    // While the fitter is off the added row must not change the height, which stays at 180;
    // switched on again, it adds 50 and a gap of 10 for 240.
    fitter->SetEnabled(false);
    Node("row", list->transform(), {0, 0}, {300, 50});
    Frames(1);
    EXPECT_FLOAT_EQ(Rect(list)->rect().height, 180);
    fitter->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(Rect(list)->rect().height, 240);
    // The third row sits below the first two, inside the padding.
    EXPECT_FLOAT_EQ(Rect(list->transform()->GetChild(2)->gameObject())->WorldRect().yMax(),
                    Rect(list)->WorldRect().yMax() - 5 - 2 * 60);
}

TEST_F(UiTest, GridFillsRowsAndRebuildsOnRequest) {
    auto* grid = Node("grid", nullptr, {0, 0}, {330, 500}, false);
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    std::vector<GameObject*> kids;
    // The children start as 1 by 1, so a width of 100 below can only come from the grid's cell
    // size.
    for (int i = 0; i < 5; ++i) kids.push_back(Node("cell", grid->transform(), {0, 0}, {1, 1}));
    // No frame has run: the rebuild places them now.
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(grid));
    ::Rect box = Rect(grid)->WorldRect();
    // Measures a child from the grid's top left corner. World y grows upwards, so the vertical
    // distance is taken between the upper edges.
    auto inset = [&](GameObject* k) {
        ::Rect r = Rect(k)->WorldRect();
        return Vector2(r.x - box.x, box.yMax() - r.yMax());
    };
    EXPECT_EQ(Rect(kids[4])->WorldRect().width, 100);
    // Three cells and two gaps need 320 of the 330 available, so index 2 ends the first row at
    // 220, and index 4 is the second cell of the second row.
    EXPECT_EQ(inset(kids[2]), Vector2(220, 0));
    EXPECT_EQ(inset(kids[4]), Vector2(110, 110));
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // With two columns index 4 opens the third row, 2 * 110 down. Three rows and two gaps then
    // prefer a height of 320.
    g->constraintCount = 2;
    LayoutRebuilder::ForceRebuildLayoutImmediate(Rect(grid));
    EXPECT_EQ(inset(kids[4]), Vector2(0, 220));
    EXPECT_FLOAT_EQ(LayoutRebuilder::GetPreferredSize(Rect(grid), 1), 3 * 100 + 2 * 10);
}

TEST_F(UiTest, AspectFitterAndWorldCanvasesAreLaidOutToo) {
    auto* world = GameObject::CreateUI("World");
    auto* wc = world->AddComponent<Canvas>();
    wc->renderMode = RenderMode::WorldSpace;
    Rect(world)->sizeDelta = {300, 300};
    auto* pic = Node("pic", world->transform(), {0, 0}, {300, 10});
    auto* aspect = pic->AddComponent<AspectRatioFitter>();
    aspect->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    // The ratio is width over height, so a width of 300 gives 150.
    aspect->aspectRatio = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(Rect(pic)->rect().height, 150);
    EXPECT_EQ(EventSystem::Raycast(UI::ScreenPoint(Rect(pic))), nullptr);  // no pointer input in world space
    // The largest 2:1 rectangle inside the 300 by 300 canvas is 300 by 150, the same size as
    // before but now derived from the parent.
    aspect->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    Frames(1);
    EXPECT_EQ(Rect(pic)->rect().width, 300);
    EXPECT_EQ(Rect(pic)->rect().height, 150);
}

TEST_F(UiTest, InputFieldAndDropdownReportRealChanges) {
    auto* field = Node("name", nullptr, {0, 0}, {300, 60})->AddComponent<InputField>();
    auto* shown = Node("shown", nullptr, {0, 200}, {300, 60}, false)->AddComponent<Text>();
    field->textComponent = shown;
    field->characterLimit = 3;
    std::vector<std::string> edits;
    field->onValueChanged.AddListener([&](const std::string& t) { edits.push_back(t); });
    // The accented letter takes two bytes in UTF-8. The limit counts characters, so the result has
    // three characters in four bytes.
    field->SetText("h\xc3\xa9llo");  // cut at the third character, not inside it
    // This equals the text already cut down, so it is not reported again.
    field->SetText("h\xc3\xa9l");
    // No listener is called, but the shown text must still be updated.
    field->SetTextWithoutNotify("abc");
    EXPECT_THAT(edits, ElementsAre("h\xc3\xa9l"));
    EXPECT_EQ(shown->text(), "abc");

    auto* drop = Node("lang", nullptr, {0, -200}, {300, 60})->AddComponent<Dropdown>();
    drop->options = {"English", "Deutsch"};
    drop->captionText = shown;
    std::vector<int> picks;
    drop->onValueChanged.AddListener([&](int v) { picks.push_back(v); });
    // There are two options, so 5 is clamped to 1 and reported. The following 1 is no change, and
    // -1 is clamped to 0.
    drop->SetValue(5);
    drop->SetValue(1);
    drop->SetValue(-1);
    EXPECT_THAT(picks, ElementsAre(1, 0));
    EXPECT_EQ(shown->text(), "English");
}

// ---------------------------------------------------------------- scroll view

class DragEnds : public MonoBehaviour, public IBeginDragHandler, public IEndDragHandler {
public:
    int begins = 0, ends = 0;
    void OnBeginDrag(const PointerEventData&) override { ++begins; }
    void OnEndDrag(const PointerEventData&) override { ++ends; }
};

TEST_F(UiTest, ScrollViewDragsItsContentAndCancelsTheClickBelow) {
    auto* view = Node("view", nullptr, {0, 0}, {400, 400});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // This handler shares the object with the scroll view, and both must receive the same drag.
    auto* carousel = view->AddComponent<DragEnds>();
    auto* content = Node("content", view->transform(), {0, 0}, {400, 1200}, false);
    // Anchored and pivoted at its top, the content starts flush with the upper edge of the view
    // and extends 800 below what is visible.
    Rect(content)->anchorMin = Rect(content)->anchorMax = Rect(content)->pivot = {0.5f, 1};
    Rect(content)->SetAnchoredPosition({0, 0});
    scroll->content = Rect(content);
    scroll->horizontal = false;
    Button* item = MakeButton("item", content->transform(), {0, 0}, {300, 100});
    Rect(item->gameObject())->anchorMin = Rect(item->gameObject())->anchorMax = {0.5f, 1};
    Rect(item->gameObject())->SetAnchoredPosition({0, -100});
    int clicks = 0;
    item->onClick.AddListener([&] { ++clicks; });
    std::vector<Vector2> changes;
    scroll->onValueChanged.AddListener([&](Vector2 p) { changes.push_back(p); });
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // at the top

    // The content follows the pointer from where the drag began (past the drag threshold).
    Vector2 onItem = UI::ScreenPoint(Rect(item->gameObject()));
    EventSystem::PointerDown(onItem);
    // This move passes the threshold and begins the drag, so the scroll distance is measured from
    // here and not from the press.
    EventSystem::PointerMove(onItem + Vector2(0, 20));
    // The content moves 200 of its 800 range, so the normalised position falls from 1 to 1 - 200 /
    // 800 = 0.75.
    EventSystem::PointerMove(onItem + Vector2(30, 220));
    EventSystem::PointerUp(onItem + Vector2(30, 220));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(carousel->begins, 1);
    EXPECT_EQ(carousel->ends, 1);
    EXPECT_FLOAT_EQ(Rect(content)->anchoredPosition().x, 0);  // horizontal scrolling is off
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.75f);
    EXPECT_TRUE(changes.empty());  // reported after the frame's late updates
    Frames(1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FLOAT_EQ(changes[0].y, 0.75f);
    // Nothing moved in this second frame, so no further change is reported.
    Frames(1);
    EXPECT_EQ(changes.size(), 1u);

    // Clamped at the bottom; a plain tap still clicks.
    UI::Drag(Centre(), Centre() + Vector2(0, 5000));
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    // Scrolls back to the top so that the item is inside the masked view again for the tap.
    scroll->SetVerticalNormalizedPosition(1);
    EXPECT_TRUE(UI::Click(item));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SafeAreaFitsTheNotchFreePart) {
    auto* safe = Node("safe", nullptr, {0, 0}, {0, 0}, false);
    safe->AddComponent<SafeArea>();
    // The safe part leaves 60 pixels free at the bottom and 60 at the top of the 1920 high screen.
    // The node has zero size of its own, so its final rectangle comes from the component.
    SafeArea::SetScreenSafeArea(::Rect(0, 60, 1080, 1800));
    Frames(1);
    ExpectRect(Rect(safe)->WorldRect(), {0, 60, 1080, 1800});
}

}  // namespace
