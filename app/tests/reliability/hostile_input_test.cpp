// Hostile input through the real window: huge pasted names, control and bidirectional text, garbage in date fields.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>

#include "background.h"
#include "draw_chart.h"
#include "table_row.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

// The chart the worked example gives with plain names; everything outside the name rows must look like it.
QImage PlainChart()
{
    return ChartOfFields(WorkedExampleFields(), FixedClock());
}

QRgb TextColour()
{
    const QRgb text = QGuiApplication::palette().color(QPalette::WindowText).rgb();
    return ChartPalette()[ChartPaletteIndex(text)] | 0xff000000u;
}

constexpr QRgb CellColour = 0xffffffffu;

// The rows of the name lines' text cells; the birth lines start below them at 16.
int NameBandHeight()
{
    TChartCanvas canvas;
    return std::max(16, canvas.TextHeight());
}

QString Repeated(const QString& piece, int length)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

} // namespace

class HostileInputTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hugeNames_data();
    void hugeNames();
    void strangeNames_data();
    void strangeNames();
    void garbageInDateFields_data();
    void garbageInDateFields();

private:
    QLineEdit* Field(const char* name) { return test::Control<QLineEdit>(*form, name); }
    QWidget* Control(const char* name) { return test::Control(*form, name); }
    bool InResultMode() { return Control("Image")->isVisible() && !Control("Spust")->isVisible(); }

    std::unique_ptr<TForm1> form;
};

void HostileInputTest::init()
{
    form = OpenWindow();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Input1"), SettleMs);
}

void HostileInputTest::cleanup()
{
    form.reset();
}

void HostileInputTest::hugeNames_data()
{
    QTest::addColumn<QStringList>("fields");
    for (const char* name : NameFieldNames)
        QTest::newRow(name) << QStringList{QString::fromLatin1(name)};
    QTest::newRow("all four name fields") << QStringList{"Prvy_meno", "Prvy_rodne", "Druhy_meno", "Druhy_rodne"};
}

// 100 000 characters pasted: the field keeps them all, the chart is drawn with the names cut at the
// picture's edges and nothing else disturbed, and the window goes on working.
void HostileInputTest::hugeNames()
{
    QFETCH(QStringList, fields);
    constexpr int PastedLength = 100000;
    const QString huge = Repeated(QStringLiteral("Jan Novak "), PastedLength);
    QHash<QString, QString> pasted;
    for (const QString& f : fields)
        pasted.insert(f, huge);

    TModalScript closer;
    QElapsedTimer clock;
    clock.start();
    FillFields(WorkedExample, pasted);
    const qint64 fillMs = clock.elapsed();
    clock.restart();
    PressKey(Qt::Key_Return);
    const qint64 calculateMs = clock.elapsed();
    QVERIFY(closer.seen.isEmpty());
    QVERIFY(InResultMode());
    const int kept = Field(qPrintable(fields[0]))->text().size();
    qInfo("pasted %d characters into %s, the field kept %d; filling the fields took %lld ms, the calculation %lld ms",
          PastedLength, qPrintable(fields.join(u'+')), kept, fillMs, calculateMs);
    for (const QString& f : fields)
        QVERIFY(Field(qPrintable(f))->text() == huge);

    const QImage chart = form->ChartImageCanvas().ToIndexed8().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(ShownChart(*form) == chart, "the window does not show the chart it drew");
    const QImage plain = PlainChart();
    const int band = NameBandHeight();
    for (int y = band; y < chart.height(); ++y)
        QVERIFY2(std::memcmp(chart.constScanLine(y), plain.constScanLine(y), chart.bytesPerLine()) == 0,
                 qPrintable(QStringLiteral("row %1 differs from the chart with plain names").arg(y)));

    // The long cell reaches the picture's edge: only cell and text colours there, and text along the whole way.
    const bool secondLong = fields.contains("Druhy_meno") || fields.contains("Druhy_rodne");
    const bool firstLong = fields.contains("Prvy_meno") || fields.contains("Prvy_rodne");
    const int cellHeight = TChartCanvas().TextHeight();
    auto checkCell = [&](int edgeColumn, int from, int to) {
        bool backgroundDiffers = false;
        for (int y = 0; y < cellHeight; ++y) {
            const QRgb p = chart.pixel(edgeColumn, y) | 0xff000000u;
            QVERIFY2(p == CellColour || p == TextColour(),
                     qPrintable(QStringLiteral("column %1 row %2 is %3, not inside the name's cell")
                                    .arg(edgeColumn)
                                    .arg(y)
                                    .arg(QColor(p).name())));
            backgroundDiffers = backgroundDiffers || (plain.pixel(edgeColumn, y) | 0xff000000u) != p;
        }
        QVERIFY2(backgroundDiffers, "the plain chart already looks like a cell at this edge; the check proves nothing");
        for (int block = from; block + 64 <= to; block += 64) {
            bool text = false;
            for (int y = 0; y < cellHeight && !text; ++y)
                for (int x = block; x < block + 64 && !text; ++x)
                    text = (chart.pixel(x, y) | 0xff000000u) == TextColour();
            QVERIFY2(text, qPrintable(QStringLiteral("no text in columns %1..%2").arg(block).arg(block + 63)));
        }
    };
    if (secondLong)
        checkCell(0, 0, 530);
    if (firstLong)
        checkCell(639, 530, 640);

    QVERIFY2(EventLoopAnswers(), "the event loop did not come back after the calculation");
    PressKey(Qt::Key_Return); // Novy
    QCOMPARE(FocusedName(), QStringLiteral("Input1"));
    QVERIFY(!InResultMode());
    for (const QString& f : fields)
        QVERIFY(Field(qPrintable(f))->text() == huge);
    QVERIFY(EventLoopAnswers());
}

