/*
 * Tests the toolbar widget through the widget fixture, once for each of two font types. The tests
 * cover which items fit the row and where their labels draw, and how removing the last object of a
 * kind highlights, fades and then drops an item. They also cover how labels show counts, how a bad
 * texture name fails, how the side bar takes the pointer and routes clicks to menubar actions, and
 * how a profile section round-trips. The helpers swap each label's draw routine for RecordText so
 * RenderItems leaves its texts in s_texts, and Saved and Restore pass toolbar state through an
 * in-memory stream.
 */
#include "game/widgets/Toolbar.h"

#include "engine3d/Container.h"
#include "game/widgets/MenubarActions.h"
#include "tests/game/widgets/WidgetFixture.h"

namespace {

// Appends one word per handler call, so a single string shows both which buttons fired and in what
// order.
class CRecordedActions : public CMenubarActions {
public:
    void OnMenuButton() override { calls += "menu "; }
    void OnZoomButton() override { calls += "zoom "; }
    void OnTutorialButton() override { calls += "tutorial "; }
    std::string calls;
};

class ToolbarTest : public WidgetTest {
protected:
    // The fixture may skip a run, and returning before Load keeps a skipped run from touching the
    // toolbar.
    void SetUp() override
    {
        WidgetTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(m_toolbar.Load(), RES_OK);
        m_toolbar.SetMaxShown(10);
    }
    // Dereferences FindItem without a check, so only ids that were already added may be passed.
    ToolbarItem& Item(uint32_t id) { return *m_toolbar.FindItem(id); }
    std::u16string Label(uint32_t id) { return Item(id).label->GetText(); }
    // Items 0 to n - 1, each label `width` wide.
    void AddItems(uint32_t n, float width)
    {
        // Each label's width is set by hand, so layout positions follow from the given width
        // rather than from measured text.
        for (uint32_t id = 0; id < n; ++id) {
            m_toolbar.AddItem(id, false);
            Item(id).labelSize.x = width;
        }
    }
    std::vector<TextDraw> RenderedItems()
    {
        // Ids up to 99 are scanned because the tests add ids as high as 99. Both the label and the
        // fade label are hooked, so fading items are recorded too.
        for (uint32_t id = 0; id < 100; ++id) {
            if (ToolbarItem* item = m_toolbar.FindItem(id)) {
                item->label->SetDrawRoutine(RecordText);
                item->fadeLabel->SetDrawRoutine(RecordText);
            }
        }
        // Cleared just before rendering so the result holds only this frame's texts.
        s_texts.clear();
        m_toolbar.RenderItems();
        return s_texts;
    }
    std::vector<bool> Shown(uint32_t n)
    {
        std::vector<bool> shown;
        for (uint32_t id = 0; id < n; ++id)
            shown.push_back(m_toolbar.IsItemShown(id));
        return shown;
    }
    std::string Saved(CToolbar& toolbar)
    {
        CStringStream stream;
        EXPECT_EQ(toolbar.SaveToProfile(stream), RES_OK);
        return stream.m_bytes;
    }
    Result Restore(CToolbar& toolbar, const std::string& bytes)
    {
        // The stream reads the saved bytes where they lie, and LoadFromProfile is given 1 as its
        // second argument.
        CStreamMemory stream(kStreamRead, bytes.data(), static_cast<uint32_t>(bytes.size()));
        return toolbar.LoadFromProfile(stream, 1);
    }

    CToolbar m_toolbar{m_world.GetData()};
};

TEST_P(ToolbarTest, TheRowShowsTheItemsThatEndBeforeTheLimitUpToTheMaximum)
{
    // Items start at x 85 and step by 242, which is the 200-wide label plus a 42 gap. The drawn
    // positions are label centres, so 185, 427 and 669 are items 0 to 2, and item 3 would start at
    // 811.
    AddItems(5, 200.0f);
    m_toolbar.Layout();
    EXPECT_EQ(Shown(5), (std::vector<bool>{true, true, true, false, false})) << "811 + 200 passes 977";
    const std::vector<TextDraw> texts = RenderedItems();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].position.x + texts[1].position.x + texts[2].position.x, 185.0f + 427.0f + 669.0f);
    EXPECT_EQ(Item(0).labelSize.x, 200.0f) << "a steady frame measures no label";
    EXPECT_EQ(m_toolbar.GetActiveShown(), 3u);
    // Lowering the maximum cuts the row to two items even though a third would fit.
    m_toolbar.SetMaxShown(2);
    m_toolbar.Layout();
    EXPECT_EQ(Shown(5), (std::vector<bool>{true, true, false, false, false}));
    m_toolbar.ClearItems();
    AddItems(1, 200.0f);
    m_toolbar.SetCentre(true);
    m_toolbar.Layout();
    EXPECT_EQ(RenderedItems().at(0).position.x, 531.0f) << "the middle of 85 to 977";
}

