// Drives saving and printing from the window with real key events: the save dialog, the name rule,
// the question before a file is replaced, and what the user sees when saving or printing fails.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "form1.h"
#include "jpeg_decode.h"
#include "jpeg_save.h"
#include "save_preview.h"
#include "saved_files.h"
#include "table_row.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// How long a test waits for the pane: its decode runs below the window's priority, on a machine that may be running
// the whole suite at once. No time is asserted.
constexpr int PaneAnswerMs = 120000;

// Holds each of the pane's decodes at its start while closed, and notes the files it was given. Open unless a test
// closes it; it outlives every pane, whose threads may reach it until they end.
class TDecodeGate {
public:
    void Pass(const QString& path)
    {
        std::unique_lock<std::mutex> guard(Lock);
        Held << QFileInfo(path).fileName();
        Changed.wait(guard, [this] { return IsOpen; });
    }
    void Close()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        IsOpen = false;
        Held.clear();
    }
    void Open()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        IsOpen = true;
        Changed.notify_all();
    }
    QStringList Files()
    {
        const std::lock_guard<std::mutex> guard(Lock);
        return Held;
    }

private:
    std::mutex Lock;
    std::condition_variable Changed;
    bool IsOpen = true;
    QStringList Held;
};

TDecodeGate& Gate()
{
    static TDecodeGate gate;
    return gate;
}

} // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void saveDialog();
    void saveByTyping_data();
    void saveByTyping();
    void saveTwice_data();
    void saveTwice();
    void questionIsAboutTheFinalName();
    void saveFailure_data();
    void saveFailure();
    void savePreview_data();
    void savePreview();
    void savePreviewOffTheWindowsThread_data();
    void savePreviewOffTheWindowsThread();

    void printWithoutDefaultPrinter();

private:
    template <typename T = QWidget>
    T* Control(const char* name)
    {
        return test::Control<T>(*form, name);
    }
    // Besides the mode's controls: the chart on screen is still the one just calculated.
    void VerifyResultMode(const char* focus);
    void FocusUloz();
    QImage Chart() const { return form->ChartImageCanvas().ToIndexed8(); }
    void VerifyChartFile(const QString& path);

    std::unique_ptr<TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
};

const QStringList OtherPersons{"24", "12", "1968", "Petra Mala", "", "1", "1", "1990", "Adam", "Prvy"};

// Set once, before any pane's thread can read it.
void ExportWindowTest::initTestCase()
{
    TSavePreview::SetDecodeGate([](const QString& path) { Gate().Pass(path); });
}

void ExportWindowTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    form = OpenWindow();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Input1"), SettleMs);
    Calculate(WorkedExample);
    VerifyResultMode("Novy");
}

void ExportWindowTest::cleanup()
{
    // A failed test may leave a decode held; the window's close waits for the pane's thread.
    Gate().Open();
    form.reset();
    dir.reset();
}

void ExportWindowTest::VerifyResultMode(const char* focus)
{
    VerifyMode(*form, TMode::Result, focus);
    QCOMPARE(ShownChart(*form), Chart().convertToFormat(QImage::Format_RGB32));
}

// Tab moves on from Novy to Uloz, the next button in tab order.
void ExportWindowTest::FocusUloz()
{
    QCOMPARE(FocusedName(), QStringLiteral("Novy"));
    PressKey(Qt::Key_Tab);
    QCOMPARE(FocusedName(), QStringLiteral("Uloz"));
}

