// SPDX-License-Identifier: MIT
#include "app/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The icon lives in a static library; its resources must be named to link.
static void initResources() { Q_INIT_RESOURCE(hypergrid); }

namespace hg::app {

namespace {

constexpr const char* kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",  // Debian's fonts-wine
    "/usr/share/fonts/truetype/wine/tahoma.ttf",
};

bool loadTahoma() {
  if (QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) return true;
  for (const char* path : kTahomaFiles) {
    if (QFile::exists(QString::fromLatin1(path)) &&
        QFontDatabase::addApplicationFont(QString::fromLatin1(path)) >= 0) {
      return true;
    }
  }
  return false;
}

// Qt's own texts (the buttons of standard dialogs, the file dialog, the entries'
// edit menu) in the language of the user's locale, from Qt's translations
// (Debian's qt6-translations-l10n). The window's own texts are not Qt's and
// are untouched. Under the C locale nothing is loaded, so Qt keeps English.
void loadQtTranslations(QApplication& app) {
  const QLocale locale;
  if (locale.language() == QLocale::C) return;
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  // "qt" gathers the catalogs of every installed Qt module; "qtbase" alone
  // holds the dialogs' texts.
  for (const QString& catalog : {QStringLiteral("qt"), QStringLiteral("qtbase")}) {
    if (translator->load(locale, catalog, QStringLiteral("_"), folder)) {
      QApplication::installTranslator(translator);
      return;
    }
  }
  delete translator;
}

// The window's own texts: English in the code, hypergrid's Russian catalogue
// over them. The window is a Russian program: its texts are Russian under a
// Russian locale and under the C locale, which names no language; under
// another language's locale they are the code's English. The catalogue lies
// in share/hypergrid/translations beside the programs' folder, as installed
// and as built.
void loadOwnTranslations(QApplication& app) {
  const QLocale::Language language = QLocale().language();
  if (language != QLocale::Russian && language != QLocale::C) return;
  const QString folder =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/hypergrid/translations"));
  auto* translator = new QTranslator(&app);
  if (translator->load(QStringLiteral("hypergrid_ru"), folder)) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace

void setUpApplication(QApplication& app) {
  initResources();
  QApplication::setApplicationName(QStringLiteral("hypergrid"));
  QApplication::setOrganizationName(QStringLiteral("hypergrid"));
  QApplication::setApplicationVersion(QStringLiteral(HYPERGRID_VERSION));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/hypergrid.png")));
  loadQtTranslations(app);
  loadOwnTranslations(app);

  QFont font = loadTahoma() ? QFont(QStringLiteral("Tahoma")) : QApplication::font();
  font.setPixelSize(11);
  app.setFont(font);
}

}  // namespace hg::app
