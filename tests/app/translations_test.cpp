// SPDX-License-Identifier: MIT
// Qt's own texts follow the user's locale; the window's texts and messages do
// not. Run once under a Russian locale and once under C (see
// tests/CMakeLists.txt); the locale comes from the environment, as for the
// installed program.
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include "app/application.h"
#include "app/main_window.h"
#include "app/bevel_panel.h"
#include "app/chart_menu.h"
#include "app/error_report.h"
#include "app/failure_text.h"
#include "app/grid_actions.h"
#include "app/grid_preview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <functional>

namespace {

// Qt's texts of standard buttons and of the file dialog in the locale's
// language, without the mnemonic marks.
struct StandardTexts {
  QString ok, cancel, save, fileName;
};

QString withoutMnemonic(QString text) { return text.remove(u'&'); }

// Shows the window, runs its default sheet and opens the preview.
hg::app::GridPreview* previewOfDefaultRun(hg::app::TForm1& form) {
  form.show();
  QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
  form.findChild<QAction*>("actionShowGrid")->trigger();
  return form.gridActions()->preview();
}

// Gives the preview's CRS field a text as if the user typed it and left the field.
void enterCrs(QLineEdit* crs, const QString& text) {
  crs->setText(text);
  crs->setModified(true);
  emit crs->editingFinished();
}

// Reads the next modal message box once it shows, through `read`, and closes
// it; `poll` watches for it and must outlive the box.
void readNextBox(QTimer& poll, std::function<void(QMessageBox&)> read) {
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&poll, read = std::move(read)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    read(*box);
    box->accept();
  });
  poll.start();
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

  StandardTexts expected_;

 private slots:
  void initTestCase() {
    const QLocale::Language language = QLocale::system().language();
    if (language == QLocale::Russian) {
      const QString catalog = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ru.qm");
      if (!QFile::exists(catalog)) QSKIP("Qt's Russian translations are not installed");
      // Qt's Russian catalog keeps "OK" as it is.
      expected_ = {QStringLiteral("OK"), QStringLiteral("Отмена"), QStringLiteral("Сохранить"),
                   QStringLiteral("Имя файла:")};
    } else if (language == QLocale::C) {
      expected_ = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Save"),
                   QStringLiteral("File name:")};
    } else {
      QSKIP("runs under a Russian or the C locale only");
    }
    hg::app::setUpApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  void standardButtonsSpeakTheLocalesLanguage() {
    QDialogButtonBox box(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    QCOMPARE(withoutMnemonic(box.button(QDialogButtonBox::Save)->text()), expected_.save);
    QCOMPARE(withoutMnemonic(box.button(QDialogButtonBox::Cancel)->text()), expected_.cancel);

    QFileDialog dialog;  // Qt's own file dialog, shown where the desktop offers none
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(withoutMnemonic(dialog.labelText(QFileDialog::FileName)), expected_.fileName);
    QCOMPARE(withoutMnemonic(dialog.labelText(QFileDialog::Accept)), expected_.save);
    QCOMPARE(withoutMnemonic(dialog.labelText(QFileDialog::Reject)), expected_.cancel);
  }

  // The window keeps its texts; a failed run's box keeps the calculation's
  // English message and has Qt's OK button in the locale's language.
  void windowTextsAndMessagesStayAsTheyAre() {
    hg::app::TForm1 form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Рассчет гиперболической сетки"));
    QCOMPARE(form.findChild<QPushButton*>("Button1")->text(), QStringLiteral("Рассчет"));
    QCOMPARE(form.findChild<QLabel*>("Label3")->text(), QStringLiteral("масштаб"));
    QCOMPARE(form.findChild<hg::app::BevelPanel*>("Panel1")->caption(), QStringLiteral("Планшет"));

    form.findChild<QLineEdit*>("Edit10")->setText(QStringLiteral("0"));
    QString message, okText;
    QTimer poll;
    readNextBox(poll, [&](QMessageBox& box) {
      message = box.text();
      okText = box.button(QMessageBox::Ok)->text();
    });
    QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);
    QCOMPARE(message, QStringLiteral("Floating point division by zero."));
    QCOMPARE(withoutMnemonic(okText), expected_.ok);
  }

  // The window's new parts speak Russian under a Russian locale and under C,
  // which names no language, their failures too.
  void newPartsSpeakRussian() {
    hg::app::TForm1 form;
    form.show();
    QCOMPARE(form.findChild<QAction*>("actionSaveCsv")->text(), QStringLiteral("Сохранить точки в CSV…"));
    QCOMPARE(form.findChild<QAction*>("actionClearChart")->text(), QStringLiteral("Очистить карту"));
    QCOMPARE(form.findChild<QAction*>("actionSheetByName")->text(), QStringLiteral("Лист по номенклатуре…"));
    QVERIFY(
        form.findChild<QAction*>("actionPrint")->toolTip().startsWith(QStringLiteral("Рассчитанной сетки ещё нет")));
    auto* preview = previewOfDefaultRun(form);
    QCOMPARE(preview->findChild<QPushButton*>("printButton")->text(), QStringLiteral("Печать…"));
    QCOMPARE(preview->findChild<QCheckBox*>("coverageCheck")->text(), QStringLiteral("Покрытие"));
    QCOMPARE(preview->findChild<QComboBox*>("modelChoice")->itemText(1), QStringLiteral("эллипсоид"));
    auto* crsInfo = preview->findChild<QLabel*>("crsInfo");
    QVERIFY2(crsInfo->text().isEmpty() || crsInfo->text() == QStringLiteral("Определяется место листа на Земле…"),
             qPrintable(crsInfo->text()));
    QTRY_VERIFY_WITH_TIMEOUT(crsInfo->text().contains(QStringLiteral("Область применения: ")), 30000);
    QCOMPARE(form.gridActions()->suggestedName(hg::output::FileKind::Kml),
             QStringLiteral("линии X5530000-5600000 Y4300000-4400000 плоскость.kml"));
  }

  // The window's own failures and the print's, in Russian; the box's title
  // is the one every box has.
  void windowFailuresSpeakRussian() {
    hg::app::TForm1 form;
    auto* crs = previewOfDefaultRun(form)->findChild<QLineEdit*>("crsEdit");
    form.gridActions()->askSavePath = [](const QString&, const QString&) { return QString(); };
    enterCrs(crs, QStringLiteral("no such\x1b[2J system"));
    QString message, title;
    QTimer poll;
    readNextBox(poll, [&](QMessageBox& box) {
      message = box.text();
      title = box.windowTitle();
      if (const QByteArray folder = qgetenv("HYPERGRID_PICTURES"); !folder.isEmpty()) {  // to look at
        box.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/message-box-ru.png"));
      }
    });
    form.findChild<QAction*>("actionSavePdf")->trigger();
    QCOMPARE(title, hg::app::boxTitle());
    const QString quoted = QStringLiteral("«no such\uFFFD[2J system»");
    QCOMPARE(message, QStringLiteral("Поле «Система координат» окна сетки содержит %1, что не может служить "
                                     "системой координат листа: исправьте его или очистите, чтобы взять систему "
                                     "зоны листа.")
                          .arg(quoted));

    QPrinter tiny(QPrinter::HighResolution);
    tiny.setOutputFormat(QPrinter::PdfFormat);
    QTemporaryDir dir;
    tiny.setOutputFileName(dir.filePath("tiny.pdf"));
    tiny.setPageLayout(QPageLayout(QPageSize(QSizeF(40, 40), QPageSize::Millimeter), QPageLayout::Portrait,
                                   QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
    enterCrs(crs, QString());
    const auto printed = form.gridActions()->printOverlayTo(tiny);
    QVERIFY(!printed);
    const QString refused = hg::app::windowText(printed.failure());
    QVERIFY2(refused.startsWith(QStringLiteral("Область печати этой бумаги, 28 × 28 мм, слишком мала")),
             qPrintable(refused));
  }

  // What the floors refuse reaches the window as a failure of the catalogue:
  // the CRS field's, the sheet dialog's and a file's reasons in Russian.
  void floorFailuresSpeakRussian() {
    const QRegularExpression russian(QStringLiteral("[а-яё]{3,}"));
    hg::app::TForm1 form;
    auto* crs = previewOfDefaultRun(form)->findChild<QLineEdit*>("crsEdit");
    enterCrs(crs, QStringLiteral("no_such_system"));
    const QString told = form.gridActions()->preview()->findChild<QLabel*>("crsInfo")->text();
    QVERIFY2(told.contains(russian) && !told.contains(QStringLiteral("cannot")), qPrintable(told));

    QString refused;
    QTimer::singleShot(0, &form, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QLineEdit*>("sheetNameEdit")->setText(QStringLiteral("M-34-145"));
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      refused = dialog->findChild<QLabel*>("sheetNameError")->text();
      dialog->reject();
    });
    form.findChild<QAction*>("actionSheetByName")->trigger();
    QVERIFY2(refused.contains(russian) && !refused.contains(QStringLiteral("sheet")), qPrintable(refused));

    // A file that cannot be written (the field emptied: a refused CRS is told first).
    enterCrs(crs, QString());
    QTemporaryDir dir;
    form.gridActions()->askSavePath = [&](const QString&, const QString&) { return dir.filePath("missing/x.csv"); };
    QString message;
    QTimer poll;
    readNextBox(poll, [&](QMessageBox& box) { message = box.text(); });
    form.findChild<QAction*>("actionSaveCsv")->trigger();
    QVERIFY2(message.startsWith(QStringLiteral("Не удалось записать ")), qPrintable(message));
  }

  // A chart file refused for a field's content says why in Russian: the reason
  // the field carries, not the command line's English.
  void chartFileRefusalsSpeakRussian() {
    const QRegularExpression english(QStringLiteral("\\b(numbered|must|named|tab|told|cannot|table)\\b"));
    const std::string master = R"("master": {"x": "5470000", "y": "4280000"})";
    const std::string slave = R"({"x": "5390000", "y": "4410000", "wavelength": "0.18")";
    const struct {
      const char* what;
      std::string file;
    } cases[] = {
        {"a sheet out of range", R"({"sheet": "M-34-145", )" + master + R"(, "slaves": [)" + slave + "}]}"},
        {"a tab in a name",
         R"({"name": "a\tb", "sheet": "M-34-37", )" + master + R"(, "slaves": [)" + slave + "}]}"},
        {"two slaves of one name", R"({"sheet": "M-34-37", )" + master + R"(, "slaves": [)" + slave +
                                       R"(, "name": "A"}, )" + slave + R"(, "name": "A"}]})"},
    };
    hg::app::TForm1 form;
    hg::app::ChartMenu menu(form, form.entries());
    QStringList messages;
    menu.showMessage = [&](const QString& message) { messages << message; };
    QTemporaryDir dir;
    for (const auto& c : cases) {
      const QString path = dir.filePath(QStringLiteral("chart.json"));
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write(c.file.data(), static_cast<qint64>(c.file.size()));
      file.close();
      messages.clear();
      QVERIFY2(!menu.openChart(path), c.what);
      QCOMPARE(messages.size(), 1);
      QVERIFY2(!messages.front().contains(english), qPrintable(messages.front()));
    }
  }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