void ExportWindowTest::VerifyChartFile(const QString& path)
{
    const QByteArray bytes = ReadAll(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(QStringLiteral("no file at ") + path));
    const test::TDecodedJpeg jpeg = test::DecodeJpeg(bytes);
    QVERIFY2(jpeg.ok, qPrintable(jpeg.error));
    QCOMPARE(jpeg.width, 640);
    QCOMPARE(jpeg.height, 480);
    QCOMPARE(jpeg.components, 3);
    QVERIFY(!jpeg.progressive);
    QVERIFY(jpeg.jfif);
    const double difference = MeanDifference(jpeg.pixels, Chart());
    QVERIFY2(difference < 3.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
}

void ExportWindowTest::saveDialog()
{
    FocusUloz();
    QFileDialog* seenDialog = nullptr;
    QWidget* dialogFocus = nullptr;
    TModalScript script({[&](QWidget* modal) {
        seenDialog = qobject_cast<QFileDialog*>(modal);
        dialogFocus = Focused();
        PressKey(Qt::Key_Escape);
    }});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(script.seen[0].closedByStep);
    QVERIFY(seenDialog);
    QCOMPARE(seenDialog->objectName(), QStringLiteral("SavePictureDialog1"));
    QCOMPARE(seenDialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(seenDialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(seenDialog->nameFilters(), QStringList{QStringLiteral("JPEG Image File (*.jpg)")});
    QCOMPARE(seenDialog->selectedNameFilter(), QStringLiteral("JPEG Image File (*.jpg)"));
    QCOMPARE(seenDialog->defaultSuffix(), QString());
    QVERIFY(seenDialog->testOption(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!seenDialog->testOption(QFileDialog::ReadOnly));
    QVERIFY(!seenDialog->testOption(QFileDialog::HideNameFilterDetails));
    // Left to Qt, so that a desktop with its own file dialog gets it; here there is none.
    QVERIFY(!seenDialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
    // Qt's own dialog was shown, with the focus in its file name field, ready for typing.
    auto* nameField = seenDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameField);
    QCOMPARE(dialogFocus, static_cast<QWidget*>(nameField));
    QVERIFY(seenDialog->minimumSize() != seenDialog->maximumSize());
    // Qt's own dialog speaks Slovak, as the window does.
    QCOMPARE(script.seen[0].title, QString::fromUtf8("Uložiť ako"));
    QVERIFY2(script.seen[0].buttonTexts.contains(QString::fromUtf8("&Uložiť"))
                 && script.seen[0].buttonTexts.contains(QString::fromUtf8("Zrušiť")),
             qPrintable(script.seen[0].buttonTexts.join(u", ")));
    QStringList labels;
    for (const QLabel* label : seenDialog->findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(QString::fromUtf8("&Názov súboru:")), qPrintable(labels.join(u", ")));

    // Cancelled: nothing written, the window as it was, the focus back on Uloz.
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    VerifyResultMode("Uloz");
}

void ExportWindowTest::saveByTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("folderFirst");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension gets .jpg") << "chart" << false << "chart.jpg";
    QTest::newRow("a.b gets .jpg") << "a.b" << false << "a.b.jpg";
    QTest::newRow("three-letter extension stays") << "chart.bmp" << false << "chart.bmp";
    QTest::newRow(".jpg stays") << "chart.jpg" << false << "chart.jpg";
    QTest::newRow(".jpeg gets .jpg") << "chart.jpeg" << false << "chart.jpeg.jpg";
    QTest::newRow("spaces in the name") << "moj graf" << false << "moj graf.jpg";
    QTest::newRow("folder typed first, then the name") << "chart" << true << "chart.jpg";
}

void ExportWindowTest::saveByTyping()
{
    QFETCH(QString, typed);
    QFETCH(bool, folderFirst);
    QFETCH(QString, written);

    const QStringList entries = folderFirst ? QStringList{dir->path(), typed} : QStringList{dir->filePath(typed)};
    FocusUloz();
    TModalScript script({TypeIntoDialog(entries)});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QVERIFY(script.seen[0].closedByStep);
    VerifyChartFile(dir->filePath(written));
    // Exactly that file, and no temporary file left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{written});
    VerifyResultMode("Uloz");
}

void ExportWindowTest::saveTwice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answerKey");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Ano replaces") << "chart" << int(Qt::Key_O) << true;
    QTest::newRow("Nie keeps") << "chart" << int(Qt::Key_N) << false;
    QTest::newRow("Enter takes the default No") << "chart" << int(Qt::Key_Return) << false;
    QTest::newRow("Escape keeps") << "chart" << int(Qt::Key_Escape) << false;
    QTest::newRow("typed with .jpg, Ano replaces") << "chart.jpg" << int(Qt::Key_O) << true;
    QTest::newRow("three-letter extension, Nie keeps") << "chart.bmp" << int(Qt::Key_N) << false;
}

void ExportWindowTest::saveTwice()
{
    QFETCH(QString, typed);
    QFETCH(int, answerKey);
    QFETCH(bool, replaced);

    const QString finalName = dir->filePath(JpegFileName(typed));
    FocusUloz();
    {
        TModalScript first({TypeIntoDialog({dir->filePath(typed)})});
        PressKey(Qt::Key_Return);
        QVERIFY(first.Done());
        QCOMPARE(first.unexpected, 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Uloz"), SettleMs);
    const QByteArray firstBytes = ReadAll(finalName);
    QVERIFY(!firstBytes.isEmpty());
    const QDateTime firstTime = QFileInfo(finalName).lastModified();

    // A different chart, saved again under the same name.
    PressKey(Qt::Key_Tab);
    PressKey(Qt::Key_Tab);
    QCOMPARE(FocusedName(), QStringLiteral("Novy"));
    PressKey(Qt::Key_Return);
    Calculate(OtherPersons);
    VerifyResultMode("Novy");
    const TEncodeResult second = EncodeChartJpeg(Chart());
    QVERIFY(second.ok);
    QVERIFY(second.jpeg != firstBytes);

    FocusUloz();
    TModalScript script(
        {TypeIntoDialog({dir->filePath(typed)}), [answerKey](QWidget*) { PressKey(Qt::Key(answerKey)); }});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 2);
    const auto& question = script.seen[1];
    QVERIFY(question.closedByStep);
    QCOMPARE(question.className, QStringLiteral("QMessageBox"));
    QCOMPARE(question.title, QStringLiteral("Uloz"));
    QCOMPARE(question.icon, QMessageBox::Question);
    QCOMPARE(question.text, QStringLiteral("Subor \"%1\" uz existuje.\nChcete ho nahradit?").arg(finalName));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.defaultButton, QMessageBox::No);
    // Qt's own Slovak words on its standard buttons.
    QCOMPARE(question.buttonTexts, (QStringList{QString::fromUtf8("Án&o"), QStringLiteral("&Nie")}));

    if (replaced) {
        QCOMPARE(ReadAll(finalName), second.jpeg);
        VerifyChartFile(finalName);
    } else {
        QCOMPARE(ReadAll(finalName), firstBytes);
        QCOMPARE(QFileInfo(finalName).lastModified(), firstTime);
    }
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{QFileInfo(finalName).fileName()});
    VerifyResultMode("Uloz");
}

