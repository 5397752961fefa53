/*
 * Tests DialogBuilder against the kTestDialog template: the font it chooses, placement in dialog
 * units, and the widget and options each control kind and style gives. It also checks tab order,
 * the digit filter, notifications, Enter in a multi-line edit, statics that grow past their
 * rectangle, and a screenshot. The fixture builds the controls into a new host widget for each
 * test and records each notification as an (id, code) pair. Tests that press keys or click show
 * the host as the active window first.
 */
#include <cmath>

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "CoreTestResources.h"
#include "CWnd.h"
#include "DialogBuilder.h"
#include "WidgetShot.h"

namespace {

class DialogBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseCoreTestResources();
        tmpl = AfxFindDialogTemplate(kTestDialog);
        ASSERT_NE(tmpl, nullptr);
        builder = std::make_unique<DialogBuilder>(*tmpl);
        host = std::make_unique<QWidget>();
        // BuildControls returns the default push button, which the ControlKindsAndStyles test
        // compares with the OK button.
        defaultButton = builder->BuildControls(host.get(), [this](int id, UINT code) {
            notes.push_back({id, code});
        });
        host->resize(builder->ClientSize());
    }

    template <typename T>
    T* Control(int id) {
        // Null when no control has that number or it is not of type T.
        return qobject_cast<T*>(AfxFindControl(host.get(), id));
    }

    // Shows the host as the active window so focus and keys act as on screen.
    void ShowActive() {
        host->show();
        host->activateWindow();
        // A fatal assertion in a helper returns only from the helper, so the test body goes on
        // after a failure here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    const DialogTemplate* tmpl = nullptr;
    std::unique_ptr<DialogBuilder> builder;
    std::unique_ptr<QWidget> host;
    QPushButton* defaultButton = nullptr;
    std::vector<std::pair<int, UINT>> notes;
};

// The point size must be 8 everywhere. Off Windows the family is MS Sans Serif if the system has
// it, otherwise the family of the sans-serif fallback.
TEST_F(DialogBuilderTest, FontIsTheTemplatesOrTheSystemSansSerifAtItsSize) {
    EXPECT_EQ(builder->Font().pointSize(), 8);
#ifdef _WIN32
    // "MS Sans Serif" names the system's dialog face, whatever that is here.
    EXPECT_EQ(builder->Font().family(),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
#else
    const QFontInfo info(builder->Font());
    EXPECT_EQ(info.pointSize(), 8);
    const QFont wanted("MS Sans Serif", 8);
    if (QFontInfo(wanted).family() != "MS Sans Serif") {
        QFont sans("sans-serif", 8);
        sans.setStyleHint(QFont::SansSerif);
        EXPECT_EQ(info.family(), QFontInfo(sans).family());
    } else {
        EXPECT_EQ(info.family(), "MS Sans Serif");
    }
#endif
    // The host widget takes the builder's font, so its controls inherit it.
    EXPECT_EQ(host->font(), builder->Font());
}

TEST_F(DialogBuilderTest, PlacesControlsInDialogUnitsOfTheFont) {
    // Base units computed here independently of the builder.
    const QFontMetrics metrics(builder->Font());
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Average character width, rounded to the nearest pixel. For example, if the 52 letters span
    // 312 px, 312 / 26 = 12 and (12 + 1) / 2 = 6.
    const int baseX = (letters / 26 + 1) / 2;
    const int baseY = metrics.height();
    ASSERT_EQ(builder->BaseUnitX(), baseX);
    ASSERT_EQ(builder->BaseUnitY(), baseY);
    // Four horizontal units make one base unit X and eight vertical units make one base unit Y.
    // With baseX 6 the dialog's 186 units give 279 px; with baseY 13, 117 units give 190.125,
    // rounded to 190.
    auto px = [](int units, int base, int per) {
        return static_cast<int>(std::lround(static_cast<double>(units) * base / per));
    };
    EXPECT_EQ(builder->ClientSize(), QSize(px(186, baseX, 4), px(117, baseY, 8)));

    // Children whose AfxControlId is -2 are left out; the rest must match the template items one
    // for one and in the same order.
    const std::vector<QWidget*> controls = [&] {
        std::vector<QWidget*> all;
        for (QObject* o : host->children()) {
            if (auto* w = qobject_cast<QWidget*>(o); w && AfxControlId(w) != -2) all.push_back(w);
        }
        return all;
    }();
    ASSERT_EQ(controls.size(), tmpl->items.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DlgItemTemplate& item = tmpl->items[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(controls[i]->pos(), QPoint(px(item.x, baseX, 4), px(item.y, baseY, 8)));
        if (item.kind == CtrlKind::Icon) {
            // An icon takes a fixed 32 by 32 size whatever the template gives it (20 by 20 here).
            EXPECT_EQ(controls[i]->size(), QSize(32, 32));  // the system icon size
        } else {
            EXPECT_EQ(controls[i]->size(), QSize(px(item.cx, baseX, 4), px(item.cy, baseY, 8)));
        }
    }
}

TEST_F(DialogBuilderTest, ControlKindsAndStyles) {
    ASSERT_NE(Control<QPushButton>(IDOK), nullptr);
    EXPECT_EQ(defaultButton, Control<QPushButton>(IDOK));
    EXPECT_TRUE(Control<QPushButton>(IDOK)->isDefault());
    EXPECT_FALSE(Control<QPushButton>(IDCANCEL)->isDefault());

    QLineEdit* count = Control<QLineEdit>(kCountEdit);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->hasFrame());
    EXPECT_EQ(AfxControlStyle(count) & ES_NUMBER, ES_NUMBER);

    QPlainTextEdit* notesEdit = Control<QPlainTextEdit>(kDialogNotes);
    ASSERT_NE(notesEdit, nullptr);
    EXPECT_EQ(notesEdit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(notesEdit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(notesEdit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_TRUE(notesEdit->tabChangesFocus());

    // The '&' of a static marks a mnemonic for the next control, unless the
    // static has SS_NOPREFIX.
    const QList<QLabel*> labels = host->findChildren<QLabel*>();
    // Three labels: the two text statics and the icon static.
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels[0]->text(), "&Count:");
    EXPECT_EQ(labels[0]->buddy(), count);
    EXPECT_EQ(labels[1]->text(), "Size & shape:");
    EXPECT_EQ(labels[1]->buddy(), nullptr);
    EXPECT_EQ(labels[2]->pixmap().size(), QSize(32, 32));  // SS_ICON
    EXPECT_EQ(AfxFindControl(host.get(), 4242), nullptr);
}

TEST_F(DialogBuilderTest, TabOrderIsTemplateOrder) {
    ShowActive();
    Control<QPushButton>(IDOK)->setFocus(Qt::TabFocusReason);
    // Starting on OK, Tab passes over the statics and wraps from the notes back to OK.
    const int expected[] = {IDCANCEL, kCountEdit, kSizeEdit, kDialogNotes, IDOK};
    for (int id : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(AfxControlId(QApplication::focusWidget()), id);
    }
}

TEST_F(DialogBuilderTest, DigitOnlyEditRejectsLetters) {
    ShowActive();
    QLineEdit* count = Control<QLineEdit>(kCountEdit);
    count->setFocus();
    // Letters, the minus sign and the space are dropped, so "1a2-b 3" leaves "123".
    QTest::keyClicks(count, "1a2-b 3");
    EXPECT_EQ(count->text(), "123");
}

TEST_F(DialogBuilderTest, ButtonsNotifyTheirNumber) {
    ShowActive();
    QTest::mouseClick(Control<QPushButton>(IDCANCEL), Qt::LeftButton);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], std::make_pair(static_cast<int>(IDCANCEL), BN_CLICKED));
}

TEST_F(DialogBuilderTest, EnterInAMultiLineEditWithoutWantReturnPressesTheDefault) {
    ShowActive();
    QPlainTextEdit* notesEdit = Control<QPlainTextEdit>(kDialogNotes);
    notesEdit->setFocus();
    QTest::keyClicks(notesEdit, "ab");
    QTest::keyClick(notesEdit, Qt::Key_Return);
    // Return inserts no line break; it sends the IDOK notification instead.
    EXPECT_EQ(notesEdit->toPlainText(), "ab");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].first, IDOK);
}

