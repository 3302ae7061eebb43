// A thousand calculations in a row from the keyboard: every one right, and the memory does not grow with them.
// SPDX-FileCopyrightText: 2026 The kondiciogram developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "agreement.h"
#include "day_count.h"
#include "window_driver.h"

using namespace kondiciogram;
using namespace kondiciogram::test;

namespace {

// AddressSanitizer keeps freed memory in quarantine, so the resident size grows there by design; its leak
// checker at exit is the leak check of that build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool ResidentSizeMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ResidentSizeMeaningful = false;
#else
constexpr bool ResidentSizeMeaningful = true;
#endif
#else
constexpr bool ResidentSizeMeaningful = true;
#endif

constexpr int Calculations = 1000;
constexpr long AllowedGrowthKb = 20 * 1024;

} // namespace

class RepeatedCalculationsTest : public QObject {
    Q_OBJECT

private slots:
    void thousandCalculationsByKeyboard();
};

void RepeatedCalculationsTest::thousandCalculationsByKeyboard()
{
    auto form = OpenWindow();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(FocusedName(), QStringLiteral("Input1"), SettleMs);
    auto* image = form->findChild<QWidget*>(QStringLiteral("Image"));
    QVERIFY(image);

    TModalScript closer;
    long rssAt10 = 0, hwmAt10 = 0;
    for (int i = 0; i < Calculations; ++i) {
        // The first calculation types every field; the later ones retype the first person's day and name and the
        // second person's year, and walk over the rest with Enter.
        const int day = 1 + i % 28;
        const int year = 1950 + (i * 7) % 60;
        QStringList texts = i == 0 ? WorkedExample : QStringList(10, QString());
        texts[0] = QString::number(day);
        texts[3] = i % 2 ? QStringLiteral("Jan Novak") : QStringLiteral("Adam Mlady");
        texts[7] = QString::number(year);
        Calculate(texts);
        QVERIFY2(image->isVisible(), qPrintable(QStringLiteral("calculation %1 did not show the chart").arg(i + 1)));
        const auto expected = ComputeAgreement(DayDifference(TBirthDate{day, 5, 1970}, TBirthDate{3, 11, year}));
        QCOMPARE(form->LastCalculation().agreement.dayDifference, expected.dayDifference);
        QCOMPARE(form->LastCalculation().agreement.overallPercent, expected.overallPercent);
        QCOMPARE(FocusedName(), QStringLiteral("Novy"));
        PressKey(Qt::Key_Return);
        QCOMPARE(FocusedName(), QStringLiteral("Input1"));
        // Let painting and deferred deletions run as they would between a user's key presses.
        QCoreApplication::processEvents();
        if (i + 1 == 10) {
            rssAt10 = ProcStatusKb("VmRSS");
            hwmAt10 = ProcStatusKb("VmHWM");
        }
    }
    QVERIFY(closer.seen.isEmpty());
    QVERIFY(EventLoopAnswers());
    const long rssAtEnd = ProcStatusKb("VmRSS");
    const long hwmAtEnd = ProcStatusKb("VmHWM");
    qInfo("after 10 calculations: VmRSS %ld kB, VmHWM %ld kB; after %d: VmRSS %ld kB, VmHWM %ld kB "
          "(peak growth %ld kB)%s",
          rssAt10, hwmAt10, Calculations, rssAtEnd, hwmAtEnd, hwmAtEnd - hwmAt10,
          ResidentSizeMeaningful ? "" : "; AddressSanitizer build, growth not checked here");
    QVERIFY(rssAt10 > 0 && hwmAtEnd > 0);
    if (ResidentSizeMeaningful)
        QVERIFY2(hwmAtEnd - hwmAt10 < AllowedGrowthKb,
                 qPrintable(QStringLiteral("peak memory grew by %1 kB over %2 calculations")
                                .arg(hwmAtEnd - hwmAt10)
                                .arg(Calculations - 10)));
}

QTEST_MAIN(RepeatedCalculationsTest)
#include "repeated_calculations_test.moc"