void HostileInputTest::strangeNames_data()
{
    QTest::addColumn<QString>("name");
    AddRow("control characters", QStringLiteral("Jan\x01\x02\x07\x08\t\x0b\x0c\x1b[31mNovak\x7f\x1f"));
    AddRow("line breaks and NUL", QString::fromUtf16(u"Jan\r\nNovak\u2028\u2029x\0y", 15));
    AddRow("right-to-left scripts", QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627 Jan"));
    AddRow("direction overrides", QString::fromUtf8("\u202eJan Novak\u202d\u2067x\u2069\u200f\u200e"));
    AddRow("emoji with joiners and flags",
           QString::fromUtf8(
               "\U0001F600 \U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1F8\U0001F1F0 \U0001F44D\U0001F3FF"));
    AddRow("stacked combining marks", QStringLiteral("e") + QString(200, QChar(0x0301)) + QStringLiteral("x"));
    AddRow("lone surrogates", QString(QChar(0xD800)) + QStringLiteral("Jan") + QString(QChar(0xDC00)));
    AddRow("record's own bytes", QStringLiteral("|#(sl.) #\r\n|31.12.2099#"));
    AddRow("placeholders", QStringLiteral("%1 %2 %n %s %% \\n"));
}

// Names the font cannot show, that change direction or that imitate the record: the dates are read as typed,
// the chart is drawn in palette colours, and only the name rows differ from the chart with plain names.
void HostileInputTest::strangeNames()
{
    QFETCH(QString, name);
    QHash<QString, QString> pasted;
    for (const char* f : NameFieldNames)
        pasted.insert(QString::fromLatin1(f), name);

    TModalScript closer;
    FillFields(WorkedExample, pasted);
    PressKey(Qt::Key_Return);
    QVERIFY(closer.seen.isEmpty());
    QVERIFY(InResultMode());
    QCOMPARE(form->LastCalculation().agreement.overallPercent, 19);
    const QString description = Control("Image")->accessibleDescription();
    QVERIFY2(description.contains("nar. 12.5.1970") && description.contains("nar. 3.11.1972"), qPrintable(description));

    const QImage shown = ShownChart(*form);
    QString stray;
    QVERIFY2(OnlyPaletteColours(shown, &stray), qPrintable(stray));
    const QImage chart = form->ChartImageCanvas().ToIndexed8().convertToFormat(QImage::Format_RGB32);
    QVERIFY(shown == chart);
    const QImage plain = PlainChart();
    const QImage background = Background().convertToFormat(QImage::Format_RGB32);
    const int band = NameBandHeight();
    for (int y = band; y < chart.height(); ++y)
        QVERIFY2(std::memcmp(chart.constScanLine(y), plain.constScanLine(y), chart.bytesPerLine()) == 0,
                 qPrintable(QStringLiteral("row %1 differs from the chart with plain names").arg(y)));
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < chart.width(); ++x) {
            const QRgb p = chart.pixel(x, y) | 0xff000000u;
            QVERIFY2(p == CellColour || p == TextColour() || p == (background.pixel(x, y) | 0xff000000u),
                     qPrintable(QStringLiteral("name row %1 column %2 is %3").arg(y).arg(x).arg(QColor(p).name())));
        }
    QVERIFY(EventLoopAnswers());
}