// A file under the typed name itself is not what the save would replace: no question, and it is kept.
void ExportWindowTest::questionIsAboutTheFinalName()
{
    const QByteArray other("not a chart");
    QVERIFY(WriteAll(dir->filePath("chart"), other));

    FocusUloz();
    TModalScript script({TypeIntoDialog({dir->filePath("chart")})});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 1);
    VerifyChartFile(dir->filePath("chart.jpg"));
    QCOMPARE(ReadAll(dir->filePath("chart")), other);
    VerifyResultMode("Uloz");
}

void ExportWindowTest::saveFailure_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("existingFolder");
    QTest::addColumn<QString>("reason");

    AddRow("folder that does not exist", "missing/chart", "", "No such file or directory");
    AddRow("final name is a folder", "chart", "chart.jpg", QString::fromLocal8Bit(std::strerror(EISDIR)));
}

void ExportWindowTest::saveFailure()
{
    QFETCH(QString, typed);
    QFETCH(QString, existingFolder);
    QFETCH(QString, reason);

    if (!existingFolder.isEmpty())
        QVERIFY(QDir(dir->path()).mkdir(existingFolder));
    const QStringList before = QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    const QImage chart = Chart();
    const QString finalName = dir->filePath(JpegFileName(typed));

    FocusUloz();
    // No question before the error: a folder is no file to replace.
    TModalScript script({TypeIntoDialog({dir->filePath(typed)}), PressInBox(Qt::Key_Return)});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 2);
    VerifyErrorBox(script.seen.constLast(), QMessageBox::Critical, {QStringLiteral("\"%1\"").arg(finalName), reason});

    // Nothing created, nothing lost, the window as it was.
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), before);
    if (!existingFolder.isEmpty())
        QVERIFY(QFileInfo(finalName).isDir());
    QCOMPARE(Chart(), chart);
    VerifyResultMode("Uloz");
}

