#include "app/application.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>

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

}  // namespace

void setUpApplication(QApplication& app) {
  initResources();
  QApplication::setApplicationName(QStringLiteral("hypergrid"));
  QApplication::setOrganizationName(QStringLiteral("hypergrid"));
  QApplication::setApplicationVersion(QStringLiteral(HYPERGRID_VERSION));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/hypergrid.png")));

  QFont font = loadTahoma() ? QFont(QStringLiteral("Tahoma")) : QApplication::font();
  font.setPixelSize(11);
  app.setFont(font);
}

}  // namespace hg::app
