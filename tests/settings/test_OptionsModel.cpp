/*
 * Checks the options model through its control names: the declared fields, their start values, the
 * entries of its lists, and the rules for changing them. Values are numbers or texts looked up by
 * control name; list values are positions counted from 0, and an option button is -1 when selected
 * and 0 when not. The tests on changes build on this: a refused value leaves the old one in place,
 * selecting a button clears its group, and each real change sends one signal.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/Failure.h"
#include "settings/OptionsModel.h"
#include "support/TestServices.h"

namespace {

// The framework builds a new fixture for each test, so every test begins with the start values and
// changes do not leak from one to the next.
struct OptionsModelTest : ::testing::Test {
    FakeClock clock;
    OptionsModel model{clock};
};

TEST_F(OptionsModelTest, DeclaresFieldsOneToSixtyOneInOrderOnce) {
    const auto& decls = OptionsModel::declarations();
    ASSERT_EQ(decls.size(), 61u);
    QStringList names;
    for (size_t i = 0; i < decls.size(); ++i) {
        // Field numbers count from 1 and follow the position in the list, so the declaration at
        // index 0 is field 1 and the one at 60 is field 61.
        EXPECT_EQ(decls[i].field, static_cast<int>(i) + 1);
        names << QString::fromLatin1(decls[i].control);
    }
    // Removing duplicates must leave all 61 names, since a control's name is the key for reading
    // and writing its value.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 61);
}

TEST_F(OptionsModelTest, StartValues) {
    struct Case {
        const char* control;
        int value;
    };
    // Option buttons come in groups with one at -1 and the rest at 0. Combo3 starts at -1, no
    // entry selected, while the other lists start at position 0.
    const Case cases[] = {
        {"Check1", 1},
        {"Command5(0)", 0xFFFFFF},
        {"Command5(1)", 0xC0FFC0},
        {"Command5(2)", 0xC0FFC0},
        {"Combo2", 0},
        {"Check2", 0},
        {"Option3(0)", -1},
        {"Option3(1)", 0},
        {"Option3(7)", -1},
        {"Option3(6)", 0},
        {"Option3(3)", -1},
        {"Option3(2)", 0},
        {"Option3(4)", -1},
        {"Option3(5)", 0},
        {"Command8(0)", 0x808080},
        {"Command8(1)", 0x969696},
        {"Command8(2)", 0x72D2F8},
        {"Check3(0)", 0},
        {"Combo4(0)", 0},
        {"Check3(4)", 0},
        {"Combo4(4)", 0},
        {"Command9(0)", 0x808080},
        {"Command9(1)", 0x00FFFF},
        {"Combo3", -1},
        {"Check4", 0},
        {"Option2(0)", -1},
        {"Option2(1)", 0},
        {"Option6(0)", 0},
        {"Option6(1)", -1},
        {"Combo1", 0},
        {"Option2(2)", -1},
        {"Option2(3)", 0},
        {"Option7(0)", -1},
        {"Option7(1)", 0},
        {"chkUseSeiriPrev", 0},
        {"Option4(0)", -1},
        {"Option4(1)", 0},
        {"Option4(2)", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(model.value(c.control), c.value) << c.control;
    // Walks the declarations and not a table, so a text field added later is checked for an empty
    // start too. Label10 is the exception and has its own check below.
    for (const auto& d : OptionsModel::declarations()) {
        if (d.kind == OptionsModel::Kind::Text && QLatin1String(d.control) != "Label10") {
            EXPECT_TRUE(model.text(d.control).isEmpty()) << d.control;
        }
    }
    EXPECT_EQ(model.text("Label10"), "2024/12/19");
    for (uint32_t c : model.CustColors) EXPECT_EQ(c, 0u);
}

TEST_F(OptionsModelTest, ListEntries) {
    const QStringList styles = model.entries("Combo2");
    ASSERT_EQ(styles.size(), 12);
    EXPECT_EQ(styles[0], "1,2,3... 60 （既定の表示）");
    EXPECT_EQ(styles[1], "0,1,2... 59");
    EXPECT_EQ(styles[2], "「なし」、1,2... 59");
    EXPECT_EQ(styles[11], "(無地)、2,3... 60");

    for (const char* cellList : {"Combo4(0)", "Combo4(1)", "Combo4(2)", "Combo4(3)"}) {
        const QStringList cells = model.entries(cellList);
        ASSERT_EQ(cells.size(), 60);
        EXPECT_EQ(cells.first(), "1");
        EXPECT_EQ(cells.last(), "60");
    }
    for (const char* columnList : {"Combo4(4)", "Combo1"}) {
        const QStringList columns = model.entries(columnList);
        ASSERT_EQ(columns.size(), 150);
        EXPECT_EQ(columns.last(), "150");
    }
    EXPECT_EQ(model.entries("Combo3"),
              QStringList({"ゴシック体", "明朝体", "漢字はゴシック、それ以外は明朝",
                           "漢字は明朝、それ以外はゴシック", "英数字はゴシック、それ以外は明朝"}));
}

// Combo2 has 12 entries, so 11 is the last valid position and 12 the first one past it. A refused
// position throws error 380 and must leave the value at 0.
TEST_F(OptionsModelTest, ListPositionOutsideEntriesIsRefused) {
    for (int bad : {12, -2, 100}) {
        try {
            model.setValue("Combo2", bad);
            // Reached only if setValue did not throw; it ends the test at once.
            FAIL() << bad;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 380);
        }
        EXPECT_EQ(model.value("Combo2"), 0);
    }
    model.setValue("Combo2", 11);
    // -1 means no entry is selected and is accepted, unlike -2 above.
    model.setValue("Combo3", -1);
    EXPECT_EQ(model.value("Combo2"), 11);
    // The list number is the position plus one: position 0 gives 1 and position 149 gives 150.
    EXPECT_EQ(model.listNumber("Combo4(4)"), 1);
    model.setValue("Combo4(4)", 149);
    EXPECT_EQ(model.listNumber("Combo4(4)"), 150);
}

TEST_F(OptionsModelTest, OptionButtonGroups) {
    // Selecting one clears the others of its group only.
    model.setValue("Option4(2)", -1);
    EXPECT_EQ(model.value("Option4(0)"), 0);
    EXPECT_EQ(model.value("Option4(1)"), 0);
    EXPECT_EQ(model.value("Option4(2)"), -1);

    // Option2(0/1) and Option2(2/3) lie in different frames: separate groups.
    model.setValue("Option2(1)", -1);
    EXPECT_EQ(model.value("Option2(0)"), 0);
    // The selection made in the other pair must leave this button at its start value, -1.
    EXPECT_EQ(model.value("Option2(2)"), -1);

    // Clearing leaves a group with none selected; the later selection wins.
    model.setValue("Option4(2)", 0);
    // Each value is 0 or -1, so the sum is 0 only if none of the three is selected.
    EXPECT_EQ(model.value("Option4(0)") + model.value("Option4(1)") + model.value("Option4(2)"), 0);
    model.setValue("Option3(0)", -1);
    model.setValue("Option3(1)", -1);
    EXPECT_EQ(model.value("Option3(0)"), 0);
    EXPECT_EQ(model.value("Option3(1)"), -1);
}

// Option6(1) is selected at the start, so selecting Option6(0) changes two controls. The cleared
// button is signalled first, then the selected one, and repeating the selection adds nothing.
TEST_F(OptionsModelTest, ChangesAreSignalledOncePerControlThatChanged) {
    QSignalSpy spy(&model, &OptionsModel::changed);
    model.setValue("Option6(0)", -1);  // clears Option6(1)
    model.setValue("Option6(0)", -1);  // no change
    model.setText("Text2(0)", "運賃");
    QStringList changed;
    // The signal's first argument is the name of the control that changed.
    for (const auto& args : spy) changed << args.at(0).toString();
    EXPECT_EQ(changed, QStringList({"Option6(1)", "Option6(0)", "Text2(0)"}));
}

}  // namespace