void ExportWindowTest::savePreview_data()
{
    QTest::addColumn<QString>("entry"); // what the folder holds: a chart, a folder or a broken file
    QTest::addColumn<bool>("shown");
    AddRow("a saved chart", "chart", true);
    AddRow("a folder", "folder", false);
    AddRow("a truncated chart", "truncated", false);
    AddRow("a header claiming 65000 x 65000", "huge", false);
}

// Qt's own save dialog shows the file selected in its list beside the list, a quarter of a chart's size,
// with its size in pixels; a folder or a file it cannot show leaves the pane empty.
void ExportWindowTest::savePreview()
{
    QFETCH(QString, entry);
    QFETCH(bool, shown);

    const TEncodeResult chart = EncodeChartJpeg(Chart());
    QVERIFY(chart.ok);
    const QString path = dir->filePath(QStringLiteral("graf.jpg"));
    if (entry == QLatin1String("folder"))
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("graf.jpg")));
    else
        QVERIFY(WriteAll(path, entry == QLatin1String("chart")       ? chart.jpeg
                               : entry == QLatin1String("truncated") ? chart.jpeg.left(chart.jpeg.size() / 2)
                                                                     : WithClaimedSize(chart.jpeg, 65000, 65000)));

    FocusUloz();
    QImage picture;
    QString sizeText;
    bool paneBesideList = false;
    TModalScript script({[&](QWidget* modal) {
        // Into the folder, then down into the list, onto its one entry.
        TypeIntoDialog({dir->path()})(modal);
        // The list or the detailed view, whichever the dialog shows.
        QAbstractItemView* list = modal->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!list || !list->isVisible())
            list = modal->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        QVERIFY(list && list->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(list->rootIndex()), 1, SettleMs);
        list->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Home);
        auto* preview = modal->findChild<TSavePreview*>(QStringLiteral("SavePreview"));
        QVERIFY(preview);
        // Decoded on the pane's own thread: the answer comes later.
        QTRY_VERIFY_WITH_TIMEOUT(!preview->Waiting(), PaneAnswerMs);
        paneBesideList = preview->isVisible()
                         && preview->geometry().left() >= list->mapTo(modal, QPoint(list->width(), 0)).x()
                         && preview->geometry().right() < modal->width();
        const QPixmap pixmap = preview->findChild<QLabel*>(QStringLiteral("SavePreviewPicture"))->pixmap();
        picture = pixmap.toImage();
        sizeText = preview->findChild<QLabel*>(QStringLiteral("SavePreviewSize"))->text();
        PressKey(Qt::Key_Escape);
    }});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QVERIFY(paneBesideList);
    if (shown) {
        QCOMPARE(picture.size(), TSavePreview::PictureBox);
        QCOMPARE(picture.size(), QSize(160, 120));
        const double difference =
            MeanDifference(picture, Chart().scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        QVERIFY2(difference < 8.0, qPrintable(QStringLiteral("mean difference %1").arg(difference)));
        QCOMPARE(sizeText, QStringLiteral("640 x 480 px"));
    } else {
        QVERIFY(picture.isNull());
        QCOMPARE(sizeText, QString());
    }
    VerifyResultMode("Uloz");
}

void ExportWindowTest::savePreviewOffTheWindowsThread_data()
{
    QTest::addColumn<bool>("closeWhileHeld");
    AddRow("keys move on while a decode is held", false);
    AddRow("the dialog closed while a decode is held", true);
}

