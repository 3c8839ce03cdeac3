#include <gtest/gtest.h>

#include <QSignalSpy>
#include <set>

#include "core/OptionsModel.h"
#include "platform/Failure.h"
#include "support/TestServices.h"

namespace {

struct OptionsModelTest : ::testing::Test {
    FakeClock clock;
    OptionsModel model{clock};
};

TEST(OptionKeys, FieldAndRestoreOrdersNameEveryOptionOnce) {
    ASSERT_EQ(opt::fieldOrder().size(), 61u);
    std::set<QString> names;
    for (size_t i = 0; i < opt::fieldOrder().size(); ++i) {
        const opt::Key* k = opt::fieldOrder()[i];
        EXPECT_EQ(k->field, static_cast<int>(i) + 1);
        EXPECT_EQ(opt::byField(k->field), k);
        names.insert(QString::fromLatin1(k->control));
    }
    EXPECT_EQ(names.size(), 61u);
    EXPECT_EQ(opt::byField(0), nullptr);
    EXPECT_EQ(opt::byField(62), nullptr);

    // The restore order differs where click handlers need earlier values.
    std::vector<QString> restored;
    for (const opt::Key* k : opt::restoreOrder()) restored.push_back(k->control);
    ASSERT_EQ(restored.size(), 61u);
    auto at = [&](const char* c) {
        return std::find(restored.begin(), restored.end(), QString(c)) - restored.begin();
    };
    EXPECT_LT(at("Option6(1)"), at("Option2(0)"));
    EXPECT_LT(at("Option7(1)"), at("Option2(2)"));
    EXPECT_LT(at("txtSelectPanel(2)"), at("Command8(0)"));
    EXPECT_EQ(restored.back(), "Label10");
}

TEST_F(OptionsModelTest, StartValues) {
    struct Case {
        const opt::Key& key;
        int value;
    };
    const Case cases[] = {
        {opt::Check1, 1},
        {opt::Command5_0, 0xFFFFFF},
        {opt::Command5_1, 0xC0FFC0},
        {opt::Command5_2, 0xC0FFC0},
        {opt::Combo2, 0},
        {opt::Check2, 0},
        {opt::Option3_0, -1},
        {opt::Option3_1, 0},
        {opt::Option3_7, -1},
        {opt::Option3_6, 0},
        {opt::Option3_3, -1},
        {opt::Option3_2, 0},
        {opt::Option3_4, -1},
        {opt::Option3_5, 0},
        {opt::Command8_0, 0x808080},
        {opt::Command8_1, 0x969696},
        {opt::Command8_2, 0x72D2F8},
        {opt::Check3_0, 0},
        {opt::Combo4_0, 0},
        {opt::Check3_4, 0},
        {opt::Combo4_4, 0},
        {opt::Command9_0, 0x808080},
        {opt::Command9_1, 0x00FFFF},
        {opt::Combo3, -1},
        {opt::Check4, 0},
        {opt::Option2_0, -1},
        {opt::Option2_1, 0},
        {opt::Option6_0, 0},
        {opt::Option6_1, -1},
        {opt::Combo1, 0},
        {opt::Option2_2, -1},
        {opt::Option2_3, 0},
        {opt::Option7_0, -1},
        {opt::Option7_1, 0},
        {opt::chkUseSeiriPrev, 0},
        {opt::Option4_0, -1},
        {opt::Option4_1, 0},
        {opt::Option4_2, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(model.value(c.key), c.value) << c.key.control;
    for (const opt::Key* k : opt::fieldOrder()) {
        if (k->kind == opt::Kind::Text && *k != opt::Label10) {
            EXPECT_TRUE(model.text(*k).isEmpty()) << k->control;
        }
    }
    EXPECT_EQ(model.get(opt::Label10), "2024/12/19");
    for (uint32_t c : model.CustColors()) EXPECT_EQ(c, 0u);
}

TEST_F(OptionsModelTest, TypedAccessReadsAndWritesTheStoredForm) {
    model.set(opt::Check3_0, true);
    model.set(opt::Option4_2, true);
    model.set(opt::Combo4_4, 149);
    model.set(opt::Command9_1, 0x123456u);
    model.set(opt::txtSelectSound_0, "音.wav");
    EXPECT_EQ(model.value(opt::Check3_0), 1);
    EXPECT_EQ(model.value(opt::Option4_2), -1);
    EXPECT_EQ(model.listNumber(opt::Combo4_4), 150);
    EXPECT_EQ(model.get(opt::Command9_1), 0x123456u);
    EXPECT_EQ(model.text(opt::txtSelectSound_0), "音.wav");
    model.setValue(opt::Check3_0, 0);
    EXPECT_FALSE(model.get(opt::Check3_0));
    model.set(opt::Combo3, -1);
    EXPECT_EQ(model.listNumber(opt::Combo3), 0);

    // Texts and numbers are not interchangeable through the stored form.
    EXPECT_THROW(model.setValue(opt::Label10, 1), std::logic_error);
    EXPECT_THROW(model.setText(opt::Check1, "1"), std::logic_error);
}

TEST_F(OptionsModelTest, ListEntries) {
    const QStringList styles = opt::entries(opt::Combo2);
    ASSERT_EQ(styles.size(), 12);
    EXPECT_EQ(styles[0], "1,2,3... 60 （既定の表示）");
    EXPECT_EQ(styles[1], "0,1,2... 59");
    EXPECT_EQ(styles[2], "「なし」、1,2... 59");
    EXPECT_EQ(styles[11], "(無地)、2,3... 60");

    for (const opt::ListKey* cellList :
         {&opt::Combo4_0, &opt::Combo4_1, &opt::Combo4_2, &opt::Combo4_3}) {
        const QStringList cells = opt::entries(*cellList);
        ASSERT_EQ(cells.size(), 60);
        EXPECT_EQ(cells.first(), "1");
        EXPECT_EQ(cells.last(), "60");
    }
    for (const opt::ListKey* columnList : {&opt::Combo4_4, &opt::Combo1}) {
        const QStringList columns = opt::entries(*columnList);
        ASSERT_EQ(columns.size(), 150);
        EXPECT_EQ(columns.last(), "150");
    }
    EXPECT_EQ(opt::entries(opt::Combo3),
              QStringList({"ゴシック体", "明朝体", "漢字はゴシック、それ以外は明朝",
                           "漢字は明朝、それ以外はゴシック", "英数字はゴシック、それ以外は明朝"}));
}

TEST_F(OptionsModelTest, ListPositionOutsideEntriesIsRefused) {
    for (int bad : {12, -2, 100}) {
        try {
            model.set(opt::Combo2, bad);
            FAIL() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 380);
        }
        EXPECT_EQ(model.get(opt::Combo2), 0);
    }
    model.set(opt::Combo2, 11);
    EXPECT_EQ(model.get(opt::Combo2), 11);
    EXPECT_THROW(model.setValue(opt::Check1, 3), Failure);
}

TEST_F(OptionsModelTest, OptionButtonGroups) {
    // Selecting one clears the others of its group only.
    model.set(opt::Option4_2, true);
    EXPECT_FALSE(model.get(opt::Option4_0));
    EXPECT_FALSE(model.get(opt::Option4_1));
    EXPECT_TRUE(model.get(opt::Option4_2));

    // Option2(0/1) and Option2(2/3) lie in different frames: separate groups.
    model.set(opt::Option2_1, true);
    EXPECT_FALSE(model.get(opt::Option2_0));
    EXPECT_TRUE(model.get(opt::Option2_2));

    // Clearing leaves a group with none selected; the later selection wins.
    model.set(opt::Option4_2, false);
    for (const opt::OptionKey* k : opt::membersOf(opt::Group::Frame7))
        EXPECT_FALSE(model.get(*k)) << k->control;
    model.set(opt::Option3_0, true);
    model.set(opt::Option3_1, true);
    EXPECT_FALSE(model.get(opt::Option3_0));
    EXPECT_TRUE(model.get(opt::Option3_1));
}

TEST_F(OptionsModelTest, ChangesAreSignalledOncePerKeyThatChanged) {
    QSignalSpy spy(&model, &OptionsModel::changed);
    model.set(opt::Option6_0, true);  // clears Option6(1)
    model.set(opt::Option6_0, true);  // no change
    model.set(opt::Text2_0, "運賃");
    std::vector<int> changed;
    for (const auto& args : spy) changed.push_back(args.at(0).toInt());
    EXPECT_EQ(changed,
              (std::vector<int>{opt::Option6_1.field, opt::Option6_0.field, opt::Text2_0.field}));
}

TEST_F(OptionsModelTest, CustomColoursAreOwnedAndSignalled) {
    QSignalSpy spy(&model, &OptionsModel::custColorsChanged);
    model.setCustColor(16, 0x0000FF);
    model.setCustColor(16, 0x0000FF);
    EXPECT_EQ(model.CustColors()[16], 0x0000FFu);
    OptionsModel::CustomColours all{};
    all.fill(0x111111);
    model.setCustColors(all);
    EXPECT_EQ(model.CustColors(), all);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_THROW(model.setCustColor(17, 0), Failure);
}

}  // namespace
