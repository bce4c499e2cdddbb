// SPDX-License-Identifier: MIT
// Every failure of the catalogue has a finished Russian translation, so that
// the window words each one in the user's language, and the window's words
// keep the quoted texts as the catalogue's maker gave them.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include "app/failure_text.h"
#include "numeric/failure.h"

namespace {

// The %n marks of a text, as a sorted list.
QStringList marks(const QString& text) {
  QStringList found;
  for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text))
    found << m.captured();
  found.removeDuplicates();
  found.sort();
  return found;
}

}  // namespace

class FailureTranslationsTest : public QObject {
  Q_OBJECT

  QTranslator translator_;

 private slots:
  void initTestCase() {
    const QString folder = QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/hypergrid/translations");
    QVERIFY2(translator_.load(QStringLiteral("hypergrid_ru"), folder), qPrintable(folder));
  }

  // lrelease leaves an unfinished translation out of the catalogue: an empty
  // answer is a missing or unfinished one.
  void everyCodeHasAFinishedRussianTranslation() {
    const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
    const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const hg::FailureCode code : hg::allFailureCodes()) {
      const QString name = QString::fromUtf8(hg::failureName(code).data(), qsizetype(hg::failureName(code).size()));
      const QString english = QString::fromUtf8(hg::englishTemplate(code).data());
      const QString russian = translator_.translate("hg::Failure", hg::englishTemplate(code).data());
      QVERIFY2(!russian.isEmpty(), qPrintable(name + QStringLiteral(": no translation")));
      QCOMPARE(marks(russian), marks(english));
      // A text with words of its own is in Russian; "%1: %2." has none.
      if (english.contains(latinWord)) QVERIFY2(russian.contains(cyrillic), qPrintable(name));
    }
  }

  void theWindowWordsAFailureAndItsReasonsInRussian() {
    QCoreApplication::installTranslator(&translator_);
    using hg::Failure;
    using hg::FailureCode;
    QCOMPARE(hg::app::windowText(Failure(FailureCode::SheetNumber100, {hg::Quoted("145")})),
             QStringLiteral("листы 1:100 000 нумеруются от 1 до 144: «145»"));
    // A reason inside a failure is worded in the same language, and a quoted
    // text keeps the shown-text rule it was made with.
    const Failure field(FailureCode::ChartFieldFailure,
                        {Failure(FailureCode::ChartStandardInput), hg::FailureArgument::own("sheet"),
                         Failure(FailureCode::SheetNumber100, {hg::Quoted("1\x1b[2J")})});
    QCOMPARE(hg::app::windowText(field),
             QStringLiteral("стандартный ввод: поле sheet: листы 1:100 000 нумеруются от 1 до 144: «1\uFFFD[2J»"));
    QCoreApplication::removeTranslator(&translator_);
    QCOMPARE(hg::app::windowText(field), QString::fromStdString(field.english()));
  }
};

QTEST_GUILESS_MAIN(FailureTranslationsTest)
#include "failure_translations_test.moc"