// A folder of a scan bomb, a 64-MP progressive picture and a 12-MP progressive photo, the pane's decode held at its
// start: the window's event loop answers and the list's keys move on meanwhile, the pane stays empty, and of the
// files passed over only the last is decoded. Let go, the pane shows the photo, then nothing for the bomb and for
// the picture beyond its memory. Closed while a decode is held, the dialog goes at once and the pane's thread ends
// once the decode is let go.
void ExportWindowTest::savePreviewOffTheWindowsThread()
{
    QFETCH(bool, closeWhileHeld);
    const QDir pictures(qEnvironmentVariable("KONDICIOGRAM_TEST_JPEGS"));
    QVERIFY(pictures.exists(QStringLiteral("scan-bomb.jpg")));
    const QStringList files{QStringLiteral("a-bomb.jpg"), QStringLiteral("b-64mp.jpg"), QStringLiteral("c-photo.jpg")};
    const QStringList sources{QStringLiteral("scan-bomb.jpg"), QStringLiteral("progressive-grey-64mp.jpg"),
                              QStringLiteral("progressive.jpg")};
    for (int i = 0; i < files.size(); ++i)
        QVERIFY(QFile::copy(pictures.filePath(sources[i]), dir->filePath(files[i])));

    FocusUloz();
    QPointer<TSavePreview> pane;
    QAbstractItemView* list = nullptr;
    const auto current = [&list] { return list->currentIndex().data().toString(); };
    const auto picture = [&pane] {
        return pane->findChild<QLabel*>(QStringLiteral("SavePreviewPicture"))->pixmap().toImage();
    };
    const auto sizeText = [&pane] { return pane->findChild<QLabel*>(QStringLiteral("SavePreviewSize"))->text(); };
    QStringList held;
    QImage photo;
    QString photoSize;
    bool bombEmpty = false;
    bool largeEmpty = false;
    TModalScript script({[&](QWidget* modal) {
        TypeIntoDialog({dir->path()})(modal);
        list = modal->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        if (!list || !list->isVisible())
            list = modal->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
        QVERIFY(list && list->isVisible());
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), files.size());
        pane = modal->findChild<TSavePreview*>(QStringLiteral("SavePreview"));
        QVERIFY(pane);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Waiting(), PaneAnswerMs);

        Gate().Close();
        list->setFocus(Qt::TabFocusReason);
        PressKey(Qt::Key_Home);
        QCOMPARE(current(), files[0]);
        QTRY_COMPARE_WITH_TIMEOUT(Gate().Files(), QStringList{files[0]}, PaneAnswerMs);
        QVERIFY(EventLoopAnswers());
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Down);
        QCOMPARE(current(), files[2]);
        QVERIFY(EventLoopAnswers());
        QVERIFY(pane->Waiting());
        QVERIFY(picture().isNull());
        QCOMPARE(sizeText(), QString());
        if (closeWhileHeld) {
            PressKey(Qt::Key_Escape);
            return;
        }

        Gate().Open();
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Waiting(), PaneAnswerMs);
        held = Gate().Files();
        photo = picture();
        photoSize = sizeText();
        PressKey(Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Waiting(), PaneAnswerMs);
        bombEmpty = picture().isNull() && sizeText().isEmpty();
        PressKey(Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Waiting(), PaneAnswerMs);
        largeEmpty = picture().isNull() && sizeText().isEmpty();
        PressKey(Qt::Key_Escape);
    }});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QVERIFY(pane);
    if (closeWhileHeld) {
        // The dialog went while its decode was held; its thread is still held, then ends when let go.
        QVERIFY(!pane->isVisible());
        QVERIFY(pane->Decoding());
        QVERIFY(EventLoopAnswers());
        Gate().Open();
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Decoding(), PaneAnswerMs);
        QVERIFY(!pane->Waiting());
        QVERIFY(picture().isNull());
    } else {
        QCOMPARE(held, (QStringList{files[0], files[2]}));
        QCOMPARE(photo.size(), TSavePreview::PictureBox);
        QCOMPARE(photoSize, QStringLiteral("4000 x 3000 px"));
        QVERIFY(bombEmpty);
        QVERIFY(largeEmpty);
        QTRY_VERIFY_WITH_TIMEOUT(!pane->Decoding(), PaneAnswerMs);
    }
    VerifyResultMode("Uloz");
}

// Shift+Tab from Novy reaches Tlac; Enter prints.
void ExportWindowTest::printWithoutDefaultPrinter()
{
    QVERIFY2(QPrinterInfo::defaultPrinter().isNull(),
             "needs a machine without a scheduler: CUPS_SERVER is meant to name a socket where none listens");

    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Tlac"));
    TModalScript script({PressInBox(Qt::Key_Return)});
    PressKey(Qt::Key_Return);

    QVERIFY(script.Done());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 1);
    VerifyErrorBox(
        script.seen[0], QMessageBox::Critical,
        {QStringLiteral("Graf sa nepodarilo vytlacit: nie je nastavena predvolena tlaciaren. Nic sa nevytlacilo.")});
    VerifyResultMode("Tlac");
}

QTEST_MAIN(ExportWindowTest)
#include "export_window_test.moc"
