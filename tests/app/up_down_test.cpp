/*
 * Takes each entry of SpinTextCases as a data row, puts its text into a plain QLineEdit, steps the
 * attached UpDown once and compares what the field then holds.
 */
#include "app/UpDown.h"
#include "tests/support/SpinTexts.h"

#include <QLineEdit>
#include <QTest>

// The spin buttons' widget over the texts that tell readers of whole numbers apart.
class UpDownTest : public QObject {
    Q_OBJECT

private slots:
    void stepReadsTheFieldAsAWholeDecimalNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("stepped");
        for (const SpinTextCase& row : SpinTextCases) {
            const QString text = QString::fromUtf16(row.FieldText.data(), row.FieldText.size());
            // An empty Stepped stands for a step that leaves the text as it was.
            const QString stepped = row.Stepped.empty() ? text : QString::fromUtf16(row.Stepped.data(), row.Stepped.size());
            QTest::newRow(row.Name) << text << row.Direction << stepped;
        }
    }

    void stepReadsTheFieldAsAWholeDecimalNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(QString, stepped);
        // The field holds the range's start value while UpDown is built, and the row's text
        // replaces it only afterwards.
        QLineEdit field(QString::number(SpinTextRange.Start));
        UpDown upDown(field, SpinTextRange);
        field.setText(text);
        upDown.Step(direction);
        QCOMPARE(field.text(), stepped);
    }
};

QTEST_MAIN(UpDownTest)
#include "up_down_test.moc"