TEST_P(ToolbarTest, TheLastObjectOfAKindHighlightsFadesAndOnlyThenGoes)
{
    m_toolbar.AddItem(4, true);
    EXPECT_TRUE(m_toolbar.RemoveFoundItem(4, true)) << "the only item goes at once";
    EXPECT_EQ(m_toolbar.GetItemCount(), 0u);
    AddItems(2, 200.0f);
    // With a second item present, removal returns false and item 0 is highlighted instead of
    // going. Its label width is kept for the offset check below.
    EXPECT_FALSE(m_toolbar.RemoveFoundItem(0, true));
    const float width = Item(0).labelSize.x;
    EXPECT_EQ(Item(0).state, kItemHighlight);
    // At frame factor 40 the first Layout brings the highlight phase down to exactly 0.0, which
    // still counts as highlighted. Only the second Layout moves the item into fade-out.
    SetFrameFactor(40.0);
    m_toolbar.Layout();
    EXPECT_EQ(Item(0).state, kItemHighlight) << "phase 0.0 is not below 0.0";
    m_toolbar.Layout();
    EXPECT_EQ(Item(0).state, kItemFadeOut);
    std::vector<TextDraw> texts = RenderedItems();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].colour, 0xFFFF0000u) << "only the fade label, in the fade colour";
    EXPECT_EQ(texts[0].size.x, kFixtureScale) << "scaled by phase 1.0";
    // One Layout at factor 10 shrinks the fade label to a quarter of full size. Item 1's offset
    // then stands at 0.75 of the fading width plus the 42 gap, so the gap closes as the fade runs.
    SetFrameFactor(10.0);
    m_toolbar.Layout();
    EXPECT_FLOAT_EQ(Item(1).xOffset, 0.75f * width + 42.0f) << "the next item eases left";
    EXPECT_FLOAT_EQ(RenderedItems().at(0).size.x, 0.25f * kFixtureScale);
    // The next step finishes the fade, and item 0 is dropped, leaving only item 1.
    m_toolbar.Layout();
    EXPECT_EQ(m_toolbar.GetItemCount(), 1u);
    EXPECT_EQ(m_toolbar.FindItem(0), nullptr);
}