// A one-line static whose text runs wider than its rectangle (a wider font
// than the template was drawn for) grows to its text. Into free space it
// just runs on; where it would run under a control, that control and the
// rest of its line move right by as much, nothing on other lines moves, and
// the dialog widens to keep its right margin.
TEST(DialogBuilderStatics, AStaticWiderThanItsRectangleGrowsAndPushesItsLine) {
    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    // The first static is 20 units wide on the line with 101 and 102. The second static is 10
    // units wide on a line of its own. 103 sits at x 80, on a line below those two buttons.
    const DialogTemplate tmpl{
        "Statics",
        120,
        60,
        "MS Sans Serif",
        8,
        WS_POPUP | WS_CAPTION | DS_SETFONT,
        {
            {-1, CtrlKind::Static, "A label whose text runs far beyond its box", 7, 7, 20, 8,
             kShown | SS_LEFT},
            {101, CtrlKind::Edit, nullptr, 30, 7, 40, 12, kShown | WS_BORDER | WS_TABSTOP},
            {102, CtrlKind::PushButton, "Right", 80, 7, 33, 14, kShown | WS_TABSTOP},
            {-1, CtrlKind::Static, "Free space at its right", 7, 30, 10, 8, kShown | SS_LEFT},
            {103, CtrlKind::PushButton, "Below", 80, 40, 33, 14, kShown | WS_TABSTOP},
        }};
    const DialogBuilder builder(tmpl);
    QWidget host;
    builder.BuildControls(&host, [](int, UINT) {});
    const QList<QLabel*> labels = host.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    auto at = [&](int id) { return AfxFindControl(&host, id)->geometry(); };

    // Each label as wide as QLabel itself says its text needs, on one line.
    for (const QLabel* label : labels) {
        EXPECT_FALSE(label->wordWrap());
        EXPECT_EQ(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    // How far the first label grew past its template width; every control to its right on that
    // line must move by the same amount.
    const int growth = labels[0]->width() - builder.MapX(20);
    ASSERT_GT(growth, 0);
    EXPECT_EQ(at(101).x(), builder.MapX(30) + growth);
    EXPECT_EQ(at(102).x(), builder.MapX(80) + growth);
    EXPECT_FALSE(labels[0]->geometry().intersects(at(101)));
    EXPECT_EQ(at(101).size(), QSize(builder.MapX(40), builder.MapY(12)));  // moved, not resized
    // The second label runs on into free space and pushes nothing.
    EXPECT_GT(labels[1]->width(), builder.MapX(10));
    // The button at y 40 shares no line with either grown label, so it stays at its template x.
    EXPECT_EQ(at(103).x(), builder.MapX(80));
    // Only the width grows, by the same amount, to keep the right margin; the height stays at 60
    // units.
    EXPECT_EQ(builder.ClientSize(), QSize(builder.MapX(120) + growth, builder.MapY(60)));
}

TEST_F(DialogBuilderTest, Screenshot) {
    // Saves the built dialog as a PNG and checks that the file is not empty.
    const QString path = ScreenshotPath("core-test-dialog.png");
    QString error;
    EXPECT_TRUE(SaveWidgetPng(host.get(), path, &error)) << error.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 0);
}

}  // namespace