void HostileInputTest::garbageInDateFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<bool>("exitError");    // the field's own message when it is left
    QTest::addColumn<QString>("birthLine"); // the date the chart shows, or empty when the calculation refuses

    AddRow("digit run into the day", "Input1", "12345678901234567890", false, "nar. 12.5.1970");
    AddRow("digit run into the year", "Input3", "19701970197019701970", false, "nar. 12.5.1970");
    AddRow("digit run past the years", "Input6", "99999999", false, "nar. 3.11.9999");
    AddRow("zeros cut to the limit", "Input2", "0005", false, "");
    AddRow("whole date into the day", "Input4", "3.11.1972", true, "");
    AddRow("sign and digits", "Input3", "+1970", false, "");
    AddRow("letters", "Input1", "ab", true, "");
    AddRow("digit then letter", "Input4", "3x", true, "nar. 3.11.1972");
    AddRow("space inside", "Input3", "19 7", true, "");
    AddRow("tab and line feed", "Input2", "\t5\n", true, "nar. 12.5.1970");
    AddRow("arabic-indic digits", "Input5", QString::fromUtf8("\u0661\u0661"), true, "");
    AddRow("fullwidth digits", "Input6", QString::fromUtf8("\uff11\uff19\uff17\uff12"), true, "");
    AddRow("superscript digits", "Input1", QString::fromUtf8("\u00b9\u00b2"), true, "");
    AddRow("emoji", "Input5", QString::fromUtf8("\U0001F600"), true, "");
    AddRow("empty clipboard", "Input1", "", false, "");
}

// Whatever is pasted into a date field, the window either cleans it up to a plain number, or says so with
// a message; it never calculates with a value the user was not shown or told about.
void HostileInputTest::garbageInDateFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(bool, exitError);
    QFETCH(QString, birthLine);

    TModalScript closer;
    // What the field holds once pasted is what its message quotes: the field's limit may have cut it.
    QString inField;
    QMetaObject::Connection seen =
        connect(Field(qPrintable(field)), &QLineEdit::textChanged, this, [&inField](const QString& text) {
            if (inField.isNull())
                inField = text;
        });
    FillFields(WorkedExample, {{field, pasted}});
    disconnect(seen);
    if (inField.isNull())
        inField = Field(qPrintable(field))->text(); // the paste changed nothing
    if (exitError) {
        QCOMPARE(closer.seen.size(), 1);
        QCOMPARE(closer.seen[0].title, QStringLiteral("Chyba"));
        QCOMPARE(closer.seen[0].text, QStringLiteral("'%1' nie je platne cele cislo.").arg(inField));
        QCOMPARE(Field(qPrintable(field))->text(), inField);
    } else {
        QVERIFY(closer.seen.isEmpty());
        QVERIFY2(QRegularExpression("^[0-9]+$").match(Field(qPrintable(field))->text()).hasMatch(),
                 qPrintable(Field(qPrintable(field))->text()));
    }
    const qsizetype messagesBefore = closer.seen.size();

    PressKey(Qt::Key_Return);
    if (birthLine.isEmpty()) {
        QCOMPARE(closer.seen.size(), messagesBefore + 1);
        QCOMPARE(closer.seen.last().text, QStringLiteral("Zadane vstupne udaje su chybne!"));
        QVERIFY(!InResultMode());
    } else {
        QCOMPARE(closer.seen.size(), messagesBefore);
        QVERIFY(InResultMode());
        const QString description = Control("Image")->accessibleDescription();
        QVERIFY2(description.contains(birthLine), qPrintable(description));
    }
    // Silence is allowed only for a field that shows a plain number.
    if (closer.seen.isEmpty())
        QVERIFY(QRegularExpression("^[0-9]+$").match(Field(qPrintable(field))->text()).hasMatch());
    QVERIFY(EventLoopAnswers());
}

QTEST_MAIN(HostileInputTest)
#include "hostile_input_test.moc"
