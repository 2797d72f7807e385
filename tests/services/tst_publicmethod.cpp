/*
 * Runs the two text validators against tables of accepted and rejected input. The rows sit at the
 * edges of the accepted sets, where a loosely written pattern would let too much through.
 */
#include "services/PublicMethod.h"

#include <QTest>

class PublicMethodTest : public QObject
{
    Q_OBJECT

private slots:
    void validateString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("mixed name") << "回家_Scene2" << true;
        // U+4E00 and U+9FA5 are both inside the range; U+9FA6, tested below, is the first one past
        // it.
        QTest::newRow("first and last CJK") << "\u4E00\u9FA5" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("space") << "回 家" << false;
        QTest::newRow("punctuation") << "回家!" << false;
        QTest::newRow("CJK punctuation") << "回家。" << false;
        QTest::newRow("beyond the range") << "\u9FA6" << false;
        // A Unicode-aware word class would accept the é, but the letters allowed besides CJK are
        // the plain ones.
        QTest::newRow("accented letter") << "café" << false;
        // In many regex dialects '$' also matches before a final newline, so this row needs a true
        // end anchor.
        QTest::newRow("trailing newline") << "scene\n" << false;
    }
    void validateString()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(PublicMethod::validateString(text), valid);
    }

    void validateIPString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "192.168.1.20" << true;
        // Padding to three digits is fine, but 0001 below fails on its length although its value
        // is 1.
        QTest::newRow("leading zeros") << "192.168.001.010" << true;
        QTest::newRow("limits") << "0.0.0.255" << true;
        QTest::newRow("256") << "256.1.1.1" << false;
        QTest::newRow("three parts") << "1.1.1" << false;
        QTest::newRow("five parts") << "1.1.1.1.1" << false;
        QTest::newRow("trailing space") << "1.1.1.1 " << false;
        QTest::newRow("leading text") << "x1.1.1.1" << false;
        QTest::newRow("four digits") << "1.1.1.0001" << false;
        // U+0661 is an Arabic-Indic digit, which a Unicode-aware digit class would accept.
        QTest::newRow("other digits") << "1.1.1.\u0661" << false;
        QTest::newRow("empty") << "" << false;
    }
    void validateIPString()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(PublicMethod::validateIPString(text), valid);
    }
};

QTEST_GUILESS_MAIN(PublicMethodTest)
#include "tst_publicmethod.moc"