TEST_P(ToolbarTest, LabelsCarryTheCountAndAShorterLabelEasesTheRowLeft)
{
    m_toolbar.AddItem(0, false);
    EXPECT_EQ(Label(0), Code(u"Name"));
    m_toolbar.AddItem(0, false);
    m_toolbar.AddItem(0, false);
    // Id 99 has no entry in the five-name table, so its label puts the missing-string text after
    // the count prefix.
    m_toolbar.AddItem(99, false);
    m_toolbar.AddItem(99, false);
    m_toolbar.UpdateItemTexts();
    EXPECT_EQ(Label(0), Code(u"3 x Name")) << "in the charset mode the prefix is remapped, the name is not";
    EXPECT_EQ(Label(99), Code(u"2 x ") + u"MISSING STRING !!!");
    // Three adds give a count of three, and this removal only lowers it to two. The width of "2 x
    // Name" is captured before the next removal brings the count to one.
    m_toolbar.RemoveFoundItem(0, true);
    const float longer = Item(0).labelSize.x;
    EXPECT_FALSE(m_toolbar.RemoveFoundItem(0, true));
    EXPECT_EQ(Label(0), Code(u"Name"));
    // The narrower label stores how much width it lost in widthDelta and restarts its phase at
    // 1.0.
    EXPECT_GT(Item(0).widthDelta, 0.0f);
    EXPECT_EQ(Item(0).widthDelta, longer - Item(0).labelSize.x);
    EXPECT_EQ(Item(0).phase, 1.0f);
    // EXPECT_FALSE over the || passes only if each of the three calls returns false for an id that
    // was never added.
    EXPECT_FALSE(m_toolbar.RemoveFoundItem(7, true) || m_toolbar.IsItemShown(7) || m_toolbar.FlashItem(7));
    EXPECT_EQ(m_toolbar.GetItemCount(), 2u);
    // A speed scale of zero stops scaled animation, so the flash still finishing below shows that
    // it runs apart from the scale.
    m_toolbar.SetSpeedScale(0.0f);
    m_toolbar.FlashItem(0);
    m_toolbar.Layout();
    std::vector<TextDraw> texts = RenderedItems();
    ASSERT_GE(texts.size(), 2u);
    const float phase = Item(0).phase;
    // The white label takes alpha phase × 255 and the red fade label takes the rest, so the two
    // alphas sum to about 255.
    EXPECT_EQ(texts[0].colour, 0xFFFFFFu | uint32_t(phase * 255.0f) << 24) << "the label, then the fade label";
    EXPECT_EQ(texts[1].colour, 0xFF0000u | uint32_t((1.0f - phase) * 255.0f) << 24);
    SetFrameFactor(40.0);
    m_toolbar.Layout();
    EXPECT_EQ(Item(0).state, kItemShown) << "the flash ignores the speed scale";
}

TEST_P(ToolbarTest, TextureNamesMustCarryTheirSize)
{
    // The object count is noted first so the end can check that both failed loads released every
    // engine object they made.
    const uint32_t objects = m_engine->GetObjectCount();
    // A name without a WidthxHeight part fails before any file is looked up.
    UseSettings("[TOOLBAR]\nTOOLBAR_TEXTURE_FILE_NAME = textures/toolbar.png\n");
    s_log.clear();
    CToolbar toolbar(m_world.GetData());
    EXPECT_EQ(toolbar.Load(), RES_FAIL);
    EXPECT_EQ(s_log, u"# CToolbar::Load \"textures/toolbar.png\" invalid file format, must be "
                     u"\"name.WidthxHeight.ext\"\n");
    // A well-formed name whose file is absent fails on the lookup instead and reports the path
    // through errorDetail.
    UseSettings("[TOOLBAR]\nTOOLBAR_TEXTURE_FILE_NAME = textures/none.1024x45.png\n");
    EXPECT_EQ(toolbar.Load(), RES_FAIL);
    EXPECT_EQ(std::u16string(m_world.GetData()->errorDetail), u"Missing file: textures/none.1024x45.png");
    EXPECT_EQ(m_engine->GetObjectCount(), objects) << "nothing is left of a failed load";
}

TEST_P(ToolbarTest, TheBarsTakeThePointerAndTheMenubarItsButtons)
{
    // The bar is 60 wide on the left and 45 high along the bottom of the 768-high screen. So x
    // below 60 or y above 723 is on the bar, and the exact edges are not.
    for (auto [x, y, on] : {std::tuple{59.9f, 300.0f, true}, {500.0f, 723.01f, true}, {60.0f, 300.0f, false},
                            {500.0f, 723.0f, false}}) {
        SetPointer(0, 0, x, y);
        EXPECT_EQ(m_toolbar.IsPointOnBars(), on) << x << " " << y;
    }
    // Width 60 times 1000 plus height 45 packs both sizes into one comparison.
    EXPECT_EQ(m_toolbar.GetSize().x * 1000 + m_toolbar.GetSize().y, 60045.0f);
    CRecordedActions actions;
    m_toolbar.SetMenubarActions(&actions);
    // Press and release share x 30, inside the bar, and a click counts only when both fall on the
    // same button.
    auto click = [this](float fromY, float toY) {
        SetPointer(30.0f, fromY, 30.0f, toY);
        return m_toolbar.OnMenubarClick();
    };
    // Press heights 505, 575 and 645 land on the menu, zoom and tutorial buttons in turn.
    EXPECT_EQ(click(505.0f, 505.0f), RES_OK);
    EXPECT_EQ(click(505.0f, 645.0f), RES_FAIL) << "pressed on one button, released on another";
    EXPECT_EQ(click(300.0f, 300.0f), RES_FAIL) << "no button";
    // Without a zoomable scene the zoom button still takes the click but calls no action, as the
    // recorded calls show.
    EXPECT_EQ(click(575.0f, 575.0f), RES_OK) << "zoom unavailable: no scene";
    EXPECT_EQ(click(645.0f, 645.0f), RES_OK);
    EXPECT_EQ(actions.calls, "menu tutorial ");
    m_engine->ClearDraws();
    m_toolbar.RenderMenubar();
    std::vector<uint32_t> parts;
    for (const MemoryDraw& draw : m_engine->Draws())
        parts.push_back(draw.part);
    EXPECT_EQ(parts, (std::vector<uint32_t>{0, 0, 2, 3})) << "the strip, then one zoom button of two";

    // A scene that can zoom shows the zoom button in place of the unavailable one.
    m_toolbar.UpdateZoomButton(false);
    EXPECT_EQ(click(575.0f, 575.0f), RES_OK);
    EXPECT_EQ(actions.calls, "menu tutorial zoom ");
    m_engine->ClearDraws();
    m_toolbar.RenderMenubar();
    parts.clear();
    for (const MemoryDraw& draw : m_engine->Draws())
        parts.push_back(draw.part);
    // After UpdateZoomButton(false), part 1 replaces part 2 among the drawn parts.
    EXPECT_EQ(parts, (std::vector<uint32_t>{0, 0, 1, 3}));
}

