// Every static text of every dialog template of Quillet (the About box, the
// memo form, Fill In Data) shows whole in the font its dialog is built with
// on this system: its text, measured in that font, fits its control's width,
// no other control covers any of it, and the dialog holds it. A template
// drawn for MS Sans Serif and shown in a wider face (Tahoma, under Wine)
// must still show every label whole.
//
// Run on the offscreen platform by default; the Windows build runs it once
// more on the windows platform, where Qt has the system's fonts.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "AfxResources.h"
#include "AfxCp1252QString.h"
#include "CWnd.h"
#include "DialogBuilder.h"
#include "QuilletResources.h"
#include "WidgetShot.h"

namespace {

// The text a label shows: a label with a buddy hides its '&' marks.
QString ShownText(const QLabel& label) {
    if (label.buddy() == nullptr) return label.text();
    QString shown;
    const QString text = label.text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        shown.append(text[i]);
    }
    return shown;
}

TEST(StaticTextTest, EveryStaticOfEveryTemplateShowsWhole) {
    const AfxResourceSet& resources = QuilletResources();
    ASSERT_FALSE(resources.dialogs.empty());
    int statics = 0;
    for (const auto& [id, tmpl] : resources.dialogs) {
        const DialogBuilder builder(tmpl);
        QWidget host;
        builder.BuildControls(&host, [](int, UINT) {});
        const QRect client(QPoint(0, 0), builder.ClientSize());
        host.resize(client.size());
        // A picture of each, per platform, for a person to look at.
        SaveWidgetPng(
            &host,
            ScreenshotPath(
                QStringLiteral("template-%1-%2.png").arg(id).arg(QGuiApplication::platformName())));
        const QList<QWidget*> controls = host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const QFontMetrics metrics(builder.Font());
        std::printf("template %u, font %s %d pt, base units %d x %d, client %d x %d\n", id,
                    qPrintable(builder.Font().family()), builder.Font().pointSize(),
                    builder.BaseUnitX(), builder.BaseUnitY(), client.width(), client.height());
        for (std::size_t i = 0; i < tmpl.items.size(); ++i) {
            const DlgItemTemplate& item = tmpl.items[i];
            if (item.kind != CtrlKind::Static) continue;
            ++statics;
            auto* label = qobject_cast<QLabel*>(controls.at(static_cast<qsizetype>(i)));
            ASSERT_NE(label, nullptr);
            const QString text = ShownText(*label);
            SCOPED_TRACE("template " + std::to_string(id) + ": \"" + text.toStdString() + "\"");
            EXPECT_EQ(label->font(), builder.Font());
            const int textWidth = metrics.horizontalAdvance(text);
            const QRect shown = label->contentsRect().translated(label->pos());
            std::printf("  \"%s\": text %d px; template %d px, control %d px\n", qPrintable(text),
                        textWidth, builder.MapX(item.cx), shown.width());
            // The text runs from the control's top left corner: one line of
            // it, or the lines a wrapping static breaks it into. All of that
            // must be the label's, uncovered, inside the dialog.
            QRect textRect(shown.topLeft(), QSize(textWidth, metrics.height()));
            if (label->wordWrap()) {
                textRect.setSize(QSize(shown.width(), label->heightForWidth(shown.width())));
                EXPECT_LE(textRect.height(), shown.height()) << "cut at the control's bottom edge";
            } else {
                EXPECT_LE(textWidth, shown.width()) << "cut at the control's right edge";
            }
            EXPECT_TRUE(client.contains(textRect)) << "cut by the dialog's edge";
            for (const QWidget* other : controls) {
                if (other == label || other->isHidden()) continue;
                EXPECT_FALSE(other->geometry().intersects(textRect))
                    << "covered by control " << AfxControlId(other);
            }
        }
    }
    EXPECT_EQ(statics, 6);  // one in the About box, two in the form, three in Fill In Data
}

}  // namespace