TEST_P(ToolbarTest, AProfileSectionRestoresTheItemsExactlyAndRefusesDamage)
{
    // One item gets a second count, one is flashing and one has its phase, offset and width delta
    // set by hand. This gives every per-item field a non-default value in the saved bytes.
    AddItems(3, 200.0f);
    m_toolbar.AddItem(1, false);
    m_toolbar.FlashItem(2);
    Item(0).phase = 0.5f, Item(0).xOffset = 3.25f, Item(0).widthDelta = 7.5f;
    m_toolbar.SetMaxShown(4), m_toolbar.SetCentre(true), m_toolbar.SetSpeedScale(1.5f);
    const std::string bytes = Saved(m_toolbar);
    // The header is thirteen bytes, followed by 24 for each of the three items. Within an item,
    // byte 8 is the state and bytes 12 to 15 are the phase float.
    ASSERT_EQ(bytes.size(), 13u + 24u * 3);
    CToolbar copy(m_world.GetData());
    ASSERT_EQ(Restore(copy, bytes), RES_OK);
    // Saving the restored copy must give identical bytes, so no field is lost or changed on the
    // way.
    EXPECT_EQ(Saved(copy), bytes);
    // The restored label shows item 1's saved count of two.
    EXPECT_EQ(std::u16string(copy.FindItem(1)->label->GetText()), Code(u"2 x Other"));
    std::string damaged = bytes;
    damaged[13 + 8] = 5;  // the first item's state
    s_log.clear();
    EXPECT_EQ(Restore(copy, damaged), RES_FAIL);
    EXPECT_FALSE(s_log.empty());
    // A section one byte short is refused.
    EXPECT_EQ(Restore(copy, bytes.substr(0, bytes.size() - 1)), RES_FAIL);
    for (char high : {'\x7F', '\xBF'}) {  // the speed scale 1.5 as NaN, as -1.5
        damaged = bytes;
        // Byte 12 is the top byte of the little-endian speed scale. Since 1.5 is 0x3FC00000,
        // writing 0x7F makes a NaN and 0xBF makes -1.5.
        damaged[12] = high;
        EXPECT_EQ(Restore(copy, damaged), RES_FAIL);
    }
    damaged = bytes;
    // 0.5 is 0x3F000000, so raising its top byte to 0x40 gives 2.0. This loads but is clamped to
    // 1.0 rather than refused.
    damaged[13 + 15] = 0x40;  // the first item's phase: 2.0
    ASSERT_EQ(Restore(copy, damaged), RES_OK);
    EXPECT_EQ(copy.FindItem(0)->phase, 1.0f);
}

// Every test runs twice, with font type 0 and with font type 2.
INSTANTIATE_TEST_SUITE_P(FontTypes, ToolbarTest, ::testing::Values(0u, 2u));

} // namespace
